#pragma once
#include <memory>
#include <string>

#include "platform/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sp {

/// The real save: a SQLite database file (WAL journal, synchronous=NORMAL) holding one table of
/// keys and values. Everything is read into memory at open; setInt only touches memory, and
/// flush() writes the changed keys (and a pending clear) in one transaction. A process killed at
/// any moment keeps exactly what its successful flushes wrote.
///
/// While a store is open it holds an exclusive lock on the file, so a second game (or a second
/// store in this one) can't open the same save and overwrite it.
class SqlitePrefs final : public PrefsStore {
public:
    /// Opens the save at `path`, creating it when the file doesn't exist (an empty file counts as
    /// a new save too). The parent directory is never created: the caller picks the path.
    /// Throws PrefsError, with the path in the message, when the parent directory is missing or
    /// not writable, the file isn't a SQLite database ("not a save database: PATH"), another
    /// process or store has it open, or SQLite fails. A refused open never modifies an existing
    /// file, and removes the file again if it was created by this call.
    static std::unique_ptr<SqlitePrefs> open(const std::string& path);

    /// Closes the database and releases the lock WITHOUT flushing: unflushed changes are lost.
    ~SqlitePrefs() override;

    const std::string& path() const { return path_; }

protected:
    bool persist(const Pending& pending, std::string& error) override;

private:
    explicit SqlitePrefs(std::string path) : path_(std::move(path)) {}
    void lockFile();
    void openDatabase();
    [[noreturn]] void fail(const std::string& what) const;

    std::string path_;
    int lockFd_ = -1;  // our own descriptor on the file, holding the flock
    sqlite3* db_ = nullptr;
    // Prepared once at open and reused by every flush.
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* wipe_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace sp
