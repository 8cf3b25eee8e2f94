// The browser build takes no screenshots of its own: the browser has them.
#include "app/desktop/PngWriter.h"

namespace sp::desktop {

bool PngWriter::write(const std::string& path, int, int, const std::vector<std::uint8_t>&, std::string& error) {
    error = path + ": screenshots are the desktop game's; in the browser, use the browser's";
    return false;
}

}  // namespace sp::desktop
