/*
 * Runs one SearchEngine on a worker thread and opens the content index there. The stop and done
 * events coordinate with the owning thread, and start joins a finished thread before thread_ is
 * reused.
 */
#include "search/search_worker.h"

#include <memory>

namespace search {

SearchWorker::~SearchWorker() {
  // Stop is set before joining, so a running search ends at its next check instead of running to
  // completion.
  stop_.set();
  wait();
}

void SearchWorker::wait() {
  if (thread_.joinable()) thread_.join();
}

bool SearchWorker::start(SearchCriteria criteria, SearchListener& listener,
                         std::optional<std::filesystem::path> indexFile, Finished finished) {
  // A reset done_ means a search is still alive. A finished thread may have set done_ without
  // having returned yet, so wait joins it before thread_ is replaced.
  if (!done_.isSet()) return false;
  wait();
  stop_.reset();
  // Reset here, not on the thread, so that a caller asking right after start sees it running.
  done_.reset();
  thread_ = std::thread([this, criteria = std::move(criteria), &listener, indexFile = std::move(indexFile),
                         finished = std::move(finished)]() mutable {
    std::unique_ptr<ContentIndex> index;
    if (indexFile) index = std::make_unique<ContentIndex>(*indexFile);
    const SearchStats stats = SearchEngine(std::move(criteria), listener, index.get()).run(stop_);
    if (finished) finished(stats, index ? index->messages() : std::vector<std::string>{});
    // done_ is set last, after finished has returned, so idle turns true only once the callback is
    // done.
    done_.set();
  });
  return true;
}

}  // namespace search
