#include "platform/SqlitePrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace sp {
namespace {

// How long opening waits for another program that holds the database (a debugging tool, say).
// Flushes don't wait at all: they run in the middle of a frame.
constexpr int kOpenBusyTimeoutMs = 1000;

// A save is a few dozen keys, and every flush writes (and checksums) each page it changes into
// the log: small pages make a flush cheap.
constexpr int kPageSize = 512;

constexpr char kSqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                    'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

std::string errnoText(int err) { return std::strerror(err); }

std::string parentDirectory(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// SQLite counts every allocation it makes under a global lock unless told not to, and a flush
// makes several. Nothing in the game reads the count. The setting only takes before SQLite's
// first use in the process; a later call is refused and changes nothing.
void stopCountingMemory() {
    static const bool once = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)once;
}

// Someone may have edited the file by hand: out-of-range values are clamped, not refused.
int32_t clampToInt32(sqlite3_int64 v) {
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

}  // namespace

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const std::string& path) { return open(path, CheckpointRule{}); }

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const std::string& path, CheckpointRule rule) {
    if (path.empty()) throw PrefsError("cannot open save database: the path is empty");

    // Check the directory before touching the file: WAL needs to create its side files next to
    // the database, so a directory we can't write is refused even when the file exists.
    const std::string dir = parentDirectory(path);
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        throw PrefsError("cannot open save database " + path + ": directory " + dir + ": " +
                         errnoText(errno));
    }
    if (!S_ISDIR(st.st_mode)) {
        throw PrefsError("cannot open save database " + path + ": " + dir + " is not a directory");
    }
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        throw PrefsError("cannot open save database " + path + ": directory " + dir +
                         " is not writable: " + errnoText(errno));
    }

    std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(path, std::move(rule)));
    bool created = false;
    try {
        // Our own descriptor: it carries the flock and lets us read the header before SQLite
        // sees the file. O_RDWR never truncates; O_EXCL makes sure we only ever create.
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            throw PrefsError("cannot open save database " + path + ": not a regular file");
        }
        store->lockFd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (store->lockFd_ < 0 && errno == ENOENT) {
            store->lockFd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            created = store->lockFd_ >= 0;
        }
        if (store->lockFd_ < 0) {
            throw PrefsError("cannot open save database " + path + ": " + errnoText(errno));
        }
        store->lockFile();
        store->openDatabase();
    } catch (...) {
        // Unlink while we still hold the lock, so we can't remove a file someone else just took.
        if (created) ::unlink(path.c_str());
        store.reset();
        throw;
    }
    return store;
}

void SqlitePrefs::lockFile() {
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            throw PrefsError("save database is in use by another process or store: " + path_);
        }
        throw PrefsError("cannot lock save database " + path_ + ": " + errnoText(errno));
    }

    struct stat st {};
    if (::fstat(lockFd_, &st) != 0) {
        throw PrefsError("cannot open save database " + path_ + ": " + errnoText(errno));
    }
    if (st.st_size == 0) return;  // new, or created empty by someone: SQLite starts it fresh
    char header[sizeof kSqliteHeader] = {};
    ssize_t got = ::pread(lockFd_, header, sizeof header, 0);
    if (got < 0) {
        throw PrefsError("cannot read save database " + path_ + ": " + errnoText(errno));
    }
    if (got != static_cast<ssize_t>(sizeof header) ||
        std::memcmp(header, kSqliteHeader, sizeof header) != 0) {
        throw PrefsError("not a save database: " + path_);
    }
}

void SqlitePrefs::fail(const std::string& what) const {
    const int code = db_ ? sqlite3_errcode(db_) : SQLITE_ERROR;
    if ((code & 0xff) == SQLITE_NOTADB) throw PrefsError("not a save database: " + path_);
    const char* message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    throw PrefsError("cannot open save database " + path_ + ": " + what + ": " + message);
}

void SqlitePrefs::refuse(const std::string& why) const {
    throw PrefsError("not a save database: " + path_ + " (" + why + ")");
}

