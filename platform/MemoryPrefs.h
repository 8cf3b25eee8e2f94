#pragma once
#include <map>
#include <string>

#include "platform/Prefs.h"

namespace sp {

/// A store that lives in memory only, for unit tests. flush() always succeeds; what it "made
/// durable" stays visible through durableEntries(), so a test can check what a killed game would
/// have kept.
class MemoryPrefs final : public PrefsStore {
public:
    MemoryPrefs() = default;

    /// Every key with its value as of the last successful flush, sorted by key.
    std::vector<std::pair<std::string, int32_t>> durableEntries() const;
    /// How many flushes have written something (a flush with nothing pending doesn't count).
    int flushCount() const { return flushCount_; }
    /// While `reason` is not empty, every flush fails with it, as a real store does when its
    /// file can't be written (tests of what the game does meanwhile).
    void setUnavailable(std::string reason) { unavailable_ = std::move(reason); }

protected:
    bool persist(const Pending& pending, std::string& error) override;

private:
    std::map<std::string, int32_t, std::less<>> durable_;
    int flushCount_ = 0;
    std::string unavailable_;
};

}  // namespace sp
