#include "game/ui/FormatMoneyText.h"

#include <charconv>
#include <locale>
#include <stdexcept>

namespace sp::game {

namespace {

// Fixed-point text of `v`, rounded to the nearest; to_chars never looks at the locale, so the
// separator it writes is always '.'.
std::string fixed(float v, int decimals, char separator) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, decimals);
    std::string s(buf, res.ptr);
    for (char& c : s)
        if (c == '.') c = separator;
    return s;
}

}  // namespace

std::string FormatMoneyText(int value, char decimalSeparator) {
    if (value < 1000) return std::to_string(value);
    // Divided in single precision on purpose: 999999 reads 999.999f and rounds up to "1000.00K".
    if (value < 1000000) return fixed(static_cast<float>(value) / 1000.0f, 2, decimalSeparator) + "K";
    return fixed(static_cast<float>(value) / 1000000.0f, 3, decimalSeparator) + "M";
}

std::string FormatMoneyText(int value) {
    static const char separator = readDecimalSeparator();
    return FormatMoneyText(value, separator);
}

char readDecimalSeparator() {
    try {
        return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
    } catch (const std::runtime_error&) {
        return '.';
    }
}

}  // namespace sp::game
