#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/Prefs.h"

namespace sp {

/// One text record kept for a SnapshotPrefs: read whole, replaced whole. The browser's local
/// storage is one (app/web); tests use a string in memory.
class SnapshotSlot {
public:
    enum class Write {
        Done,     ///< the slot now holds the new text
        Changed,  ///< the slot no longer held the expected text: nothing written
        Refused,  ///< the storage refused (quota, private mode, storage switched off): nothing written
    };

    virtual ~SnapshotSlot() = default;
    /// The stored text, or nullopt when the slot is empty. False (with `error`) when the storage
    /// can't be read at all.
    virtual bool read(std::optional<std::string>& text, std::string& error) = 0;
    /// Replaces the text with `text` if the slot still holds `expected` (nullopt: still empty).
    /// On Refused, `error` says why. Never writes part of a text.
    virtual Write replace(const std::optional<std::string>& expected, const std::string& text, std::string& error) = 0;
    /// Replaces the text whatever the slot holds: Done or Refused.
    virtual Write overwrite(const std::string& text, std::string& error) = 0;
    /// Where the record lives, for messages ("this browser's local storage, key ...").
    virtual std::string where() const = 0;
};

/// The save kept as one record that every flush replaces whole: the JSON object
/// {"stackshop": 1, "values": {key: value, ...}} with every key the store holds. A flush writes
/// the whole store in one replace, so it lands whole or not at all, and a purchase is durable
/// with its payment. It is the browser's save: local storage is written at once, survives a
/// reload and a closed tab, and can be written while the page is being closed.
///
/// It never overwrites what it did not load or write itself:
/// - a record changed behind it (the game open in another tab, which flushed since) refuses the
///   flush and every later one, so the two never overwrite each other's progress;
/// - a damaged record (not the JSON above, or a value that is not a 32-bit whole number) opens as
///   an empty store that refuses to flush, with the record left as it was;
/// - storage that can't be read opens as an empty store whose flushes are refused.
/// A refused flush leaves the changes pending (PrefsStore::flush), so a later flush retries.
/// The one exception is a clear (reset progress): the player asked to drop the old progress, so
/// its flush replaces whatever the slot holds.
class SnapshotPrefs final : public PrefsStore {
public:
    /// Opens the store over `slot`, loading the record it holds. Never throws: what the slot holds
    /// decides whether flushes are refused (see above); refusal() tells.
    static std::unique_ptr<SnapshotPrefs> open(std::unique_ptr<SnapshotSlot> slot);

    /// Why every flush is refused until the page is reloaded (a damaged record, a record changed
    /// elsewhere, unreadable storage); empty while flushes can land.
    const std::string& refusal() const { return refusal_; }

    /// The record for `entries`, exactly as a flush writes it.
    static std::string encode(const std::vector<std::pair<std::string, int32_t>>& entries);

protected:
    bool persist(const Pending& pending, std::string& error) override;

private:
    explicit SnapshotPrefs(std::unique_ptr<SnapshotSlot> slot) : slot_(std::move(slot)) {}
    void load();

    std::unique_ptr<SnapshotSlot> slot_;
    std::optional<std::string> held_;  // what the slot holds as far as this store knows
    std::string refusal_;
};

}  // namespace sp
