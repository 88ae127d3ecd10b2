/*
 * Builds and updates DrawingItem records from a folder's files, using POSIX directory calls and
 * silent DrawingFileReader instances. listFolder collects the matching names and sorts them. It
 * then opens each file through the folder's descriptor, so size, time and drawing details come
 * from one open, and it falls back to fstatat for other files. applyDrawingDetails is the shared
 * step that copies the version and header data and lets the record's block name replace the
 * file-name default. The header rewrites go through rewriteRecord: it opens the file for writing,
 * lets a callback build the new record bytes, and hands them to writeHeaderData.
 */
#include "drawing/drawing_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <strings.h>

#include <cstring>
#include <functional>
#include <optional>

#include "drawing/block_header_record.h"

namespace dwg {

namespace {

// Only the text after the last dot is dropped: "plan.v2.dwg" gives "plan.v2", and a name with no
// dot is kept whole.
std::string withoutLastExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// Case-insensitive first, so "b.dwg" sorts between "A.dwg" and "C.dwg" as in a file
// manager; byte order breaks ties so the order is total.
bool nameLess(const std::string& a, const std::string& b) {
  const int folded = ::strcasecmp(a.c_str(), b.c_str());
  return folded != 0 ? folded < 0 : a < b;
}

// Closes the opendir handle on scope exit, so every return from listFolder releases it; get() is
// null when opening failed.
class DirHandle {
 public:
  explicit DirHandle(const std::filesystem::path& path)
      : dir_(::opendir(path.c_str())) {}
  ~DirHandle() {
    if (dir_ != nullptr) ::closedir(dir_);
  }
  DirHandle(const DirHandle&) = delete;
  DirHandle& operator=(const DirHandle&) = delete;
  DIR* get() const { return dir_; }