namespace {

// One row of one column, as text ("" when there is no row).
bool queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
    const int rc = sqlite3_step(stmt);
    out.clear();
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (text) out = text;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

}  // namespace

void SqlitePrefs::openDatabase() {
    stopCountingMemory();
    // The file exists by now, so SQLite never gets to create one.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        fail("open");
    }
    sqlite3_extended_result_codes(db_, 1);
    // Opening happens before play, so it may wait a little for a tool that holds the file;
    // flushes happen during play and never wait.
    sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
    // In place of SQLite's own checkpoint every thousand pages (the same hook slot).
    lastCheckpoint_ = rule_.clock();
    sqlite3_wal_hook(db_, &SqlitePrefs::afterCommit, this);
    // Only a new (empty) file takes it, and only before the first read: the page size of an
    // existing database is fixed. Writes nothing.
    const std::string pageSize = "PRAGMA page_size=" + std::to_string(kPageSize);
    if (sqlite3_exec(db_, pageSize.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail("page size");
    takeLock();

    // Everything that can refuse the file runs before anything is written to it.
    const bool hasTable = inspect();
    if (hasTable) {
        loadValues();
        prepareStatements();  // compiling them against the file's table checks its shape
    }
    adopt(hasTable);
    if (!hasTable) {
        loadValues();  // empty, unless the table was there after all: then what it holds counts
        prepareStatements();
    }
    sqlite3_busy_timeout(db_, 0);
}

void SqlitePrefs::takeLock() {
    // Set before the first read, so the log's index lives in our memory instead of a shared
    // file: no other connection can ever join in, and a flush takes no file locks at all. The
    // empty transaction takes the lock now, so a tool holding the file refuses the open instead
    // of failing the game's flushes later; it writes nothing.
    if (sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail("locking mode");
    }
    if (sqlite3_exec(db_, "BEGIN EXCLUSIVE; ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
        if ((sqlite3_errcode(db_) & 0xff) == SQLITE_BUSY) {
            throw PrefsError("cannot open save database " + path_ + ": another program is using it (" +
                             sqlite3_errmsg(db_) + ")");
        }
        fail("lock");
    }
}

bool SqlitePrefs::inspect() {
    std::string text;
    if (!queryText(db_, "PRAGMA application_id", text)) fail("read");
    const long long id = std::strtoll(text.c_str(), nullptr, 10);
    if (id != 0 && id != kApplicationId) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08llx", static_cast<unsigned long long>(id) & 0xffffffffULL);
        refuse(std::string("it belongs to another program: application id ") + hex);
    }
    marked_ = id == kApplicationId;

    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT type, name FROM sqlite_master WHERE type IN ('table', 'view') "
                           "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        fail("read");
    }
    bool hasTable = false;
    std::string prefsKind, others;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const std::string n = name ? name : "";
        if (sqlite3_stricmp(n.c_str(), "prefs") == 0) {  // SQLite's names ignore case
            prefsKind = type ? type : "";
            hasTable = prefsKind == "table";
        } else {
            others += (others.empty() ? "" : ", ") + n;
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) fail("read");
    if (!prefsKind.empty() && !hasTable) refuse("its \"prefs\" is a " + prefsKind + ", not the game's table");
    // A save from before the mark holds our table alone; anything else is someone's database.
    if (!marked_ && !others.empty()) refuse("it holds other tables (" + others + ") and not the game's mark");

    // A damaged file can read well enough to open and then take a flush that makes it worse, or
    // one that a later read never finds (a table and its key index that disagree). It is left
    // exactly as it is, for whoever wants to rescue it. The full check: a save is a few pages.
    std::string check;
    const bool checked = queryText(db_, "PRAGMA integrity_check(1)", check);
    if (!checked || check != "ok") {
        std::string why = checked ? check : sqlite3_errmsg(db_);
        for (char& c : why)
            if (c == '\n' || c == '\r') c = ' ';
        if (why.size() > 160) why = why.substr(0, 160) + "...";
        throw PrefsError("the save database " + path_ + " is damaged (" + why +
                         "); it is left as it is: move it aside to start a new save");
    }
    return hasTable;
}

