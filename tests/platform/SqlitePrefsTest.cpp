// The SQLite save: what survives a kill, a close and a failed flush, and which files it refuses.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>

#include "platform/SqlitePrefs.h"

namespace sp {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, int32_t>>;

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Runs SQL on the file through a connection of its own, as a tool outside the game would.
void rawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// What a kill at this moment would leave of the save: the file and its log copied aside, read
// through a connection of their own (the open store lets no other connection in).
Entries savedIn(const fs::path& file) {
    const fs::path copy = file.string() + ".copy";
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    const fs::path log = file.string() + "-wal";
    fs::remove(copy.string() + "-wal");
    if (fs::exists(log)) fs::copy_file(log, copy.string() + "-wal");
    Entries out;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &stmt, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), sqlite3_column_int(stmt, 1));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    fs::remove(copy);
    fs::remove(copy.string() + "-wal");
    return out;
}

// The application id in the file's header (big-endian at byte 68).
int32_t applicationIdOf(const fs::path& file) {
    const std::string bytes = readBytes(file);
    if (bytes.size() < 72) return 0;
    const auto b = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[static_cast<size_t>(68 + i)])); };
    return static_cast<int32_t>(b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3));
}

// The page size in the file's header (big-endian at byte 16).
int pageSizeOf(const fs::path& file) {
    const std::string bytes = readBytes(file);
    if (bytes.size() < 18) return 0;
    return static_cast<unsigned char>(bytes[16]) << 8 | static_cast<unsigned char>(bytes[17]);
}

class SqlitePrefsTest : public testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::path(testing::TempDir()) / "sqliteprefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = (dir_ / "save.db").string();
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    /// Expects open() to refuse `path` with a PrefsError naming it (and `detail` when given).
    static void expectRefused(const std::string& path, const std::string& detail = "") {
        try {
            SqlitePrefs::open(path);
            ADD_FAILURE() << "opened " << path;
        } catch (const PrefsError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(detail), std::string::npos) << message;
        }
    }

    fs::path dir_;
    std::string path_;
};

TEST_F(SqlitePrefsTest, KillKeepsFlushedValuesAndLosesTheRest) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only store work here, and never back into gtest: the child ends by SIGKILL or _exit.
        try {
            auto store = SqlitePrefs::open(path_);
            store->setInt("coins", 100);
            store->setInt("level", 3);
            if (!store->flush()) _exit(3);
            store->setInt("coins", 5);  // overwrites a flushed value, never flushed
            store->setInt("gems", 7);   // new, never flushed
            raise(SIGKILL);
        } catch (...) {
            _exit(2);
        }
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child failed before the kill, exit code " << WEXITSTATUS(status);

    auto store = SqlitePrefs::open(path_);
    EXPECT_EQ(store->entries(), (Entries{{"coins", 100}, {"level", 3}}));
}

TEST_F(SqlitePrefsTest, ReopenKeepsFlushedValuesExactlyAndDropsUnflushedOnes) {
    const Entries saved = {
        {"", 1},  // keys are any bytes: empty, quotes, spaces, UTF-8, NUL, long
        {std::string("nul\0inside", 10), 2},
        {"quote'\"; DROP TABLE prefs; --", 3},
        {"station 3/price", std::numeric_limits<int32_t>::min()},
        {std::string(2000, 'k'), std::numeric_limits<int32_t>::max()},
        {"\xc3\xbcpgrade", -1},
    };
    {
        auto store = SqlitePrefs::open(path_);
        for (const auto& [key, value] : saved) store->setInt(key, value);
        ASSERT_TRUE(store->flush()) << store->lastError();
        store->setInt("unsaved", 9);
        store->setInt("", 99);
    }
    Entries expected = saved;
    std::sort(expected.begin(), expected.end());
    auto store = SqlitePrefs::open(path_);
    EXPECT_EQ(store->entries(), expected);
    EXPECT_FALSE(store->hasPendingChanges());
}

