/*
 * Walks the location folders. run normalizes each location and calls searchFolder, which lists the
 * entries, hands name-matching files to testFiles, then optionally opens each ZIP with
 * searchPackage and recurses into sub-folders. testFiles answers what it can from the content
 * index, reads the rest in parallel, stores the fresh reads, then tests and reports in list order.
 * Package members are copied into a temporary folder, tested one by one in testMember and deleted
 * again. A false return means the walk must end and is passed up to run; stats_, password_,
 * skipPassword_ and visited_ are reset by each run.
 */
#include "search/search_engine.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include "packages/my_zip_archive.h"
#include "packages/package_services.h"
#include "packages/zip_wildcard.h"
#include "search/content_reader.h"
#include "search/page_tests.h"

namespace search {

namespace fs = std::filesystem;

namespace {

// A package member larger than this is not taken out to be searched.
constexpr std::size_t kMaxMemberBytes = 256u * 1024 * 1024;

// The folder's entries sorted by name (the order the original platform's listing gave).
struct FolderListing {
  // Entries that are neither folders nor regular files are left out of both lists.
  std::vector<fs::path> files, folders;
};

FolderListing listFolder(const fs::path& folder) {
  FolderListing out;
  std::error_code ec;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  // On a listing error the loop ends and keeps what was gathered so far, so an unreadable folder
  // gives an empty listing. An entry whose type cannot be read is skipped.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeEc;
    if (it->is_directory(typeEc)) out.folders.push_back(it->path());
    else if (it->is_regular_file(typeEc)) out.files.push_back(it->path());
  }
  // Sorting by path makes files and folders come in the same order on every run, whatever order
  // the file system lists them in.
  std::sort(out.files.begin(), out.files.end());
  std::sort(out.folders.begin(), out.folders.end());
  return out;
}

// A private folder for the copies of package members, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "dvsearch-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place and creates the folder. On failure path_ stays empty,
    // and searchPackage then passes over every package.
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; anything that cannot be removed
    // is left behind.
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Runs fn(i) for i in [0, n) on `threads` threads; stops handing out work once `stop` is set.
template <typename Fn>
void parallelFor(std::size_t n, unsigned threads, const os::ManualResetEvent& stop, Fn fn) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // fetch_add hands each index out exactly once. After stop is set no new index is taken, but
    // calls already running finish.
    for (std::size_t i; !stop.isSet() && (i = next.fetch_add(1)) < n;) fn(i);
  };
  // There are never more workers than items. With zero or one item, or one thread, the work runs
  // on the caller alone and no thread is started.
  const unsigned count = static_cast<unsigned>(std::min<std::size_t>(threads, n));
  if (count <= 1) {
    work();
    return;
  }
  std::vector<std::thread> pool;
  // The calling thread is one of the count workers, so only count - 1 threads are started.
  for (unsigned t = 1; t < count; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
}

