// stackshop: the desktop game.
#include <cstdio>
#include <string>
#include <vector>

#include "app/desktop/DesktopApp.h"
#include "app/desktop/Options.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = sp::desktop::Options::parse(args, error);
    if (!options) {
        std::fprintf(stderr, "stackshop: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(sp::desktop::Options::usage(), stdout);
        return 0;
    }
    sp::desktop::DesktopApp app(std::move(*options));
    return app.run();
}