// The log is copied into the file by the page count and by how long checkpoints take: a game
// many times faster than real time on a slow disk must not stop for it every second, one on fast
// storage keeps its log short, and the log stays bounded whatever the clock says. After a
// checkpoint the log is written again from its start, so its size on disk is the most pages it
// ever held.
TEST_F(SqlitePrefsTest, TheLogIsCheckpointedByPagesAndTimeAndStaysBounded) {
    using std::chrono::seconds;
    struct Case {
        const char* what;
        seconds perFlush;    // how far the clock moves between flushes
        seconds checkpoint;  // how long a checkpoint takes
        int minPages, maxPages;
        int mostPagesAbove, mostPagesBelow;  // the log's largest size, in pages
    };
    const Case cases[] = {
        {"a slow game checkpoints at minPages", seconds(1), seconds(0), 20, 100, 18, 24},
        {"a fast game on fast storage checkpoints at minPages", seconds(0), seconds(0), 20, 100, 18, 24},
        {"a fast game on a slow disk waits, then maxPages bounds it", seconds(0), seconds(1), 20, 100, 95, 104},
        {"time alone does not checkpoint a short log", seconds(1), seconds(0), 50, 100, 48, 54},
    };
    constexpr int kFramesBytes = 512 + 24;  // a page and its frame header
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path_);
        fs::remove(path_ + "-wal");
        // The first reading after a flush is the commit's; a second one comes after a checkpoint.
        struct Clock {
            std::chrono::steady_clock::time_point now{};
            bool readSinceFlush = false;
        };
        auto clock = std::make_shared<Clock>();
        SqlitePrefs::CheckpointRule rule;
        rule.minPages = c.minPages;
        rule.maxPages = c.maxPages;
        rule.minInterval = seconds(10);
        rule.clock = [clock, cost = c.checkpoint] {
            if (clock->readSinceFlush) clock->now += cost;
            clock->readSinceFlush = true;
            return clock->now;
        };
        auto store = SqlitePrefs::open(path_, rule);
        for (int i = 1; i <= 300; ++i) {
            clock->now += c.perFlush;
            clock->readSinceFlush = false;
            store->setInt("money", i);
            ASSERT_TRUE(store->flush());
        }
        const auto logBytes = static_cast<long long>(fs::file_size(path_ + "-wal"));
        const long long pages = (logBytes - 32) / kFramesBytes;
        EXPECT_GE(pages, c.mostPagesAbove);
        EXPECT_LE(pages, c.mostPagesBelow);
        EXPECT_EQ(savedIn(path_), (Entries{{"money", 300}})) << "a kill keeps every flush";
        // The file alone, without its log, holds what the last checkpoint copied.
        const fs::path alone = dir_ / "alone.db";
        fs::copy_file(path_, alone, fs::copy_options::overwrite_existing);
        const Entries copied = savedIn(alone);
        ASSERT_EQ(copied.size(), 1u) << "checkpointed at least once";
        EXPECT_GT(copied[0].second, 300 - c.mostPagesBelow);
        fs::remove(alone);
        store.reset();
    }
}

TEST_F(SqlitePrefsTest, ClearIsDurableOnlyAtTheNextFlush) {
    {
        auto store = SqlitePrefs::open(path_);
        store->setInt("a", 1);
        store->setInt("b", 2);
        ASSERT_TRUE(store->flush());
        store->clear();  // closed without a flush: the save must keep a and b
    }
    {
        auto store = SqlitePrefs::open(path_);
        EXPECT_EQ(store->entries(), (Entries{{"a", 1}, {"b", 2}}));
        store->clear();
        store->setInt("c", 3);
        store->setInt("a", 1);  // same value as stored before the clear: still must be written
        ASSERT_TRUE(store->flush());
    }
    auto store = SqlitePrefs::open(path_);
    EXPECT_EQ(store->entries(), (Entries{{"a", 1}, {"c", 3}}));
}

