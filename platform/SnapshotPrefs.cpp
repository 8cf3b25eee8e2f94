/*
 * Stores named 32-bit integers as one JSON record in a SnapshotSlot. Opening reads the slot,
 * decodes the text and passes each value to loadEntry; persist encodes the full set of entries and
 * writes it back. held_ keeps the text last read or written, which goes along with each ordinary
 * write, and refusal_ keeps the reason why such writes are blocked.
 */
#include "platform/SnapshotPrefs.h"

#include <limits>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace sp {

namespace {

constexpr const char* kFormatKey = "stackshop";
// Compared exactly when decoding, so changing it makes load refuse records saved before.
constexpr int kFormat = 1;

// What is wrong with a record, or empty when it is a save; `out` gets its values.
std::string decode(const std::string& text, std::vector<std::pair<std::string, int32_t>>& out) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return fmt::format("not JSON: byte {}", e.byte);
    }
    if (!j.is_object() || !j.contains(kFormatKey)) return "not a save record";
    if (j[kFormatKey] != kFormat) return fmt::format("format {}, this game reads {}", j[kFormatKey].dump(), kFormat);
    const auto values = j.find("values");
    if (values == j.end() || !values->is_object()) return "no \"values\" object";
    for (const auto& [key, v] : values->items()) {
        if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
            v.get<int64_t>() > std::numeric_limits<int32_t>::max())
            return fmt::format("\"{}\" is {}, not a 32-bit whole number", key, v.dump());
        out.emplace_back(key, int32_t(v.get<int64_t>()));
    }
    return {};
}

}  // namespace

std::unique_ptr<SnapshotPrefs> SnapshotPrefs::open(std::unique_ptr<SnapshotSlot> slot) {
    std::unique_ptr<SnapshotPrefs> store(new SnapshotPrefs(std::move(slot)));
    store->load();
    return store;
}

void SnapshotPrefs::load() {
    std::string error;
    if (!slot_->read(held_, error)) {
        held_.reset();
        refusal_ = fmt::format("{} can't be read ({})", slot_->where(), error);
        return;
    }
    // refusal_ stays empty here, so the first persist may write, passing the empty held_ to
    // replace.
    if (!held_) return;  // a new save
    // Collected apart from the store: decode may fail after filling some values, and then none of
    // them is loaded.
    std::vector<std::pair<std::string, int32_t>> values;
    if (const std::string wrong = decode(*held_, values); !wrong.empty()) {
        refusal_ = fmt::format("the save in {} is damaged ({}); reset progress to start a new one", slot_->where(), wrong);
        return;
    }
    for (auto& [key, value] : values) loadEntry(std::move(key), value);
}

std::string SnapshotPrefs::encode(const std::vector<std::pair<std::string, int32_t>>& entries) {
    // Starts as an object because a default json is null, which decode would refuse when there are
    // no entries.
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : entries) values[key] = value;
    return nlohmann::json{{kFormatKey, kFormat}, {"values", values}}.dump();
}

bool SnapshotPrefs::persist(const Pending& pending, std::string& error) {
    // A clear is the player dropping the old progress: it may replace a record this store could
    // not load or that changed behind it. Anything else waits for a record it knows.
    if (!refusal_.empty() && !pending.cleared) {
        error = refusal_;
        return false;
    }
    const std::string text = encode(entries());
    std::string why;
    const SnapshotSlot::Write done = pending.cleared ? slot_->overwrite(text, why) : slot_->replace(held_, text, why);
    switch (done) {
        case SnapshotSlot::Write::Done:
            // The next replace is given this text as the known record, and a successful clear
            // lifts any earlier refusal.
            held_ = text;
            refusal_.clear();
            return true;
        case SnapshotSlot::Write::Changed:
            // Kept in refusal_, so later writes stop at the check above until a clear succeeds.
            refusal_ = "the game changed its save in another tab; reload the page to play on from there";
            error = refusal_;
            return false;
        case SnapshotSlot::Write::Refused:
            // refusal_ is not set, so this failure alone doesn't block a later persist.
            error = fmt::format("{} refused it ({})", slot_->where(), why);
            return false;
    }
    return false;
}

}  // namespace sp
