/*
 * Checks that a picture is complete, then hands it to stb_image_write as tightly packed RGBA rows.
 */
#include "app/desktop/PngWriter.h"

#include <cerrno>
#include <cstring>

#include <stb_image_write.h>

namespace sp::desktop {

bool PngWriter::write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                      std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
        error = path + ": no picture to write";
        return false;
    }
    // Cleared first, so that an errno left over from some earlier call is not reported as the
    // reason here.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = path + ": cannot write the screenshot" + (errno ? std::string(" (") + std::strerror(errno) + ")" : "");
        return false;
    }
    return true;
}

}  // namespace sp::desktop