TEST_F(SqlitePrefsTest, FailedFlushWritesNothingAndKeepsEverythingForTheRetry) {
    // A trigger fails the flush at its write of zz=3: a flush of that key alone, or one where it
    // comes last, after a change of a stored key (with or without a clear before it).
    const struct {
        const char* name;
        std::function<void(PrefsStore&)> change;
        Entries retried;  // what the retry saves, with zz changed to 4 meanwhile
    } cases[] = {
        {"one key", [](PrefsStore& s) { s.setInt("zz", 3); }, {{"old", 1}, {"zz", 4}}},
        {"two keys",
         [](PrefsStore& s) {
             s.setInt("old", 5);
             s.setInt("zz", 3);
         },
         {{"old", 5}, {"zz", 4}}},
        {"a clear and two keys",
         [](PrefsStore& s) {
             s.clear();
             s.setInt("new", 2);
             s.setInt("zz", 3);
         },
         {{"new", 2}, {"zz", 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path_);
        {
            auto store = SqlitePrefs::open(path_);
            store->setInt("old", 1);
            ASSERT_TRUE(store->flush());
        }
        rawExec(path_,
                "CREATE TRIGGER poison BEFORE INSERT ON prefs WHEN NEW.key = 'zz' AND NEW.value = 3 "
                "BEGIN SELECT RAISE(ABORT, 'poisoned value'); END;");

        auto store = SqlitePrefs::open(path_);
        c.change(*store);
        const Entries inMemory = store->entries();
        EXPECT_FALSE(store->flush());
        EXPECT_NE(store->lastError().find("poisoned value"), std::string::npos) << store->lastError();
        EXPECT_NE(store->lastError().find(path_), std::string::npos) << store->lastError();
        EXPECT_EQ(store->entries(), inMemory);
        EXPECT_TRUE(store->hasPendingChanges());
        EXPECT_EQ(savedIn(path_), (Entries{{"old", 1}})) << "nothing of the failed flush is in the file";

        // The retry still carries everything, with the value changed meanwhile.
        store->setInt("zz", 4);
        EXPECT_TRUE(store->flush()) << store->lastError();
        EXPECT_EQ(store->lastError(), "");
        EXPECT_EQ(savedIn(path_), c.retried);
        store.reset();
        EXPECT_EQ(SqlitePrefs::open(path_)->entries(), c.retried);
    }
}

TEST_F(SqlitePrefsTest, EmptyFileIsANewSave) {
    writeBytes(path_, "");
    {
        auto store = SqlitePrefs::open(path_);
        EXPECT_TRUE(store->entries().empty());
        store->setInt("a", 1);
        ASSERT_TRUE(store->flush());
    }
    EXPECT_EQ(SqlitePrefs::open(path_)->getInt("a"), 1);
}

TEST_F(SqlitePrefsTest, RefusesFilesThatAreNotADatabaseAndLeavesThemAlone) {
    const std::string cases[] = {
        "{\"coins\": 100}\n",                                   // someone's JSON
        "SQLite",                                               // shorter than a header
        std::string("SQLite format 2\0", 16) + std::string(4080, '\0'),  // almost the header
        std::string(4096, '\0'),                                // zeros, not empty
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 16)));
        writeBytes(path_, bytes);
        expectRefused(path_, "not a save database: " + path_);
        EXPECT_EQ(readBytes(path_), bytes);
        EXPECT_FALSE(fs::exists(path_ + "-wal"));
        EXPECT_FALSE(fs::exists(path_ + "-shm"));
    }
}

