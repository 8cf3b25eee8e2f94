// stackshop in the browser: the desktop game, driven by the page's animation frames.
//
// The page (index.html) gives the game its canvas and calls three exported functions: when the
// page is hidden (it may never come back: flush the save), when it is being closed for good (the
// orderly quit of a closed window), and for the state dump its tests read.
#include <memory>
#include <string>

#include <emscripten.h>

#include "app/desktop/DesktopApp.h"
#include "app/desktop/Options.h"
#include "app/web/LocalStorageSlot.h"
#include "game/StateDump.h"
#include "platform/SnapshotPrefs.h"

namespace {

constexpr const char* kSaveKey = "stackshop-save";

std::unique_ptr<sp::desktop::DesktopApp> app;
bool looping = false;

void end() {
    if (looping) emscripten_cancel_main_loop();
    looping = false;
    const int code = app->finish();
    EM_ASM({ if (Module.stackshopEnded) Module.stackshopEnded($0); }, code);
}

void frame() {
    if (!app->frame()) end();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void stackshop_page_hidden() {
    if (app) app->flushSave();
}

EMSCRIPTEN_KEEPALIVE void stackshop_page_closing() {
    if (app) app->finish();
}

/// The game's state dump as JSON (the same document as the desktop's `dump` script command).
EMSCRIPTEN_KEEPALIVE const char* stackshop_state() {
    static std::string text;
    sp::Engine* engine = app ? app->engine() : nullptr;
    text = engine ? sp::game::StateDump(*engine).dump() : "null";
    return text.c_str();
}

}  // extern "C"

int main() {
    sp::desktop::Options options;
    options.levelsDir = "/levels";  // packed with the page
    app = std::make_unique<sp::desktop::DesktopApp>(std::move(options), []() -> std::unique_ptr<sp::PrefsStore> {
        return sp::SnapshotPrefs::open(std::make_unique<sp::web::LocalStorageSlot>(kSaveKey));
    });
    if (!app->start()) {
        end();
        return 0;
    }
    // The display's own rate, through requestAnimationFrame; the game steps by the measured time.
    looping = true;
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
