#pragma once
#include <string>

namespace sp::game {

/// The money text of every price and of the money display: the plain integer below 1000 (negative
/// values included), thousands with two decimals and "K" below 1000000, millions with three
/// decimals and "M" from there on. The decimal separator is the user's (see readDecimalSeparator),
/// read once per process.
std::string FormatMoneyText(int value);

/// The same with the decimal separator given.
std::string FormatMoneyText(int value, char decimalSeparator);

/// The decimal separator of the process's number format (the user's locale); '.' when the
/// environment names a locale that cannot be read. Reads the locale every call, which is slow
/// (about 0.2 ms here), so FormatMoneyText keeps the first answer.
char readDecimalSeparator();

}  // namespace sp::game
