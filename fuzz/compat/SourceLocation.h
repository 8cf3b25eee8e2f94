#pragma once
// Clang 14 lacks the builtin that libstdc++ 12 builds std::source_location on, and the engine's
// routines name themselves with it. The fuzz build alone (force-included there) gets this stand-in,
// which knows the function name and nothing else.
#include <source_location>

#if !defined(__cpp_lib_source_location)
namespace std {
struct source_location {
    static constexpr source_location current(const char* function = __builtin_FUNCTION()) noexcept {
        source_location s;
        s.function_ = function;
        return s;
    }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr const char* file_name() const noexcept { return ""; }
    constexpr unsigned line() const noexcept { return 0; }
    constexpr unsigned column() const noexcept { return 0; }

private:
    const char* function_ = "";
};
}  // namespace std
#endif
