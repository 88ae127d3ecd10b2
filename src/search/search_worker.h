#pragma once
// SearchWorker: runs one search at a time on a thread of its own. The stop event (manual
// reset, not set at first) is the only request to the running search; the done event
// (manual reset, set at first) tells whether a search is alive, without waiting. The
// destructor stops a running search and waits for it.
//
// start, stop and idle may be called from any one owning thread; the listener and the
// finished callback are called on the worker thread.

#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "os/manual_reset_event.h"
#include "search/search_engine.h"

namespace search {

class SearchWorker {
 public:
  using Finished = std::function<void(const SearchStats&, const std::vector<std::string>& indexMessages)>;

  SearchWorker() = default;
  ~SearchWorker();
  SearchWorker(const SearchWorker&) = delete;
  SearchWorker& operator=(const SearchWorker&) = delete;

  // Starts the search; false while another runs. With `indexFile` the content index there
  // serves it (opened on the worker thread). `listener` must outlive the search.
  bool start(SearchCriteria criteria, SearchListener& listener, std::optional<std::filesystem::path> indexFile,
             Finished finished = {});
  // Asks a running search to stop; it ends at its next check.
  void stop() { stop_.set(); }
  bool idle() const { return done_.isSet(); }
  const os::ManualResetEvent& doneEvent() const { return done_; }
  // Waits until no search runs.
  void wait();

 private:
  os::ManualResetEvent stop_{false};
  os::ManualResetEvent done_{true};
  std::thread thread_;
};

}  // namespace search