void SqlitePrefs::adopt(bool hasTable) {
    // journal_mode answers with the mode it ended up in; anything but WAL would break the
    // promise that a killed game keeps its flushes without a full sync per save. A switch that
    // fails leaves the mode as it was.
    std::string before, mode;
    if (!queryText(db_, "PRAGMA journal_mode", before)) fail("journal mode");
    const bool wasWal = sqlite3_stricmp(before.c_str(), "wal") == 0;
    if (!wasWal) {
        if (!queryText(db_, "PRAGMA journal_mode=WAL", mode)) fail("journal mode");
        if (sqlite3_stricmp(mode.c_str(), "wal") != 0) {
            throw PrefsError("cannot open save database " + path_ + ": WAL journal unavailable (got " + mode + ")");
        }
    }
    if (sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail("synchronous");
    }
    if (marked_ && hasTable) return;
    // The mark and the table land together or not at all. The table is its key index alone
    // (no rowid), so a write is one lookup in one tree; saves made before keep their rowid table,
    // which takes the same statements.
    const std::string sql = "BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(kApplicationId) +
                            "; CREATE TABLE IF NOT EXISTS prefs ("
                            "key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID; COMMIT;";
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!wasWal) {
            const std::string back = "PRAGMA journal_mode=" + before;
            sqlite3_exec(db_, back.c_str(), nullptr, nullptr, nullptr);
        }
        throw PrefsError("cannot open save database " + path_ + ": create table: " + message);
    }
    marked_ = true;
}

void SqlitePrefs::loadValues() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) {
        if ((sqlite3_errcode(db_) & 0xff) == SQLITE_ERROR)
            refuse(std::string("its prefs table is not the game's: ") + sqlite3_errmsg(db_));
        fail("read");
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // Keys may hold any bytes, NUL included: take the length from SQLite.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        loadEntry(std::move(key), clampToInt32(sqlite3_column_int64(stmt, 1)));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) fail("read");
}

void SqlitePrefs::prepareStatements() {
    const struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        // IMMEDIATE takes the write lock up front, so a busy database fails the flush at its
        // start instead of halfway.
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&wipe_, "DELETE FROM prefs"},
        // A key the save holds already is changed in place (one lookup); a new one is inserted.
        // The insert is an upsert so that compiling it checks that the keys are unique.
        {&update_, "UPDATE prefs SET value = ?2 WHERE key = ?1"},
        {&upsert_,
         "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
    };
    auto prepare = [&](sqlite3_stmt** stmt, const char* sql) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
            // A table of that name whose key isn't unique, say: compiling is all it took to tell.
            if ((sqlite3_errcode(db_) & 0xff) == SQLITE_ERROR)
                refuse(std::string("its prefs table is not the game's: ") + sqlite3_errmsg(db_));
            fail("prepare");
        }
    };
    for (const auto& st : statements) prepare(st.stmt, st.sql);
    // The same upsert for n keys at once: ?1 and ?2 the first key and its value, ?3 and ?4 the
    // second, and so on.
    for (std::size_t n = 2; n <= kMostKeysInOneStatement; ++n) {
        std::string sql = "INSERT INTO prefs (key, value) VALUES ";
        for (std::size_t i = 0; i < n; ++i)
            sql += (i ? ", (?" : "(?") + std::to_string(2 * i + 1) + ", ?" + std::to_string(2 * i + 2) + ")";
        sql += " ON CONFLICT (key) DO UPDATE SET value = excluded.value";
        prepare(&upserts_[n - 2], sql.c_str());
    }
}

SqlitePrefs::~SqlitePrefs() {
    for (sqlite3_stmt* s : {begin_, commit_, rollback_, wipe_, update_, upsert_}) sqlite3_finalize(s);
    for (sqlite3_stmt* s : upserts_) sqlite3_finalize(s);
    // No transaction is ever left open (flush commits or rolls back), so closing writes nothing
    // of ours; SQLite only checkpoints its log into the file.
    if (db_) sqlite3_close(db_);
    // Closing our descriptor after SQLite's: closing any descriptor of the file drops this
    // process's fcntl locks on it, which SQLite must not lose while it is still open.
    if (lockFd_ >= 0) ::close(lockFd_);
}

