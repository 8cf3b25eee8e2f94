// Play scripts from any bytes: refused with "FILE:LINE: why" and no control character in the
// message, or run against a small scene with a shown, a hidden, a stuck and a plain object.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/common/Script.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

namespace {

bool hasControl(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = sp::app::Script::parse(text, "fuzz.txt", error);
    if (!script) {
        if (error.rfind("fuzz.txt:", 0) != 0 || hasControl(error)) __builtin_trap();
        return 0;
    }
    if (!error.empty()) __builtin_trap();
    sp::Engine engine;
    engine.createObject("Shown")->addComponent<sp::UiButton>();
    engine.createObject("Hidden")->addComponent<sp::UiButton>()->gameObject()->setActive(false);
    engine.createObject("Stuck")->addComponent<sp::UiButton>()->interactable = false;
    engine.createObject("Plain");
    engine.createObject("Stick")->addComponent<sp::UiJoystick>();
    sp::app::Script::Actions actions;
    actions.dump = [](sp::Engine&, const std::string& file, std::string& why) {
        why = "no dumps here: " + sp::app::printable(file);
        return file.size() % 2 == 0;
    };
    actions.warn = [](const sp::app::ScriptCommand&, const std::string& why) {
        if (hasControl(why)) __builtin_trap();
    };
    // Runs up to the script's end, as the runner would without --seconds (bounded for the fuzzer).
    const double end = std::min(script->lastTime(), 5.0);
    while (engine.clock().frameTime <= end + sp::Clock::kFrameDeltaTime && script->apply(engine, actions))
        engine.step();
    if (hasControl(script->error())) __builtin_trap();
    return 0;
}
