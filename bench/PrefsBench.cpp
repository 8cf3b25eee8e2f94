// A typical save (three keys, one flush) through SqlitePrefs, beside the same work done with
// SQLite directly: same pragmas, prepared upsert x3 inside a prepared BEGIN IMMEDIATE/COMMIT.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/SqlitePrefs.h"

namespace {

namespace fs = std::filesystem;

// Both benchmarks write these same three keys in every iteration, so one iteration is three writes
// and one commit on either side.
const char* const kKeys[3] = {"coins", "station_2_price", "upgrade_speed"};

// A fresh directory per run, removed afterwards, so both sides start from an empty file.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place with a unique suffix, so it needs the
        // mutable buffer of a local string, and the real path is known only after the call.
        std::string tmpl = (fs::temp_directory_path() / "prefsbench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        path_ = tmpl;
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

void BM_SqlitePrefs_Set3Flush(benchmark::State& state) {
    TempDir dir;
    // Declared after dir, so it is destroyed first: the store is gone before TempDir removes the
    // directory under it.
    auto store = sp::SqlitePrefs::open(dir.file("save.db"));
    int32_t i = 0;
    for (auto _ : state) {
        ++i;  // new values each time, so every key really is written
        for (const char* key : kKeys) store->setInt(key, i);
        if (!store->flush()) {
            state.SkipWithError(store->lastError().c_str());
            break;
        }
    }
}
BENCHMARK(BM_SqlitePrefs_Set3Flush);

void BM_RawSqlite_Set3Flush(benchmark::State& state) {
    TempDir dir;
    const std::string path = dir.file("raw.db");
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        state.SkipWithError("open failed");
        return;
    }
    // In WAL mode with synchronous=NORMAL a commit appends to the log without syncing it to disk
    // each time, so the loop mostly measures SQLite's own work and not the drive's flush.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                 "value INTEGER NOT NULL)",
                 nullptr, nullptr, nullptr);
    // Prepared once, outside the timed loop, so parsing the SQL is not part of the figure.
    sqlite3_stmt *begin = nullptr, *commit = nullptr, *upsert = nullptr;
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    // The first iteration inserts the three rows; later ones hit the primary key and take the
    // update branch, so the table stays at three rows.
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                       "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       -1, &upsert, nullptr);
    int32_t i = 0;
    for (auto _ : state) {
        ++i;
        sqlite3_step(begin);
        sqlite3_reset(begin);
        for (const char* key : kKeys) {
            // SQLITE_STATIC lets SQLite keep the pointer without copying, which holds because the
            // keys are string literals.
            sqlite3_bind_text(upsert, 1, key, -1, SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, i);
            if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("upsert failed");
            // Needed before the next key: binding to a statement that has been stepped but not
            // reset fails with SQLITE_MISUSE.
            sqlite3_reset(upsert);
        }
        if (sqlite3_step(commit) != SQLITE_DONE) state.SkipWithError("commit failed");
        sqlite3_reset(commit);
    }
    // Statements go before the connection, since sqlite3_close refuses with SQLITE_BUSY while any
    // is left.
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqlite_Set3Flush);

}  // namespace