int SqlitePrefs::afterCommit(void* self, sqlite3* db, const char* schema, int pages) {
    auto& store = *static_cast<SqlitePrefs*>(self);
    const CheckpointRule& rule = store.rule_;
    if (pages < rule.minPages) return SQLITE_OK;
    const auto now = rule.clock();
    const auto wait = std::min(rule.minInterval, rule.waitFactor * store.lastCheckpointTook_);
    if (pages < rule.maxPages && now - store.lastCheckpoint_ < wait) return SQLITE_OK;
    // The commit is in the log already, durable for a killed game either way. A checkpoint that
    // fails (a full disk) leaves the log as it is, and a later commit tries again.
    sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    const auto done = rule.clock();
    store.lastCheckpointTook_ = done - now;
    store.lastCheckpoint_ = done;
    return SQLITE_OK;
}

bool SqlitePrefs::persist(const Pending& pending, std::string& error) {
    auto run = [&](sqlite3_stmt* stmt, const char* what) {
        const int rc = sqlite3_step(stmt);
        if ((rc & 0xff) == SQLITE_BUSY) {
            error = "cannot save to " + path_ + ": another program is using the database (" + what + ": " +
                    sqlite3_errmsg(db_) + ")";
        } else if (rc != SQLITE_DONE) {
            error = "cannot save to " + path_ + ": " + what + ": " + sqlite3_errmsg(db_);
        }
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    };
    auto abandon = [&] {
        // A failed statement may leave the transaction open (a failed COMMIT always does);
        // rolling back makes sure nothing of this flush lands later.
        if (!sqlite3_get_autocommit(db_)) {
            sqlite3_step(rollback_);
            sqlite3_reset(rollback_);
        }
        return false;
    };

    auto step = [&](sqlite3_stmt* stmt, const Entry& entry) {
        // The key outlives the step, so SQLite needn't copy it. Both parameters are bound anew
        // before every step, so none is left over from the last write.
        sqlite3_bind_text(stmt, 1, entry.first.data(), static_cast<int>(entry.first.size()), SQLITE_STATIC);
        sqlite3_bind_int(stmt, 2, entry.second.value);
        return run(stmt, "write");
    };
    // An update that finds no row changes nothing, so a key written this way is still written
    // all at once, by the one statement that changes the file.
    auto write = [&](const Entry& entry) {
        if (!step(update_, entry)) return false;
        return sqlite3_changes(db_) > 0 || step(upsert_, entry);
    };

    // Most flushes save one changed key: its write changes the file with a single statement, a
    // transaction of its own, all of it or nothing, so it needs no BEGIN and COMMIT around it.
    if (!pending.cleared && pending.changed.size() == 1) return write(*pending.changed[0]) || abandon();
    // A few keys (the balance and the register's bills, say) go the same way, in one statement
    // that writes them all: a transaction started and committed by statements of their own
    // costs as much again as the writes.
    if (!pending.cleared && pending.changed.size() <= kMostKeysInOneStatement) {
        sqlite3_stmt* stmt = upserts_[pending.changed.size() - 2];
        int param = 1;
        for (const Entry* entry : pending.changed) {
            sqlite3_bind_text(stmt, param++, entry->first.data(), static_cast<int>(entry->first.size()), SQLITE_STATIC);
            sqlite3_bind_int(stmt, param++, entry->second.value);
        }
        return run(stmt, "write") || abandon();
    }

    if (!run(begin_, "begin")) return abandon();
    if (pending.cleared && !run(wipe_, "clear")) return abandon();
    for (const Entry* entry : pending.changed)
        if (!write(*entry)) return abandon();
    if (!run(commit_, "commit")) return abandon();
    return true;
}

}  // namespace sp