// Another program's database is never adopted, and a file that isn't a save is refused before
// anything is written to it: not the journal mode, not a table, not the mark.
TEST_F(SqlitePrefsTest, RefusesOtherProgramsDatabasesWithoutChangingThem) {
    const std::string ours = std::to_string(SqlitePrefs::kApplicationId);
    const struct {
        const char* name;
        std::string sql;
        const char* reason;
    } cases[] = {
        {"another program's mark", "PRAGMA application_id=1234; CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER);",
         "it belongs to another program: application id 0x000004d2"},
        {"tables of its own, no mark", "CREATE TABLE contacts (name TEXT, phone TEXT);",
         "it holds other tables (contacts) and not the game's mark"},
        {"a prefs table beside tables of its own, no mark",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER); CREATE TABLE notes (t TEXT);",
         "it holds other tables (notes)"},
        {"a WAL database of its own", "PRAGMA journal_mode=WAL; CREATE TABLE log (line TEXT);", "it holds other tables (log)"},
        {"our mark on a view named prefs",
         "PRAGMA application_id=" + ours + "; CREATE VIEW prefs AS SELECT 'a' AS key, 1 AS value;",
         "its \"prefs\" is a view, not the game's table"},
        {"a prefs table without our columns", "CREATE TABLE prefs (name TEXT, amount INTEGER);",
         "its prefs table is not the game's: no such column: key"},
        {"a prefs table whose keys aren't unique", "CREATE TABLE prefs (key TEXT, value INTEGER);",
         "its prefs table is not the game's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path_);
        rawExec(path_, c.sql);
        const std::string before = readBytes(path_);
        expectRefused(path_, std::string("not a save database: ") + path_ + " (" + c.reason);
        EXPECT_EQ(readBytes(path_), before) << "a refused open changed the file";
        EXPECT_FALSE(fs::exists(path_ + "-wal"));
    }
}

// A damaged save may read well enough to open, and a flush into it can make it unreadable: it is
// refused untouched instead (found by fuzzing).
TEST_F(SqlitePrefsTest, RefusesADamagedSaveWithoutChangingIt) {
    {
        auto store = SqlitePrefs::open(path_);
        for (char c = 'a'; c <= 'z'; ++c) store->setInt(std::string(1, c), c);
        ASSERT_TRUE(store->flush());
    }
    std::string bytes = readBytes(path_);
    ASSERT_GE(bytes.size(), 100u);
    const size_t pageSize = static_cast<unsigned char>(bytes[16]) << 8 | static_cast<unsigned char>(bytes[17]);
    ASSERT_GE(bytes.size(), 2 * pageSize);
    // The first cell of the table's page (page 2) now points past the end of the page.
    bytes[pageSize + 8] = '\xff';
    bytes[pageSize + 9] = '\xf0';
    writeBytes(path_, bytes);
    expectRefused(path_, "is damaged (");
    EXPECT_EQ(readBytes(path_), bytes);
    EXPECT_FALSE(fs::exists(path_ + "-wal"));

    // A key index that disagrees with its table (the fuzzer's second find): the keys read, but a
    // flush lands where the next open doesn't look. Saves from before the table lost its rowid
    // have such an index.
    fs::remove(path_);
    rawExec(path_, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL); "
                   "INSERT INTO prefs VALUES ('coins', 1);");
    SqlitePrefs::open(path_).reset();
    // Our table's key index swapped with that of an empty table beside it.
    rawExec(path_,
            "CREATE TABLE spare (key TEXT PRIMARY KEY, value INTEGER); "
            "CREATE TEMP TABLE roots AS SELECT name, rootpage FROM sqlite_master WHERE name LIKE 'sqlite_autoindex_%'; "
            "PRAGMA writable_schema=ON; "
            "UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM roots WHERE roots.name = CASE sqlite_master.name "
            "  WHEN 'sqlite_autoindex_prefs_1' THEN 'sqlite_autoindex_spare_1' ELSE 'sqlite_autoindex_prefs_1' END) "
            "WHERE name IN ('sqlite_autoindex_prefs_1', 'sqlite_autoindex_spare_1');");
    const std::string damaged = readBytes(path_);
    expectRefused(path_, "in index sqlite_autoindex_");
    EXPECT_EQ(readBytes(path_), damaged);
}

