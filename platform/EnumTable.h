#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sp {

/// One table per enumeration.
///
/// Everything the code keys on the values of an enum (its names in scene files and dumps, and
/// whatever else a value brings along: an icon, a pool, a screen) sits in one row of one constexpr
/// array beside the enum, one row per value in value order, each row starting with `value` and
/// `name`. Everything else reads that table instead of keeping a list of its own:
///
///     enum class Colour : int { Red = 0, Green = 1 };
///     struct ColourInfo { Colour value; const char* name; float hue; };
///     inline constexpr ColourInfo kColours[] = {{Colour::Red, "Red", 0.0f}, {Colour::Green, "Green", 0.33f}};
///     static_assert(enumTableCovers<Colour>(kColours), "kColours needs one row per Colour, in value order");
///
/// A layer that cannot hold its facts in the enum's own table (drawing code in a front end, say)
/// keeps a table of its own of the same shape, keyed by `value`, with the same check.
///
/// enumTableCovers is the compile-time check: row i holds value i, and the enum has no named value
/// from 0 to kEnumScanLimit - 1 without a row. A value added to the enum without its row, a row
/// out of order or a row too many does not build. Enums of this shape run from 0 without gaps.
inline constexpr int kEnumScanLimit = 64;

namespace enum_detail {

// The compiler spells a named value by its name ("V = ns::Colour::Red") and any other value as a
// cast ("V = (ns::Colour)7").
template <auto V>
constexpr bool isNamed() {
    constexpr std::string_view f = __PRETTY_FUNCTION__;
    constexpr std::size_t at = f.find("V = ");
    return at != std::string_view::npos && at + 4 < f.size() && f[at + 4] != '(';
}

template <class E, std::size_t... I>
constexpr bool namedExactlyBelow(std::size_t n, std::index_sequence<I...>) {
    return ((isNamed<static_cast<E>(I)>() == (I < n)) && ...);
}

}  // namespace enum_detail

/// True when `rows` has one row per named value of E, row i holding value i.
template <class E, class Row, std::size_t N>
constexpr bool enumTableCovers(const Row (&rows)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].value) != i) return false;
    return enum_detail::namedExactlyBelow<E>(N, std::make_index_sequence<kEnumScanLimit>{});
}

/// The row of `v`, or null for a value outside the table.
template <class Row, std::size_t N, class E>
constexpr const Row* enumRow(const Row (&rows)[N], E v) {
    const auto i = static_cast<long long>(v);
    return i >= 0 && i < static_cast<long long>(N) ? &rows[i] : nullptr;
}

/// The name of `v` from its table; empty for a value outside it.
template <class Row, std::size_t N, class E>
constexpr std::string_view enumName(const Row (&rows)[N], E v) {
    const Row* r = enumRow(rows, v);
    return r ? std::string_view(r->name) : std::string_view();
}

/// The names in value order, as ComponentRegistry::defineEnum takes them.
template <class Row, std::size_t N>
std::vector<std::string> enumNames(const Row (&rows)[N]) {
    std::vector<std::string> names;
    names.reserve(N);
    for (const Row& r : rows) names.emplace_back(r.name);
    return names;
}

}  // namespace sp
