#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace sp {

/// The diagnostic log. On by default, writing to a sink (stderr unless replaced); the game may
/// switch it off for the rest of the run, after which messages go nowhere.
class Log {
public:
    using Sink = std::function<void(std::string_view)>;

    Log();
    /// Writes one message when the log is on.
    void write(std::string_view message) const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    /// Replaces where messages go (tests capture them this way). An empty sink drops them.
    void setSink(Sink sink) { sink_ = std::move(sink); }

private:
    bool enabled_ = true;
    Sink sink_;
};

}  // namespace sp
