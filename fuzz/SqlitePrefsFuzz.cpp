// Save files from any bytes: a refused open leaves the file exactly as it was and says so with
// its path; an accepted one takes a flush, and what was flushed reads back after a reopen.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/SqlitePrefs.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = [] {
        std::string d = (std::filesystem::temp_directory_path() / ("prefs-fuzz-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::string path = dir + "/save.db";
    for (const char* side : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + side);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string before = readAll(path);
    bool flushed = false;
    try {
        auto store = sp::SqlitePrefs::open(path);
        for (const auto& [key, value] : store->entries()) (void)store->getInt(key, value);
        store->setInt("fuzz", 7);
        flushed = store->flush();
    } catch (const sp::PrefsError& e) {
        if (std::string(e.what()).find(path) == std::string::npos) __builtin_trap();
        if (size > 0 && readAll(path) != before) __builtin_trap();  // a refused open changed the file
        return 0;
    }
    // What an accepted file took, it gives back: the flush left a save that opens again.
    if (flushed) {
        try {
            if (sp::SqlitePrefs::open(path)->getInt("fuzz") != 7) __builtin_trap();
        } catch (const sp::PrefsError&) {
            __builtin_trap();
        }
    }
    return 0;
}
