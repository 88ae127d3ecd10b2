#pragma once
// A manual-reset event: once set it stays set, releasing every waiter, until reset.
// Thread-safe; not copyable.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace os {

class ManualResetEvent {
 public:
  explicit ManualResetEvent(bool initiallySet = false) : set_(initiallySet) {}
  ManualResetEvent(const ManualResetEvent&) = delete;
  ManualResetEvent& operator=(const ManualResetEvent&) = delete;

  void set();
  void reset();
  bool isSet() const;
  void wait() const;
  // True when the event was set within `timeout`.
  bool waitFor(std::chrono::milliseconds timeout) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool set_;
};

}  // namespace os
