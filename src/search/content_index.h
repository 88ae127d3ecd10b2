#pragma once
// ContentIndex: what the search read from drawings (summary fields, and the texts and table
// names of page 1), kept in an SQLite database so that a repeated search reads only new or
// changed drawings. Entries are keyed by path and stamped with the file's size, times and
// inode; an entry whose stamp differs from the file's is never answered, so a changed file
// is read again and a removed one is never listed (the walk only asks for files it finds).
//
// The database lives under the user's cache folder unless a path is given. Writes go in
// transactions on a write-ahead log, so a process killed mid-update leaves the last complete
// state. A damaged file is deleted and built afresh; a file locked by another program, or
// one that cannot be created, leaves the search working without it in memory. Both add a
// message. A failure later on never stops a search: the index then answers nothing, and
// damage found then removes the file so that the next search rebuilds it.
//
// One thread uses an index at a time.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "search/drawing_content.h"
#include "search/file_stamp.h"

struct sqlite3;
struct sqlite3_stmt;

namespace search {

class ContentIndex {
 public:
  // $XDG_CACHE_HOME (or ~/.cache) / drawvault / search-index.sqlite.
  static std::filesystem::path defaultPath();

  explicit ContentIndex(std::filesystem::path file = defaultPath());
  ~ContentIndex();
  ContentIndex(const ContentIndex&) = delete;
  ContentIndex& operator=(const ContentIndex&) = delete;

  // The entry of `path` when its stamp is `stamp` and it holds what `needObjects` asks for
  // (page 1 needs the objects, page 0 only the summary).
  std::optional<DrawingContent> find(const std::filesystem::path& path, const FileStamp& stamp, bool needObjects);

  struct Entry {
    std::filesystem::path path;
    FileStamp stamp;
    DrawingContent content;
    bool hasObjects = false;
  };
  // Stores the entries in one transaction (replacing older ones of the same paths).
  void store(const std::vector<Entry>& entries);

  // Messages about the index file (damaged and rebuilt, locked, failed), in order.
  const std::vector<std::string>& messages() const { return messages_; }
  const std::filesystem::path& file() const { return file_; }
  // Whether answers come from the file (false: in memory, or given up).
  bool persistent() const { return db_ != nullptr && !inMemory_; }

 private:
  enum class OpenResult { Ok, Damaged, Busy, Failed };
  OpenResult open(const std::string& name);
  void close();
  void fail(const char* what, int code);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* finder_ = nullptr;  // prepared once: a search asks for every file
  bool inMemory_ = false;
  bool writesSkipped_ = false;  // another program kept the file busy: this run only reads it
  std::vector<std::string> messages_;
};

}  // namespace search
