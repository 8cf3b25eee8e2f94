#pragma once
#include <string>

namespace sp {
class PrefsStore;
}

namespace sp::app {

/// Watches the save for failed flushes, so a front end says so the moment saving stops working
/// (once, not at every retry) and again when it works again. The engine retries the flush; the
/// values stay in memory meanwhile.
class SaveStatus {
public:
    /// What changed since the last call, as one line for the log; empty when nothing did.
    std::string observe(const PrefsStore& store);
    /// True from a failed flush until the next successful one.
    bool failing() const { return failing_; }

private:
    bool failing_ = false;
};

}  // namespace sp::app
