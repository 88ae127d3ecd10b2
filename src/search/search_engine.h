#pragma once
// SearchEngine: one run of the advanced search. It walks the location folders in order
// (their sub-folders and ZIP packages on request), tests every file whose name matches the
// pattern by the active criteria page, and reports hits through the listener.
//
// A recycle bin is skipped; before each location folder the run stops when the stop event
// is set or kMaxRows hits were found; the stop event is also checked before every file,
// package and sub-folder. Drawings are read on all cores (one helper per core for those of
// other programs); what was read goes into the content index when one is given, and a later
// run takes unchanged drawings from there. Package members are read from a temporary copy
// and never indexed.
//
// Runs on the calling thread; the listener is called on it. Not copyable.

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "os/manual_reset_event.h"
#include "search/content_index.h"
#include "search/recycle_bin.h"
#include "search/search_criteria.h"
#include "search/search_listener.h"
#include "search/word_matcher.h"

namespace search {

inline constexpr std::size_t kMaxRows = 999;

struct SearchStats {
  std::size_t hits = 0;
  std::size_t filesTested = 0;       // files whose name matched, packages' members included
  std::size_t drawingsRead = 0;      // read into a host database (page 1)
  std::size_t summariesRead = 0;     // summaries scanned without the host
  std::size_t indexAnswers = 0;      // files answered from the index
  bool stopped = false;              // by the stop event
};

class SearchEngine {
 public:
  // `index` may be null (everything is read afresh); `threads` 0 means one per core.
  SearchEngine(SearchCriteria criteria, SearchListener& listener, ContentIndex* index = nullptr,
               DriveRootTest isDriveRoot = {}, unsigned threads = 0);
  SearchEngine(const SearchEngine&) = delete;
  SearchEngine& operator=(const SearchEngine&) = delete;

  SearchStats run(const os::ManualResetEvent& stop);

 private:
  bool stopped() const { return stop_->isSet(); }
  bool searchFolder(const std::filesystem::path& folder);
  bool testFiles(const std::vector<std::filesystem::path>& files);
  bool searchPackage(const std::filesystem::path& archive);
  void testMember(const std::filesystem::path& copy, const std::string& fileName, const std::string& location,
                  const std::string& data);
  bool matches(const DrawingContent& content) const;
  void report(SearchHit hit);

  SearchCriteria criteria_;
  SearchListener& listener_;
  ContentIndex* index_;
  DriveRootTest isDriveRoot_;
  unsigned threads_;
  WordMatcher matcher_;
  const os::ManualResetEvent* stop_ = nullptr;
  std::string password_;  // of encrypted entries, kept from package to package
  bool skipPassword_ = true;
  std::set<std::pair<std::uint64_t, std::uint64_t>> visited_;  // folders seen (device, inode)
  std::filesystem::path tempFolder_;
  SearchStats stats_;
};

}  // namespace search
