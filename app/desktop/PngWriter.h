#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sp::desktop {

/// Writes screenshots as PNG files.
class PngWriter {
public:
    /// Writes `rgba` (width × height pixels, 4 bytes each, top row first) to `path`. False
    /// (with `error` naming the path) when the file can't be written.
    static bool write(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                      std::string& error);
};

}  // namespace sp::desktop
