#pragma once
#include <string>

namespace sp::sim {

class Report;

/// The economy of a run as one SVG picture, for a glance: the balance over game time (a line,
/// scale on the left), the income per minute (bars, scale on the right) and a marker with its
/// name at each purchase. Game time runs along the bottom in minutes (seconds for runs under two
/// minutes). `endTime` is the run's length in game seconds.
std::string economySvg(const Report& report, double endTime);

/// Writes economySvg to `file`; false, with `why`, when it can't.
bool writeEconomyPlot(const Report& report, double endTime, const std::string& file, std::string& why);

}  // namespace sp::sim
