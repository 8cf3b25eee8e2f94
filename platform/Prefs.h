#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sp {

/// Thrown when a store cannot be opened. The message always names the path.
class PrefsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The key-value store the game keeps its progress in: 32-bit signed integers under string keys.
///
/// Every store keeps all its values in memory, so reads never touch the disk. Writes land in
/// memory at once and become durable only at the next flush, which saves every change since the
/// previous successful flush as one unit: all of it or nothing. Keys compare byte by byte.
/// Not thread-safe: use a store from one thread.
class PrefsStore {
public:
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;
    /// Closes the store WITHOUT flushing: changes not flushed yet are lost on purpose.
    virtual ~PrefsStore();

    /// True when the key holds a value (a stored 0 counts).
    bool hasKey(std::string_view key) const;
    /// The key's value, or 0 when the key is absent.
    int32_t getInt(std::string_view key) const { return getInt(key, 0); }
    /// The key's value, or `fallback` when the key is absent.
    int32_t getInt(std::string_view key, int32_t fallback) const;
    /// Stores a value. getInt sees it at once; it is durable only after the next successful flush.
    void setInt(std::string_view key, int32_t value);
    /// Drops every key (reset progress). getInt sees the empty store at once; the stored keys are
    /// wiped durably at the next successful flush, together with any set made after the clear.
    void clear();

    /// Makes every set and clear since the last successful flush durable, in one transaction.
    /// Returns true on success, and at once when nothing is pending. On failure nothing of it is
    /// written, false is returned, lastError() says why, and all the changes stay pending so a
    /// later flush retries them (memory keeps the new values meanwhile).
    bool flush();
    /// Why the last flush failed; empty when it succeeded or no flush failed yet.
    const std::string& lastError() const { return lastError_; }
    /// True while some set or clear has not been flushed yet.
    bool hasPendingChanges() const { return cleared_ || !dirty_.empty(); }

    /// Every key with its value, sorted by key (state dumps).
    std::vector<std::pair<std::string, int32_t>> entries() const;

protected:
    struct Slot {
        int32_t value = 0;
        bool dirty = false;  // changed since the last successful flush
    };
    // Looked up by a hash of the key: the game reads and writes its keys many times a second,
    // and long keys that share their first letters make a sorted tree's comparisons slow.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    using Values = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;
    using Entry = Values::value_type;

    /// What one flush has to make durable.
    struct Pending {
        bool cleared;                          // wipe every stored key first
        std::span<const Entry* const> changed;  // then write these keys with their values
    };

    PrefsStore() = default;
    /// For subclasses loading what is already durable, before any set: stores a value without
    /// marking it pending. A key loaded twice keeps its first value.
    void loadEntry(std::string key, int32_t value);
    /// Writes `pending` durably as one unit. On failure it writes nothing, fills `error` and
    /// returns false; the store then keeps everything pending.
    virtual bool persist(const Pending& pending, std::string& error) = 0;

private:
    Values values_;
    // Map nodes never move (a rehash relinks them), so pending keys are kept as pointers into
    // values_; clear() empties both together, so none of them ever dangles.
    std::vector<Entry*> dirty_;
    bool cleared_ = false;
    std::string lastError_;
};

}  // namespace sp
