#pragma once
#include <string>

#include "platform/SnapshotPrefs.h"

namespace sp::web {

/// The save's record in the browser's local storage, under one key. Local storage is written at
/// once (a flush is durable when it returns, also while the page is closing) and a value is
/// replaced whole, never in part. Reading and writing it can throw in the page (storage switched
/// off, a sandboxed frame, quota): those come back as refusals with the browser's own words.
class LocalStorageSlot final : public SnapshotSlot {
public:
    explicit LocalStorageSlot(std::string key) : key_(std::move(key)) {}

    bool read(std::optional<std::string>& text, std::string& error) override;
    Write replace(const std::optional<std::string>& expected, const std::string& text, std::string& error) override;
    Write overwrite(const std::string& text, std::string& error) override;
    std::string where() const override;

private:
    std::string key_;
};

}  // namespace sp::web
