/*
 * Keeps each drawing's content in an SQLite table keyed by path, with the file's stamp beside it.
 * The constructor opens the file, deletes and reopens it once when it reports damage, and
 * otherwise falls back to an in-memory database. open() switches to WAL and recreates the table
 * whenever user_version differs from kSchemaVersion. find() reuses one prepared statement and
 * answers only when the stored stamp equals the caller's; store() writes a batch in one immediate
 * transaction. A hard failure later goes through fail(), which closes the database, and both
 * methods then do nothing.
 */
#include "search/content_index.h"

#include <sqlite3.h>

#include <cstdlib>
#include <system_error>

namespace search {

namespace {

// Raise when the stored content changes its meaning; an older file is then emptied.
constexpr int kSchemaVersion = 1;

// Paths are stored as BLOBs of their native bytes, so names that are not valid UTF-8 still key
// exactly.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS drawings("
    " path BLOB PRIMARY KEY, size INTEGER NOT NULL, modified INTEGER NOT NULL,"
    " changed INTEGER NOT NULL, inode INTEGER NOT NULL, has_objects INTEGER NOT NULL,"
    " content BLOB NOT NULL) WITHOUT ROWID;";

// Extended result codes keep the primary code in their low byte, so extended corrupt codes count
// as damage too.
bool damaged(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}
bool busy(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A prepared statement released at the end of its scope.
class Statement {
 public:
  // The prepare result is kept, not thrown; callers check code() before stepping, and a failed
  // prepare leaves stmt_ null, which sqlite3_finalize accepts.
  Statement(sqlite3* db, const char* sql) { code_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  int code() const { return code_; }
  sqlite3_stmt* get() const { return stmt_; }
  void bindBlob(int i, const std::string& bytes) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which store() needs because it binds
    // temporaries from path.string() and serialize().
    sqlite3_bind_blob(stmt_, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  void bindInt(int i, std::int64_t v) { sqlite3_bind_int64(stmt_, i, v); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int code_ = SQLITE_OK;
};

std::string blobAt(sqlite3_stmt* s, int column) {
  const void* p = sqlite3_column_blob(s, column);
  const int n = sqlite3_column_bytes(s, column);
  return p && n > 0 ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

std::filesystem::path ContentIndex::defaultPath() {
  std::filesystem::path cache;
  // XDG_CACHE_HOME counts only when it is absolute; a relative or empty value falls through to
  // HOME.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') cache = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) cache = std::filesystem::path(home) / ".cache";
  else cache = std::filesystem::temp_directory_path();
  return cache / "drawvault" / "search-index.sqlite";
}

ContentIndex::ContentIndex(std::filesystem::path file) : file_(std::move(file)) {
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  OpenResult r = open(file_.string());
  if (r == OpenResult::Damaged) {
    close();
    // The WAL, shared-memory and journal files go too, so that no side file of the old database is
    // left beside the new one.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
      std::filesystem::remove(file_.string() + suffix, ec);
    messages_.push_back("search index " + file_.string() + " was damaged and has been rebuilt");
    r = open(file_.string());
  }
  // Only a second failure reaches here: Busy, Failed, or Damaged again after the rebuild, which
  // gets the generic message.
  if (r == OpenResult::Ok) return;
  close();
  messages_.push_back(r == OpenResult::Busy
                          ? "search index " + file_.string() + " is locked by another program; searching without it"
                          : "search index " + file_.string() + " cannot be used; searching without it");
  inMemory_ = true;
  // sqlite3_open_v2 can leave a handle behind when it fails, hence close(); if even memory fails,
  // db_ stays null and find() and store() return at once.
  if (open(":memory:") != OpenResult::Ok) close();
}

ContentIndex::~ContentIndex() { close(); }

// The cached statement is finalized before the connection, so close_v2 can release the connection
// at once.
void ContentIndex::close() {
  sqlite3_finalize(finder_);
  finder_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

ContentIndex::OpenResult ContentIndex::open(const std::string& name) {
  int code = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (code != SQLITE_OK) return damaged(code) ? OpenResult::Damaged : OpenResult::Failed;
  sqlite3_busy_timeout(db_, 3000);
  auto run = [this](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
  auto classify = [](int c) { return damaged(c) ? OpenResult::Damaged : busy(c) ? OpenResult::Busy : OpenResult::Failed; };
  // A file that is not a database at all shows here, on its first read.
  if ((code = run("PRAGMA journal_mode=WAL;")) != SQLITE_OK) return classify(code);
  if ((code = run("PRAGMA synchronous=NORMAL;")) != SQLITE_OK) return classify(code);
  int version = -1;
  {
    Statement s(db_, "PRAGMA user_version;");
    if (s.code() != SQLITE_OK) return classify(s.code());
    if ((code = sqlite3_step(s.get())) != SQLITE_ROW) return classify(code);
    version = sqlite3_column_int(s.get(), 0);
  }
  // A new file reads user_version 0, so this branch also creates the table the first time; a file
  // of another version loses every entry.
  if (version != kSchemaVersion) {
    // The drop, the create and the version bump run as one transaction, so a crash leaves either
    // the old table or the new one with its version.
    const std::string reset = "BEGIN IMMEDIATE; DROP TABLE IF EXISTS drawings; " + std::string(kSchema) +
                              " PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT;";
    if ((code = run(reset.c_str())) != SQLITE_OK) {
      run("ROLLBACK;");
      return classify(code);
    }
  }
  // Damage inside the pages shows when they are read (a lookup then gives the index up and
  // removes the file, so the next search builds it afresh); checking every page at each
  // opening would cost more than a whole answered search.
  return OpenResult::Ok;
}

// Records the failure, then closes, so db_ stays null and this index answers nothing for the rest
// of its life.
void ContentIndex::fail(const char* what, int code) {
  messages_.push_back(std::string("search index ") + what + ": " + sqlite3_errstr(code) +
                      (damaged(code) ? " (it will be rebuilt next time)" : ""));
  close();
  if (damaged(code)) {
    // Make the next opening rebuild it: the damage may lie where opening does not look.
    std::error_code ec;
    std::filesystem::remove(file_, ec);
    std::filesystem::remove(file_.string() + "-wal", ec);
    std::filesystem::remove(file_.string() + "-shm", ec);
  }
}

std::optional<DrawingContent> ContentIndex::find(const std::filesystem::path& path, const FileStamp& stamp,
                                                 bool needObjects) {
  if (!db_) return std::nullopt;
  // Prepared on first use and kept until close(); a prepare failure gives the index up.
  if (!finder_) {
    const int code = sqlite3_prepare_v2(
        db_, "SELECT size, modified, changed, inode, has_objects, content FROM drawings WHERE path = ?1;", -1,
        &finder_, nullptr);
    if (code != SQLITE_OK) {
      fail("cannot be read", code);
      return std::nullopt;
    }
  }
  sqlite3_stmt* s = finder_;
  sqlite3_reset(s);
  const std::string key = path.string();
  sqlite3_bind_blob(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const int code = sqlite3_step(s);
  if (code == SQLITE_DONE) return std::nullopt;
  if (code != SQLITE_ROW) {
    sqlite3_reset(s);
    // A busy read is a plain miss for this file only; any other error gives the index up.
    if (!busy(code)) fail("cannot be read", code);
    return std::nullopt;
  }
  const FileStamp stored{sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int64(s, 2),
                         static_cast<std::uint64_t>(sqlite3_column_int64(s, 3))};
  std::optional<DrawingContent> found;
  // A stamp mismatch is a miss, and so is a summary-only entry when page 1 needs objects; bytes
  // that fail to decode also give nullopt.
  if (stored == stamp && (!needObjects || sqlite3_column_int(s, 4) != 0))
    found = DrawingContent::deserialize(blobAt(s, 5));
  // Ends the read so that the log can be checkpointed.
  sqlite3_reset(s);
  return found;
}

void ContentIndex::store(const std::vector<Entry>& entries) {
  if (!db_ || entries.empty() || writesSkipped_) return;
  // IMMEDIATE takes the write lock at once, so a busy file is found here, before any row is
  // written.
  int code = sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) {
    if (!busy(code)) {
      fail("cannot be written", code);
    } else {
      // Waiting again for every folder would make the search crawl: read the rest afresh.
      writesSkipped_ = true;
      messages_.push_back("search index " + file_.string() + " is busy in another program; this search's readings are not kept");
    }
    return;
  }
  {
    Statement s(db_,
                "INSERT OR REPLACE INTO drawings(path, size, modified, changed, inode, has_objects, content)"
                " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7);");
    code = s.code();
    // The loop stops at the first failed step, and the whole batch is then rolled back below.
    for (const Entry& e : entries) {
      if (code != SQLITE_OK) break;
      sqlite3_reset(s.get());
      s.bindBlob(1, e.path.string());
      s.bindInt(2, e.stamp.size);
      s.bindInt(3, e.stamp.modifiedNs);
      s.bindInt(4, e.stamp.changedNs);
      s.bindInt(5, static_cast<std::int64_t>(e.stamp.inode));
      s.bindInt(6, e.hasObjects ? 1 : 0);
      s.bindBlob(7, e.content.serialize());
      code = sqlite3_step(s.get());
      // DONE is success for an INSERT; mapping it to OK lets one check cover prepare, steps and
      // commit.
      if (code == SQLITE_DONE) code = SQLITE_OK;
    }
  }
  if (code == SQLITE_OK) code = sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) {
    sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
    if (!busy(code)) fail("cannot be written", code);
    else writesSkipped_ = true;
  }
}

}  // namespace search
