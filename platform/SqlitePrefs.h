#pragma once
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sp {

/// The real save: a SQLite database file (WAL journal, synchronous=NORMAL) holding one table of
/// keys and values, marked as the game's with SQLite's application id (kApplicationId). Everything
/// is read into memory at open; setInt only touches memory, and flush() writes the changed keys
/// (and a pending clear) in one transaction. A process killed at any moment keeps exactly what its
/// successful flushes wrote.
///
/// The game flushes often (every hand-over, every money change), so a flush is kept small: a new
/// save is made of 512-byte pages and its table has no rowid (the key index is the table), so
/// changing a key appends one small page to the log; saves made before keep their layout, which
/// takes the same statements.
///
/// A flush only appends to the log; copying the log into the file (a checkpoint) syncs both to
/// the disk, and that sync is what a frame would wait for. A checkpoint follows the commit that
/// brings the log to CheckpointRule::minPages pages, but no sooner after the last one than
/// waitFactor times what the last one took, nor later than minInterval: on fast storage, and in
/// a game played in real time, that is every thousand pages or so (a minute or two of play); the
/// headless runner, many times faster than real time, does not stop for a slow disk every second
/// of its wall time. maxPages bounds the log whatever the clock says. A longer log is not free:
/// SQLite's index of the log searches through every earlier copy of a page when it adds one, and
/// a flush rewrites the same few pages, so a commit costs more the longer the log (at 10 000
/// pages the headless runner's game hour spends about 0.24 G more instructions in its flushes
/// than at 1 000, while waiting for 66 fewer syncs of the disk).
///
/// While a store is open the save is its alone. An exclusive lock on the file keeps a second game
/// (or a second store in this one) from opening it, and SQLite's exclusive locking mode keeps
/// every other program out too: a tool (the sqlite3 shell, say) can neither write nor read the
/// save until the game closes it, and is refused at once (SQLITE_BUSY) rather than made to wait.
/// The lock is taken at open, so a flush never waits for anyone and takes no file locks; the log's
/// index lives in memory (no -shm file). A flush that fails anyway (a full disk) fails at once,
/// keeping its changes for the next flush, so the frame that asked goes on.
class SqlitePrefs final : public PrefsStore {
public:
    /// The application id of the game's saves ("Stks").
    static constexpr int32_t kApplicationId = 0x53746b73;

    /// When the log is copied into the file (see above). The defaults are the game's.
    struct CheckpointRule {
        int minPages = 1000;
        int waitFactor = 20;  // checkpoints take at most about a twentieth of the wall time
        std::chrono::steady_clock::duration minInterval = std::chrono::seconds(30);
        int maxPages = 10000;  // about 5 MB of log at most
        std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };
    };

    /// Opens the save at `path`, creating it when the file doesn't exist (an empty file counts as
    /// a new save too). The parent directory is never created: the caller picks the path.
    /// Throws PrefsError, with the path in the message, when the parent directory is missing or
    /// not writable, the file isn't a save ("not a save database: PATH", with the reason: not
    /// SQLite, another program's application id, tables of its own and no mark of ours, a "prefs"
    /// that isn't our table), the file is damaged (SQLite's integrity check finds fault with it),
    /// another process or store has it open ("in use"), another program still holds it after a
    /// second's wait ("another program is using it"), or SQLite fails.
    /// Everything is checked before anything is written: a refused open never modifies an
    /// existing file, and removes the file again if it was created by this call. An accepted file
    /// is switched to WAL, marked and given its table if it had none (a save from before the mark
    /// has only the table).
    static std::unique_ptr<SqlitePrefs> open(const std::string& path);
    /// The same, with its own checkpoint rule (tests).
    static std::unique_ptr<SqlitePrefs> open(const std::string& path, CheckpointRule rule);

    /// Closes the database and releases the lock WITHOUT flushing: unflushed changes are lost.
    ~SqlitePrefs() override;

    const std::string& path() const { return path_; }

protected:
    bool persist(const Pending& pending, std::string& error) override;

private:
    SqlitePrefs(std::string path, CheckpointRule rule) : path_(std::move(path)), rule_(std::move(rule)) {}
    /// SQLite's hook after every commit, with the pages the log holds: checkpoints by rule_.
    static int afterCommit(void* self, sqlite3* db, const char* schema, int pages);
    void lockFile();
    void openDatabase();
    /// Holds the database exclusively from now until the store closes.
    void takeLock();
    /// Reads the mark and the schema; refuses a file that isn't ours. Writes nothing.
    /// Returns whether the prefs table exists already.
    bool inspect();
    /// Switches to WAL, marks the file and creates the table, undoing the switch on failure.
    void adopt(bool hasTable);
    void loadValues();
    void prepareStatements();
    [[noreturn]] void fail(const std::string& what) const;
    [[noreturn]] void refuse(const std::string& why) const;

    std::string path_;
    CheckpointRule rule_;
    std::chrono::steady_clock::time_point lastCheckpoint_{};  // when the last one ended
    std::chrono::steady_clock::duration lastCheckpointTook_{};
    int lockFd_ = -1;  // our own descriptor on the file, holding the flock
    bool marked_ = false;  // the file carries kApplicationId
    sqlite3* db_ = nullptr;
    // Prepared once at open and reused by every flush.
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* wipe_ = nullptr;
    sqlite3_stmt* update_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    // upserts_[n - 2] writes n keys at once, for the flushes of a few keys (see persist).
    static constexpr std::size_t kMostKeysInOneStatement = 8;
    std::array<sqlite3_stmt*, kMostKeysInOneStatement - 1> upserts_{};
};

}  // namespace sp
