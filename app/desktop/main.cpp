// stackshop: the desktop game.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop/DesktopApp.h"
#include "app/desktop/Options.h"
#include "platform/SqlitePrefs.h"

namespace {

// The save file: the one asked for, else the default in the user's data folder (created here).
// Empty after printing why when there is no place for it.
std::string resolveSavePath(const sp::desktop::Options& options) {
    namespace fs = std::filesystem;
    // A path asked for is returned as it is; its folder is not created here.
    if (!options.savePath.empty()) return options.savePath;
    const std::string path =
        sp::desktop::Options::defaultSavePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (path.empty()) {
        std::fputs("stackshop: no place for the save: set HOME or XDG_DATA_HOME, or pass --save PATH\n", stderr);
        return {};
    }
    std::error_code ec;
    // With an error_code, failure is reported in ec instead of thrown, and a folder that already
    // exists is no error.
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "stackshop: cannot create the save folder %s: %s\n",
                     fs::path(path).parent_path().string().c_str(), ec.message().c_str());
        return {};
    }
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = sp::desktop::Options::parse(args, error);
    if (!options) {
        std::fprintf(stderr, "stackshop: %s\n", error.c_str());
        return 2;
    }
    // Answered before the save path is worked out, so asking for help neither needs a save place
    // nor creates a folder.
    if (options->help) {
        std::fputs(sp::desktop::Options::usage(), stdout);
        return 0;
    }
    const std::string savePath = resolveSavePath(*options);
    if (savePath.empty()) return 2;
    // The options are moved away here, so whatever main needs from them must be read earlier. The
    // function passed along holds its own copy of the path and opens the store when it is called.
    sp::desktop::DesktopApp app(std::move(*options),
                                [savePath]() -> std::unique_ptr<sp::PrefsStore> { return sp::SqlitePrefs::open(savePath); });
    return app.run();
}
