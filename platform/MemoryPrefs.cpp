/*
 * Keeps flushed entries in a sorted map, unless a set reason makes persisting fail.
 */
#include "platform/MemoryPrefs.h"

namespace sp {

std::vector<std::pair<std::string, int32_t>> MemoryPrefs::durableEntries() const {
    return {durable_.begin(), durable_.end()};
}

bool MemoryPrefs::persist(const Pending& pending, std::string& error) {
    if (!unavailable_.empty()) {
        error = unavailable_;
        return false;
    }
    // Clear first, or the changed entries of this same flush would be lost.
    if (pending.cleared) durable_.clear();
    for (const Entry* entry : pending.changed) durable_.insert_or_assign(entry->first, entry->second.value);
    ++flushCount_;
    return true;
}

}  // namespace sp
