#include "app/sim/Plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/common/Script.h"
#include "app/sim/Report.h"

namespace sp::sim {

namespace {

constexpr double kWidth = 960, kHeight = 540;
constexpr double kLeft = 80, kRight = 80, kTop = 56, kBottom = 64;
constexpr double kPlotW = kWidth - kLeft - kRight, kPlotH = kHeight - kTop - kBottom;

constexpr const char* kBalanceColour = "#1f5fbf";
constexpr const char* kIncomeColour = "#5cb85c";
constexpr const char* kPurchaseColour = "#d9822b";

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Text for SVG: the markup characters escaped, control characters dropped.
std::string xml(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
    }
    return out;
}

// A round step (1, 2 or 5 times a power of ten) that cuts `range` into about `ticks` parts.
double niceStep(double range, int ticks) {
    if (range <= 0) return 1;
    const double raw = range / ticks;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * mag) return m * mag;
    return 10 * mag;
}

// A tick's label: whole numbers without decimals, thousands as K.
std::string tickLabel(double v) {
    char buf[32];
    if (std::abs(v) >= 10000) std::snprintf(buf, sizeof buf, "%gK", v / 1000);
    else std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

struct Axis {
    double lo = 0, hi = 1, step = 1;
    // Zero up to a round top above `max` (or below `min`, for a balance in debt).
    static Axis around(double min, double max, int ticks) {
        Axis a;
        a.lo = std::min(0.0, min);
        const double top = std::max(max * 1.05, a.lo + 1);  // a little room above the highest value
        a.step = niceStep(top - a.lo, ticks);
        a.lo = std::floor(a.lo / a.step) * a.step;
        a.hi = std::ceil(top / a.step) * a.step;
        return a;
    }
    double y(double v) const { return kTop + kPlotH * (1 - (v - lo) / (hi - lo)); }
};

}  // namespace

