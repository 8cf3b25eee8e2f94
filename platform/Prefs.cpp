#include "platform/Prefs.h"

#include <algorithm>

namespace sp {

PrefsStore::~PrefsStore() = default;

bool PrefsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int32_t PrefsStore::getInt(std::string_view key, int32_t fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second.value;
}

void PrefsStore::setInt(std::string_view key, int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), Slot{value, false}).first;
    } else if (it->second.value == value) {
        // A clean key holds what is already durable (a pending clear erased every key, so it
        // can't be clean here), and a dirty one is queued already: nothing to write.
        return;
    }
    it->second.value = value;
    if (!it->second.dirty) {
        it->second.dirty = true;
        dirty_.push_back(&*it);
    }
}

void PrefsStore::clear() {
    values_.clear();
    dirty_.clear();
    cleared_ = true;
}

bool PrefsStore::flush() {
    if (!hasPendingChanges()) return true;
    std::string error;
    if (!persist(Pending{cleared_, dirty_}, error)) {
        lastError_ = error.empty() ? std::string("flush failed") : std::move(error);
        return false;
    }
    for (Entry* entry : dirty_) entry->second.dirty = false;
    dirty_.clear();  // keeps its capacity: steady saves don't allocate
    cleared_ = false;
    lastError_.clear();
    return true;
}

std::vector<std::pair<std::string, int32_t>> PrefsStore::entries() const {
    std::vector<std::pair<std::string, int32_t>> out;
    out.reserve(values_.size());
    for (const auto& [key, slot] : values_) out.emplace_back(key, slot.value);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

void PrefsStore::loadEntry(std::string key, int32_t value) {
    values_.try_emplace(std::move(key), Slot{value, false});
}

}  // namespace sp
