#pragma once
// The temporary files this process has open, so that an interrupt or a termination request
// removes them instead of leaving a hidden, possibly huge, half-written file behind.
//
// A TemporaryRegistration names one file (by path, or by a folder descriptor and a name in
// it) for as long as it lives; removeTemporariesOnSignals() installs handlers for SIGINT,
// SIGTERM and SIGHUP that unlink every registered file and then end the process as the signal
// would have. The table is process-wide (a handler can reach nothing else) and lock-free:
// registrations may come and go on any thread, and the handler only reads it and calls
// unlink(), which is safe in a signal handler. When every slot is taken a registration is
// simply not recorded: the stale-temporary sweep of the next run removes what is left.

#include <filesystem>
#include <string_view>

namespace os {

class TemporaryRegistration {
 public:
  TemporaryRegistration() = default;
  // `folderFd` is a descriptor of the folder holding `name` and must stay open while the
  // registration lives; AT_FDCWD with an absolute path registers by path.
  TemporaryRegistration(int folderFd, std::string_view name);
  explicit TemporaryRegistration(const std::filesystem::path& path);
  TemporaryRegistration(TemporaryRegistration&& other) noexcept : slot_(other.slot_) { other.slot_ = -1; }
  TemporaryRegistration& operator=(TemporaryRegistration&& other) noexcept;
  TemporaryRegistration(const TemporaryRegistration&) = delete;
  TemporaryRegistration& operator=(const TemporaryRegistration&) = delete;
  ~TemporaryRegistration() { release(); }

  bool recorded() const { return slot_ >= 0; }
  // Forgets the file (after it was renamed to its final name or removed).
  void release();

 private:
  int slot_ = -1;
};

// Installs the handlers (once; later calls do nothing). For programs whose interruption by a
// signal is ordinary use: the command-line tool.
void removeTemporariesOnSignals();

}  // namespace os