std::string economySvg(const Report& report, double endTime) {
    const double end = std::max(endTime, 1.0);
    const bool minutes = end >= 120;
    const double unit = minutes ? 60 : 1;
    const Axis xAxis = Axis::around(0, end / unit, 8);
    auto x = [&](double t) { return kLeft + kPlotW * (t / unit - xAxis.lo) / (xAxis.hi - xAxis.lo); };

    // Income in buckets of a minute, the scale's own, (shorter ones for runs in seconds), as a
    // rate per minute.
    const double bucket = minutes ? 60 : std::max(1.0, niceStep(end, 20));
    // Bucket k runs from edges[k] to edges[k + 1]; a last stub shorter than half a bucket joins
    // the one before it, so a few bills in the run's last frames don't make a tower.
    std::vector<double> edges;
    for (double e = 0; e < end; e += bucket) edges.push_back(e);
    if (edges.size() > 1 && end - edges.back() < bucket / 2) edges.pop_back();
    edges.push_back(end);
    std::vector<double> perMinute(edges.size() - 1, 0.0);
    for (const Report::Income& i : report.income()) {
        const auto k = std::upper_bound(edges.begin(), edges.end() - 1, i.time) - edges.begin() - 1;
        perMinute[static_cast<std::size_t>(std::max<std::ptrdiff_t>(k, 0))] += i.amount;
    }
    for (std::size_t k = 0; k < perMinute.size(); ++k) perMinute[k] *= 60.0 / (edges[k + 1] - edges[k]);
    double balMin = 0, balMax = 0, incMax = 0;
    for (const Report::Point& p : report.balance()) {
        balMin = std::min<double>(balMin, p.balance);
        balMax = std::max<double>(balMax, p.balance);
    }
    for (double v : perMinute) incMax = std::max(incMax, v);
    const Axis bal = Axis::around(balMin, balMax, 6);
    const Axis inc = Axis::around(0, incMax, 6);

    std::string s;
    auto add = [&s](const std::string& piece) { s += piece + "\n"; };
    add(R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + num(kWidth) + R"(" height=")" + num(kHeight) +
        R"(" font-family="DejaVu Sans, sans-serif" font-size="13">)");
    add(R"(<rect width="100%" height="100%" fill="white"/>)");
    add(R"(<text x=")" + num(kWidth / 2) + R"(" y="28" text-anchor="middle" font-size="18" font-weight="bold">Economy over game time</text>)");

    // Grid and scales.
    for (double v = bal.lo; v <= bal.hi + bal.step / 2; v += bal.step) {
        add(R"(<line x1=")" + num(kLeft) + R"(" x2=")" + num(kLeft + kPlotW) + R"(" y1=")" + num(bal.y(v)) + R"(" y2=")" +
            num(bal.y(v)) + R"(" stroke="#e4e4e4"/>)");
        add(R"(<text x=")" + num(kLeft - 8) + R"(" y=")" + num(bal.y(v) + 4) + R"(" text-anchor="end" fill=")" +
            kBalanceColour + R"(">)" + tickLabel(v) + "</text>");
    }
    for (double v = inc.lo; v <= inc.hi + inc.step / 2; v += inc.step)
        add(R"(<text x=")" + num(kLeft + kPlotW + 8) + R"(" y=")" + num(inc.y(v) + 4) + R"(" fill="#3d8b3d">)" + tickLabel(v) +
            "</text>");
    for (double v = xAxis.lo; v <= xAxis.hi + xAxis.step / 2; v += xAxis.step) {
        const double px = kLeft + kPlotW * (v - xAxis.lo) / (xAxis.hi - xAxis.lo);
        add(R"(<line x1=")" + num(px) + R"(" x2=")" + num(px) + R"(" y1=")" + num(kTop + kPlotH) + R"(" y2=")" +
            num(kTop + kPlotH + 5) + R"(" stroke="black"/>)");
        add(R"(<text x=")" + num(px) + R"(" y=")" + num(kTop + kPlotH + 20) + R"(" text-anchor="middle">)" + tickLabel(v) +
            "</text>");
    }

    // Income bars, under the balance line.
    for (std::size_t k = 0; k < perMinute.size(); ++k) {
        if (perMinute[k] <= 0) continue;
        const double x0 = x(edges[k]), x1 = x(edges[k + 1]);
        add(R"(<rect x=")" + num(x0 + 0.5) + R"(" y=")" + num(inc.y(perMinute[k])) + R"(" width=")" +
            num(std::max(0.5, x1 - x0 - 1)) + R"(" height=")" + num(inc.y(0) - inc.y(perMinute[k])) + R"(" fill=")" +
            kIncomeColour + R"(" fill-opacity="0.55"/>)");
    }

    // Purchase markers: a dashed line from the top, the name along it. Names of purchases close
    // together are moved apart to the right, each beside the last, so none is written over another.
    constexpr double kLabelGap = 12;
    double lastLabel = -kLabelGap;
    for (const Report::Purchase& p : report.purchases()) {
        const double px = x(p.time);
        const double lx = std::max(px - 3, lastLabel + kLabelGap);
        lastLabel = lx;
        add(R"(<line x1=")" + num(px) + R"(" x2=")" + num(px) + R"(" y1=")" + num(kTop) + R"(" y2=")" + num(kTop + kPlotH) +
            R"(" stroke=")" + kPurchaseColour + R"(" stroke-dasharray="4 3"/>)");
        add("<text transform=\"translate(" + num(lx) + "," + num(kTop + 4) +
            R"~() rotate(-90)" text-anchor="end" font-size="11" stroke="white" stroke-width="3" paint-order="stroke" fill=")~" +
            kPurchaseColour + R"(">)" + xml(p.name) + "</text>");
    }

    // The balance: it holds its value until the next change, so it is drawn in steps. Changes
    // closer than a pixel are merged into one step, keeping the lowest and the highest value.
    std::string pts;
    struct Column {
        double x, first, lo, hi, last;
    };
    std::optional<Column> col;
    std::optional<double> held;  // the y the line holds when it reaches the next column
    auto point = [&pts](double px, double py) { pts += num(px) + "," + num(py) + " "; };
    auto flush = [&] {
        if (!col) return;
        if (held) point(col->x, *held);
        point(col->x, col->first);
        if (col->lo != col->first || col->hi != col->last) {
            point(col->x, col->lo);
            point(col->x, col->hi);
        }
        point(col->x, col->last);
        held = col->last;
    };
    for (const Report::Point& p : report.balance()) {
        const double px = x(p.time), py = bal.y(p.balance);
        if (col && px - col->x < 1) {
            col->lo = std::min(col->lo, py);
            col->hi = std::max(col->hi, py);
            col->last = py;
            continue;
        }
        flush();
        col = Column{px, py, py, py, py};
    }
    flush();
    if (held) point(x(end), *held);
    add(R"(<polyline fill="none" stroke=")" + std::string(kBalanceColour) + R"(" stroke-width="2" points=")" + pts + R"("/>)");

    // Frame and axis titles.
    add(R"(<rect x=")" + num(kLeft) + R"(" y=")" + num(kTop) + R"(" width=")" + num(kPlotW) + R"(" height=")" + num(kPlotH) +
        R"(" fill="none" stroke="black"/>)");
    add(R"(<text x=")" + num(kLeft + kPlotW / 2) + R"(" y=")" + num(kHeight - 18) + R"~(" text-anchor="middle">game time ()~" +
        (minutes ? "minutes" : "seconds") + ")</text>");
    add("<text transform=\"translate(22," + num(kTop + kPlotH / 2) + R"~() rotate(-90)" text-anchor="middle" fill=")~" +
        kBalanceColour + R"(">balance</text>)");
    add("<text transform=\"translate(" + num(kWidth - 18) + "," + num(kTop + kPlotH / 2) +
        R"~() rotate(90)" text-anchor="middle" fill="#3d8b3d">income per minute</text>)~");
    // Legend.
    const double ly = kTop - 14;
    add(R"(<line x1=")" + num(kLeft) + R"(" x2=")" + num(kLeft + 24) + R"(" y1=")" + num(ly) + R"(" y2=")" + num(ly) +
        R"(" stroke=")" + kBalanceColour + R"(" stroke-width="2"/>)");
    add(R"(<text x=")" + num(kLeft + 30) + R"(" y=")" + num(ly + 4) + R"(">balance</text>)");
    add(R"(<rect x=")" + num(kLeft + 110) + R"(" y=")" + num(ly - 6) + R"(" width="18" height="12" fill=")" + kIncomeColour +
        R"(" fill-opacity="0.55"/>)");
    add(R"(<text x=")" + num(kLeft + 134) + R"(" y=")" + num(ly + 4) + R"(">income per minute</text>)");
    add(R"(<line x1=")" + num(kLeft + 290) + R"(" x2=")" + num(kLeft + 290) + R"(" y1=")" + num(ly - 7) + R"(" y2=")" +
        num(ly + 7) + R"(" stroke=")" + kPurchaseColour + R"(" stroke-dasharray="4 3"/>)");
    add(R"(<text x=")" + num(kLeft + 298) + R"(" y=")" + num(ly + 4) + R"(">purchase</text>)");
    add("</svg>");
    return s;
}

bool writeEconomyPlot(const Report& report, double endTime, const std::string& file, std::string& why) {
    return app::writeFile(file, economySvg(report, endTime), "plot", why);
}

}  // namespace sp::sim