 private:
  DIR* dir_;
};

// With FNM_CASEFOLD, "*.dwg" matches "PLAN.DWG"; an empty pattern list matches nothing.
bool matchesAny(const std::vector<std::string>& patterns, const char* name) {
  for (const std::string& p : patterns)
    if (::fnmatch(p.c_str(), name, FNM_CASEFOLD) == 0) return true;
  return false;
}

std::vector<std::string> splitPatterns(std::string_view pattern) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Using <= takes the piece after the last ';'. Empty pieces are dropped, so "*.dwg;;*.dxf" gives
  // two patterns and an empty pattern gives none.
  while (start <= pattern.size()) {
    const std::size_t end = std::min(pattern.find(';', start), pattern.size());
    if (end > start) out.emplace_back(pattern.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

void applyDrawingDetails(DrawingFileReader& reader, DrawingItem& item) {
  item.version = reader.versionNumber();
  // A version of 0 leaves headerData and the name as they were.
  if (item.version == 0) return;
  item.headerData = reader.readHeaderData();
  BlockHeaderRecord record;
  record.setRaw(item.headerData);
  const std::string name = record.blockName();
  // An empty block name keeps the name already set, which listFolder takes from the file name.
  if (!name.empty()) item.setBlockName(name);
}

std::size_t listFolder(const std::filesystem::path& folder, std::vector<DrawingItem>& items,
                       const ListOptions& options) {
  if (folder.empty()) return 0;
  DirHandle dir(folder);
  if (dir.get() == nullptr) return 0;
  // Each openAt and fstatat resolves names against this one opened folder.
  const int dirFd = ::dirfd(dir.get());

  const std::vector<std::string> patterns = splitPatterns(options.pattern);
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const char* name = entry->d_name;
    // Entries of unknown type or symbolic links pass this test and are sorted out by the open or
    // stat below.
    if (entry->d_type == DT_DIR) continue;  // also "." and ".."
    if (name[0] == '.' && !options.includeHidden) continue;
    if (!matchesAny(patterns, name)) continue;
    names.emplace_back(name);
  }
  // Names are sorted before opening so the sequence numbers follow name order.
  std::sort(names.begin(), names.end(), nameLess);

  // One open per file gives its size and time and then its details; a file that cannot be
  // opened still gets its record from the folder entry. A folder scan shows nothing: one bad
  // file must not stop it with a message box.
  DrawingFileReader reader(DrawingMessages::silent());
  const std::size_t first = items.size();
  for (const std::string& name : names) {
    DrawingItem item;
    const std::int16_t version = reader.openAt(dirFd, name.c_str(), OpenMode::ReadShared);
    // Version 0 with openError 0 means the file opened but is not a drawing. The reader has
    // already closed it, so its size and time come from fstatat.
    if (version != 0 || reader.openError() == 0) {
      // Opened: a drawing (still open) or another regular file (closed again).
      struct stat st {};
      if (version == 0 && ::fstatat(dirFd, name.c_str(), &st, 0) != 0) continue;
      // Sizes of 4 GiB or more are cut to 32 bits by this cast.
      item.fileSize = static_cast<std::uint32_t>(version != 0 ? reader.size() : static_cast<std::uint64_t>(st.st_size));
      item.modifiedTime = version != 0 ? reader.modifiedTime() : st.st_mtim.tv_sec;
    } else {
      // Follows links, as opening would; folders reached through links are skipped.
      struct stat st {};
      // A file that failed to open still gets a record when stat shows it is a regular file.
      if (::fstatat(dirFd, name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
      item.fileSize = static_cast<std::uint32_t>(st.st_size);
      item.modifiedTime = st.st_mtim.tv_sec;
    }
    // Numbering continues after the records already in the list: with 3 existing items, the first
    // new one is 4.
    item.sequence = static_cast<std::uint16_t>(items.size() + 1);
    // The file-name default is set first so applyDrawingDetails can replace it with the record's
    // block name.
    item.setBlockName(withoutLastExtension(name));
    item.fileName = name;
    if (version != 0) {
      applyDrawingDetails(reader, item);
      reader.close();
    }
    items.push_back(std::move(item));
  }
  // Counts only the records added by this call.
  return items.size() - first;
}

bool refreshRecord(DrawingItem& item, const std::filesystem::path& path) {
  // The last component after either separator, as the original platform split paths.
  const std::string full = path.string();
  // Both separators are searched, so "C:\dir\a.dwg" gives "a.dwg" on any platform.
  const std::size_t slash = full.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
  FileSource file;
  // Nothing in item changes when this open fails.
  if (!file.open(path, OpenMode::ReadShared)) return false;
  item.setBlockName(withoutLastExtension(name));
  item.fileName = name;
  item.fileSize = static_cast<std::uint32_t>(file.size());
  item.modifiedTime = file.modifiedTime();
  // Size and time come from this first open even when the file turns out not to be a drawing.
  file.close();
  // These are cleared first so a file that is no longer a drawing does not keep its old details.
  item.headerData.clear();
  item.version = 0;
  DrawingFileReader reader(DrawingMessages::silent());
  if (reader.open(path, OpenMode::ReadShared) != 0) applyDrawingDetails(reader, item);
  return true;
}

bool loadRecordDetails(const std::filesystem::path& path, DrawingItem& item) {
  DrawingFileReader reader(DrawingMessages::silent());
  const std::int16_t version = reader.open(path, OpenMode::ReadShared);
  // False only for a failed open; a readable file that is not a drawing clears the details and
  // answers true.
  if (version == 0 && reader.openError() != 0) return false;
  item.headerData.clear();
  item.version = 0;
  if (version != 0) applyDrawingDetails(reader, item);
  return true;
}

namespace {

// A file that cannot be opened gives Failed, and a file that is not a drawing gives NotSupported.
// A callback that returns nullopt refuses the change, which also maps to NotSupported.
HeaderWriteStatus rewriteRecord(const std::filesystem::path& path, bool keepFileTimes,
                                const std::function<std::optional<std::string>(BlockHeaderRecord&)>& change) {
  DrawingFileReader reader(DrawingMessages::silent());
  if (reader.open(path, OpenMode::ReadWrite) == 0)
    return reader.openError() != 0 ? HeaderWriteStatus::Failed : HeaderWriteStatus::NotSupported;
  BlockHeaderRecord record;
  record.setRaw(reader.readHeaderData());
  const std::optional<std::string> bytes = change(record);
  if (!bytes) return HeaderWriteStatus::NotSupported;
  return reader.writeHeaderData(*bytes, keepFileTimes);
}

}  // namespace

HeaderWriteStatus clearDesignSummary(const std::filesystem::path& path, bool keepFileTimes) {
  return rewriteRecord(path, keepFileTimes, [](BlockHeaderRecord& record) -> std::optional<std::string> {
    record.rebuild(std::nullopt, std::nullopt, std::nullopt);
    // The name alone: the write fills the rest of the entry with zero bytes.
    return record.blockNameBytes();
  });
}

std::string dxfFileNameFor(std::string_view fileName, std::string_view name) {
  // Only the last four characters are compared, ignoring case: "part.DXF" with the name "frame"
  // gives "frame.DXF".
  if (fileName.size() < 4 || ::strcasecmp(std::string(fileName.substr(fileName.size() - 4)).c_str(), ".dxf") != 0)
    return {};
  return std::string(name) + std::string(fileName.substr(fileName.size() - 4));
}

HeaderWriteStatus renameBlock(const std::filesystem::path& path, std::string_view name, bool keepFileTimes) {
  return rewriteRecord(path, keepFileTimes, [name](BlockHeaderRecord& record) -> std::optional<std::string> {
    // When rename refuses the name, nullopt is returned and nothing is written.
    if (!record.rename(name)) return std::nullopt;
    return record.raw();
  });
}

}  // namespace dwg