// Trailing slashes are dropped except for a lone "/", so "/data/" is shown and reported as
// "/data".
std::string folderText(const fs::path& p) {
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

// matcher_ reads criteria_, which is declared before it and so already holds the moved-in
// criteria. A threads value of 0 becomes hardware_concurrency, or 1 where that reports 0.
SearchEngine::SearchEngine(SearchCriteria criteria, SearchListener& listener, ContentIndex* index,
                           DriveRootTest isDriveRoot, unsigned threads)
    : criteria_(std::move(criteria)),
      listener_(listener),
      index_(index),
      isDriveRoot_(std::move(isDriveRoot)),
      threads_(threads ? threads : std::max(1u, std::thread::hardware_concurrency())),
      matcher_(criteria_.caseSensitive, criteria_.wholeWords) {}

// All per-run state is reset here, so one engine can run more than once.
SearchStats SearchEngine::run(const os::ManualResetEvent& stop) {
  stop_ = &stop;
  stats_ = {};
  password_ = criteria_.password;
  skipPassword_ = criteria_.skipPassword;
  visited_.clear();
  // When the active page searches by name only, the words are dropped for the rest of the run.
  if (!criteria_.byContent()) criteria_.words.clear();
  // The TempFolder is owned by this call and removed when run returns. tempFolder_ only borrows
  // its path and is cleared before the return.
  std::optional<TempFolder> temp;
  if (criteria_.explorePackages) {
    temp.emplace();
    tempFolder_ = temp->path();
  }
  for (const fs::path& location : criteria_.locations) {
    std::error_code ec;
    // Each location is made absolute and normalized, for example "/data/./x/" becomes "/data/x",
    // so the recycle-bin and stat tests see a single spelling.
    const fs::path folder(folderText(fs::absolute(location, ec).lexically_normal()));
    if (isRecycleBin(folder, isDriveRoot_)) continue;
    // The hit limit is checked only between locations, not inside one location's walk.
    if (stopped() || stats_.hits >= kMaxRows) break;
    // A false from searchFolder means the walk was stopped or a batch was not read, so the
    // remaining locations are skipped.
    if (!searchFolder(folder)) break;
  }
  stats_.stopped = stopped();
  tempFolder_.clear();
  return stats_;
}

bool SearchEngine::searchFolder(const fs::path& folder) {
  // Sub-folders pass through here too, so a recycle bin met during recursion is also skipped.
  if (isRecycleBin(folder, isDriveRoot_)) return true;
  struct stat st {};
  // Recording (device, inode) pairs stops loops through symlinks and keeps a folder reached twice
  // from overlapping locations from being searched twice. A folder that stat cannot read is still
  // searched.
  if (::stat(folder.c_str(), &st) == 0 && !visited_.insert({st.st_dev, st.st_ino}).second) return true;
  listener_.searching(folderText(folder));
  const FolderListing listing = listFolder(folder);
  const std::string pattern = criteria_.effectivePattern();
  std::vector<fs::path> matching;
  // Only files whose names match the pattern are tested; the package pass below looks at every
  // file.
  for (const fs::path& f : listing.files)
    if (wildcardMatch(pattern, f.filename().string())) matching.push_back(f);
  if (!testFiles(matching)) return false;
  if (criteria_.explorePackages)
    for (const fs::path& f : listing.files) {
      // Packages are chosen by "*.zip" regardless of the name pattern, so with "*.dwg" a
      // "plans.zip" is still opened.
      if (!wildcardMatch("*.zip", f.filename().string())) continue;
      if (stopped()) return false;
      listener_.searching(f.string());
      if (!searchPackage(f)) return false;
    }
  // A folder's files and packages come before its sub-folders, giving a depth-first walk in name
  // order.
  if (criteria_.recursive)
    for (const fs::path& sub : listing.folders) {
      if (stopped()) return false;
      if (!searchFolder(sub)) return false;
    }
  return true;
}

// A name-only search accepts every drawing. Otherwise page 0 tests the summary and page 1 tests
// the objects.
bool SearchEngine::matches(const DrawingContent& content) const {
  if (!criteria_.byContent()) return true;
  if (criteria_.page == Page::Properties)
    return propertiesMatch(content.summary, criteria_.words, criteria_.fieldMask, matcher_);
  return objectsMatch(content, criteria_.words, criteria_.objectMask, criteria_.extraInfo, matcher_);
}

void SearchEngine::report(SearchHit hit) {
  ++stats_.hits;
  listener_.hitFound(hit);
}

// The index is consulted first, then the misses are read in parallel and stored. Testing and
// reporting then run serially, so listener calls stay on this thread and in name order.
bool SearchEngine::testFiles(const std::vector<fs::path>& files) {
  if (files.empty()) return true;
  // Page 1 needs the drawing's objects; a search by name or by properties only its summary.
  const bool needObjects = criteria_.page == Page::Objects && criteria_.byContent();
  std::vector<std::optional<DrawingContent>> contents(files.size());
  std::vector<std::optional<FileStamp>> stamps(files.size());
  std::vector<std::size_t> toRead;
  for (std::size_t i = 0; i < files.size(); ++i) {
    stamps[i] = FileStamp::of(files[i]);
    // A file whose stamp cannot be taken is never looked up in the index and is always read.
    if (index_ && stamps[i]) contents[i] = index_->find(files[i], *stamps[i], needObjects);
    if (contents[i]) ++stats_.indexAnswers;
    else toRead.push_back(i);
  }
  std::atomic<std::size_t> read{0};
  // Each call writes only its own contents slot, so no locking is needed. stats_ is updated only
  // after the threads have joined.
  parallelFor(toRead.size(), threads_, *stop_, [&](std::size_t k) {
    const std::size_t i = toRead[k];
    if (needObjects) {
      contents[i] = readDrawingContent(files[i]);
    } else {
      DrawingContent c;
      c.summary = readSummaryFields(files[i]);
      contents[i] = std::move(c);
    }
    // read counts only completed reads, so a stopped run adds just the files actually read.
    read.fetch_add(1);
  });
  (needObjects ? stats_.drawingsRead : stats_.summariesRead) += read.load();
  if (index_) {
    std::vector<ContentIndex::Entry> entries;
    for (std::size_t i : toRead) {
      // A file that changed while it was read is stored under its old stamp: never answered.
      if (contents[i] && stamps[i]) entries.push_back({files[i], *stamps[i], *contents[i], needObjects});
    }
    index_->store(entries);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    // A slot that is still empty means parallelFor stopped before reading it. Files earlier in the
    // list have already been tested and reported.
    if (!contents[i]) return false;  // not read: stopped
    ++stats_.filesTested;
    if (!matches(*contents[i])) continue;
    report({files[i].filename().string(), folderText(files[i].parent_path()), contents[i]->summary,
            files[i].string(), false});
  }
  return !stopped();
}

bool SearchEngine::searchPackage(const fs::path& archivePath) {
  CMyZipArchive archive;
  try {
    // A package that fails to open, or throws while opening, is skipped and the walk goes on.
    if (!archive.Open(archivePath, CMyZipArchive::zipOpenReadOnly)) return true;
  } catch (const CZipException&) {
    return true;
  }
  // Without the temporary folder no member can be copied out, so the package is passed over.
  if (tempFolder_.empty()) return true;
  const std::string pattern = criteria_.effectivePattern();
  for (int i = 0; i < archive.GetCount(); ++i) {
    if (stopped()) return false;
    const CZipFileHeader* header = archive.header(i);
    if (!header || archive.IsFileDirectory(i)) continue;
    const std::string& name = header->name;
    // Entry names use "\" as the separator. "docs\a.dwg" gives the base "a.dwg" and the folder
    // part "docs"; a top-level entry has an empty folder part.
    const std::size_t slash = name.rfind('\\');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::string folderPart = slash == std::string::npos ? std::string() : name.substr(0, slash);
    if (base.empty() || !wildcardMatch(pattern, base)) continue;
    const bool encrypted = header->isEncrypted();
    if (encrypted) {
      // skipPassword_ starts from the criteria and can be switched on by the user during the run.
      // From then on it holds for every later entry and package.
      if (skipPassword_) continue;
      bool opened = false;
      try {
        // The kept password is tried first, then each one the user types, until TestFile passes or
        // the user cancels. A password that works stays in password_ for later entries and
        // packages.
        for (;;) {
          archive.SetPassword(password_);
          if (archive.TestFile(i)) {
            opened = true;
            break;
          }
          std::optional<std::string> typed = listener_.askPassword(archivePath.string());
          if (!typed) {
            if (listener_.askSkipPasswords()) skipPassword_ = true;
            break;
          }
          password_ = std::move(*typed);
        }
      } catch (const CZipException&) {
        // Any ZIP error during the password test drops the rest of this package, but the walk goes
        // on.
        archive.Close(true);
        return true;
      }
      if (!opened) continue;
    }
    // Unencrypted members are read with an empty password.
    const std::string password = encrypted ? password_ : std::string();
    // Members that readMember does not return, such as those over kMaxMemberBytes, are skipped.
    const std::optional<std::string> bytes = pkg::readMember(archive, i, password, kMaxMemberBytes);
    if (!bytes) continue;
    // The copy is named by the base name only, so members with the same base name in different
    // folders reuse one path in turn.
    const fs::path copy = tempFolder_ / base;
    {
      std::ofstream out(copy, std::ios::binary | std::ios::trunc);
      out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
      // The inner scope closes the stream before testing. A failed write skips the member, and its
      // partial copy stays until the temporary folder is removed.
      if (!out) continue;
    }
    // For "/x/p.zip" and the entry "docs\a.dwg", data is "/x/p.zip>docs\a.dwg" and the location is
    // "/x/p.zip\docs". For an encrypted entry, "|" and the password are appended to data.
    std::string data = archivePath.string() + ">" + name;
    if (encrypted) data += "|" + password;
    testMember(copy, base, archivePath.string() + "\\" + folderPart, data);
    std::error_code ec;
    fs::remove(copy, ec);
  }
  return !stopped();
}

void SearchEngine::testMember(const fs::path& copy, const std::string& fileName, const std::string& location,
                              const std::string& data) {
  // The read rule is the same as in testFiles, but members are read on this thread and never
  // looked up in or stored to the index.
  const bool needObjects = criteria_.page == Page::Objects && criteria_.byContent();
  DrawingContent content;
  if (needObjects) {
    content = readDrawingContent(copy);
    ++stats_.drawingsRead;
  } else {
    content.summary = readSummaryFields(copy);
    ++stats_.summariesRead;
  }
  ++stats_.filesTested;
  if (matches(content)) report({fileName, location, content.summary, data, true});
}

}  // namespace search
