/*
 * Keeps a text under one key of the browser's local storage. Two embedded JavaScript functions do
 * the access and catch what the browser throws; the methods turn their status and returned string
 * into results and error texts. replace writes only while the stored text is still the expected
 * one, overwrite writes whatever is there.
 */
#include "app/web/LocalStorageSlot.h"

#include <cstdlib>

#include <emscripten.h>

namespace {

// Each returns a malloc'd string the caller frees, or null. `what` gets 0 for done (or an empty
// slot on reads), 1 for a text that differs from the expected one, 2 for a refusal (then the
// string is the browser's reason).
EM_JS(char*, stackshop_storage_read, (const char* key, int* what), {
    try {
        var text = window.localStorage.getItem(UTF8ToString(key));
        // A missing key gives null while a stored empty text gives "", so the two stay apart. The
        // pointer is a byte address and HEAP32 counts four-byte ints, hence the shift: address
        // 1024 is index 256.
        HEAP32[what >> 2] = text === null ? 0 : 1;
        return text === null ? 0 : allocateUTF8(text);
    } catch (e) {
        HEAP32[what >> 2] = 2;
        // A script can throw any value, so one without a name is turned into text as it is.
        return allocateUTF8(String(e && e.name ? e.name + ': ' + e.message : e));
    }
});

EM_JS(char*, stackshop_storage_write, (const char* key, int check, const char* expected, const char* text, int* what), {
    try {
        var k = UTF8ToString(key);
        if (check) {
            var held = window.localStorage.getItem(k);
            // No expected text becomes null, which equals what getItem returns for a missing key:
            // the write then goes ahead only if nothing is stored yet.
            var want = expected ? UTF8ToString(expected) : null;
            if (held !== want) {
                HEAP32[what >> 2] = 1;
                return 0;
            }
        }
        window.localStorage.setItem(k, UTF8ToString(text));
        HEAP32[what >> 2] = 0;
        return 0;
    } catch (e) {
        HEAP32[what >> 2] = 2;
        return allocateUTF8(String(e && e.name ? e.name + ': ' + e.message : e));
    }
});

// Copies the string and frees it, so it must be called once per returned pointer. Null gives an
// empty string, and free accepts null.
std::string take(char* s) {
    std::string out = s ? s : "";
    std::free(s);
    return out;
}

}  // namespace

namespace sp::web {

// A missing key is a success with text reset. On a refusal text keeps its former value.
bool LocalStorageSlot::read(std::optional<std::string>& text, std::string& error) {
    int what = 0;
    char* s = stackshop_storage_read(key_.c_str(), &what);
    if (what == 2) {
        error = take(s);
        return false;
    }
    text.reset();
    if (what == 1) text = take(s);
    return true;
}

SnapshotSlot::Write LocalStorageSlot::replace(const std::optional<std::string>& expected, const std::string& text,
                                              std::string& error) {
    int what = 0;
    // error is assigned on every call, so it ends up empty for Done and Changed.
    error = take(stackshop_storage_write(key_.c_str(), 1, expected ? expected->c_str() : nullptr, text.c_str(), &what));
    return what == 0 ? Write::Done : what == 1 ? Write::Changed : Write::Refused;
}

// With check at 0 the script cannot report a differing text, so only two outcomes remain.
SnapshotSlot::Write LocalStorageSlot::overwrite(const std::string& text, std::string& error) {
    int what = 0;
    error = take(stackshop_storage_write(key_.c_str(), 0, nullptr, text.c_str(), &what));
    return what == 0 ? Write::Done : Write::Refused;
}

std::string LocalStorageSlot::where() const { return "this browser's storage"; }

}  // namespace sp::web