TEST_F(SqlitePrefsTest, NewSavesAndSavesFromBeforeTheMarkAreMarked) {
    {
        auto store = SqlitePrefs::open(path_);
        store->setInt("coins", 1);
        ASSERT_TRUE(store->flush());
    }
    EXPECT_EQ(applicationIdOf(path_), SqlitePrefs::kApplicationId);
    // Small pages keep every flush's write small; SQLite ignores the size silently once the file
    // has been read, so a change in the order of the open would lose it unseen.
    EXPECT_EQ(pageSizeOf(path_), 512);

    // A save written before saves were marked holds our table alone.
    const std::string old = (dir_ / "old.db").string();
    rawExec(old, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL); "
                 "INSERT INTO prefs VALUES ('coins', 70);");
    ASSERT_EQ(applicationIdOf(old), 0);
    const int oldPageSize = pageSizeOf(old);
    ASSERT_NE(oldPageSize, 512);
    {
        // It keeps its own layout (a rowid table, SQLite's usual pages) and takes flushes all
        // the same: a key it holds changed, and a new one, each on its own.
        auto store = SqlitePrefs::open(old);
        EXPECT_EQ(store->getInt("coins"), 70);
        store->setInt("coins", 71);
        ASSERT_TRUE(store->flush()) << store->lastError();
        store->setInt("gems", 2);
        ASSERT_TRUE(store->flush()) << store->lastError();
    }
    EXPECT_EQ(applicationIdOf(old), SqlitePrefs::kApplicationId);
    EXPECT_EQ(pageSizeOf(old), oldPageSize);
    EXPECT_EQ(SqlitePrefs::open(old)->entries(), (Entries{{"coins", 71}, {"gems", 2}}));

    // Once marked, a table someone added beside ours doesn't make it foreign.
    rawExec(old, "CREATE TABLE notes (t TEXT);");
    EXPECT_EQ(SqlitePrefs::open(old)->getInt("coins"), 71);

    // Table names ignore case in SQLite, so "Prefs" is our table (the fuzzer's third find: its
    // values were not read, and what was flushed into it was never seen again).
    const std::string cased = (dir_ / "cased.db").string();
    rawExec(cased, "PRAGMA application_id=" + std::to_string(SqlitePrefs::kApplicationId) +
                       "; CREATE TABLE Prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL); "
                       "INSERT INTO Prefs VALUES ('coins', 30);");
    {
        auto store = SqlitePrefs::open(cased);
        EXPECT_EQ(store->getInt("coins"), 30);
        store->setInt("gems", 2);
        ASSERT_TRUE(store->flush());
    }
    EXPECT_EQ(SqlitePrefs::open(cased)->entries(), (Entries{{"coins", 30}, {"gems", 2}}));
}

// Values written by hand outside the game still read as 32-bit integers, never refusing the save.
TEST_F(SqlitePrefsTest, OddValuesInTheFileReadSafely) {
    SqlitePrefs::open(path_).reset();
    const struct {
        const char* key;
        const char* sql;  // the value as SQL
        int32_t reads;
    } cases[] = {
        {"above int32", "5000000000", std::numeric_limits<int32_t>::max()},
        {"below int32", "-5000000000", std::numeric_limits<int32_t>::min()},
        {"above int64", "1e300", std::numeric_limits<int32_t>::max()},
        {"real", "3.7", 3},
        {"negative real", "-2.5", -2},
        {"number as text", "'42'", 42},
        {"text", "'abc'", 0},
        {"text after digits", "'12abc'", 12},
        {"blob", "x'0102'", 0},
    };
    for (const auto& c : cases)
        rawExec(path_, std::string("INSERT INTO prefs VALUES ('") + c.key + "', " + c.sql + ");");
    auto store = SqlitePrefs::open(path_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(store->hasKey(c.key));
        EXPECT_EQ(store->getInt(c.key), c.reads);
    }
}

// While the game has the save, it is the game's alone: another program that tries to write to
// it is refused at once, and the game's flushes go on undisturbed, losing nothing.
TEST_F(SqlitePrefsTest, AnotherWriterIsRefusedAtOnceAndTheFlushesGoOn) {
    auto store = SqlitePrefs::open(path_);
    store->setInt("coins", 1);
    ASSERT_TRUE(store->flush());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 0);
    for (const char* sql : {"BEGIN IMMEDIATE", "INSERT INTO prefs VALUES ('gems', 5)", "SELECT * FROM prefs"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr) & 0xff, SQLITE_BUSY);
    }
    store->setInt("coins", 2);
    EXPECT_TRUE(store->flush()) << store->lastError();
    EXPECT_EQ(sqlite3_exec(other, "UPDATE prefs SET value = 9", nullptr, nullptr, nullptr) & 0xff, SQLITE_BUSY);
    store->setInt("level", 3);
    EXPECT_TRUE(store->flush()) << store->lastError();
    sqlite3_close(other);

    store.reset();
    EXPECT_EQ(SqlitePrefs::open(path_)->entries(), (Entries{{"coins", 2}, {"level", 3}}));
}

// A tool that holds the save (a shell reading it, say) makes the game's open fail, saying so,
// rather than leaving the game to find out at its first flush.
TEST_F(SqlitePrefsTest, RefusesASaveAnotherProgramIsUsing) {
    {
        auto store = SqlitePrefs::open(path_);
        store->setInt("coins", 100);
        ASSERT_TRUE(store->flush());
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT count(*) FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string before = readBytes(path_);
    expectRefused(path_, "another program is using it");
    EXPECT_EQ(readBytes(path_), before);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(SqlitePrefs::open(path_)->getInt("coins"), 100);
}

TEST_F(SqlitePrefsTest, RefusesASaveAnotherProcessHasOpen) {
    {
        auto store = SqlitePrefs::open(path_);
        store->setInt("coins", 100);
        ASSERT_TRUE(store->flush());
    }
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        close(done[1]);
        try {
            auto store = SqlitePrefs::open(path_);
            char c = 'r';
            if (write(ready[1], &c, 1) != 1) _exit(3);
            while (read(done[0], &c, 1) > 0) {
            }  // hold the save until the parent closes the pipe
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    close(ready[1]);
    close(done[0]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1) << "child could not open the save";

    const std::string before = readBytes(path_);
    expectRefused(path_, "in use");
    EXPECT_EQ(readBytes(path_), before);

    close(done[1]);
    close(ready[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The lock goes with its holder.
    EXPECT_EQ(SqlitePrefs::open(path_)->getInt("coins"), 100);
}

TEST_F(SqlitePrefsTest, RefusesASecondStoreOnTheSameSave) {
    auto first = SqlitePrefs::open(path_);
    expectRefused(path_, "in use");
    first->setInt("a", 1);
    EXPECT_TRUE(first->flush());  // the refusal didn't disturb the open store
}

TEST_F(SqlitePrefsTest, RefusesPathsItCannotWriteWithThePath) {
    writeBytes(dir_ / "file", "not a directory");
    fs::create_directory(dir_ / "folder");
    const struct {
        const char* name;
        std::string path;
        const char* detail;
    } cases[] = {
        {"missing directory", (dir_ / "missing" / "save.db").string(), "No such file or directory"},
        {"parent is a file", (dir_ / "file" / "save.db").string(), "is not a directory"},
        {"path is a directory", (dir_ / "folder").string(), "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(c.path, c.detail);
    }
    EXPECT_FALSE(fs::exists(dir_ / "missing"));  // never created for the caller
    EXPECT_EQ(readBytes(dir_ / "file"), "not a directory");
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

TEST_F(SqlitePrefsTest, RefusesReadOnlyPlacesWithoutTouchingTheSave) {
    if (geteuid() == 0) GTEST_SKIP() << "root ignores permissions";
    {
        auto store = SqlitePrefs::open(path_);
        store->setInt("coins", 100);
        ASSERT_TRUE(store->flush());
    }
    const std::string before = readBytes(path_);

    fs::permissions(path_, fs::perms::owner_read, fs::perm_options::replace);
    expectRefused(path_, "Permission denied");
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);

    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    expectRefused(path_, "not writable");
    expectRefused((dir_ / "new.db").string(), "not writable");
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::replace);

    EXPECT_EQ(readBytes(path_), before);
    EXPECT_EQ(SqlitePrefs::open(path_)->getInt("coins"), 100);
}

}  // namespace
}  // namespace sp
