#include "os/temporary_registry.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace os {

namespace {

// A slot is Free, being Filled by its owner, Live (the handler may unlink it), or being
// Removed by the handler (the process is about to end).
enum SlotState : int { kFree = 0, kFilling = 1, kLive = 2, kRemoving = 3 };

constexpr std::size_t kSlots = 128;
constexpr std::size_t kNameBytes = 4096;

struct Slot {
  std::atomic<int> state{kFree};
  int folderFd = AT_FDCWD;
  char name[kNameBytes];
};

std::array<Slot, kSlots>& slots() {
  static std::array<Slot, kSlots> table;
  return table;
}

int claim(int folderFd, std::string_view name) {
  if (name.empty() || name.size() >= kNameBytes) return -1;
  auto& table = slots();
  for (std::size_t i = 0; i < table.size(); ++i) {
    int expected = kFree;
    if (!table[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) continue;
    table[i].folderFd = folderFd;
    std::memcpy(table[i].name, name.data(), name.size());
    table[i].name[name.size()] = '\0';
    table[i].state.store(kLive, std::memory_order_release);
    return static_cast<int>(i);
  }
  return -1;
}

// Unlinks every registered file; called only from the handler, as the process ends.
void removeRegisteredTemporaries() noexcept {
  for (Slot& slot : slots()) {
    int expected = kLive;
    if (!slot.state.compare_exchange_strong(expected, kRemoving, std::memory_order_acq_rel)) continue;
    ::unlinkat(slot.folderFd, slot.name, 0);
  }
}

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removeAndResignal(int signal) {
  removeRegisteredTemporaries();
  // End as the signal would have, so the caller sees the usual status.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

TemporaryRegistration::TemporaryRegistration(int folderFd, std::string_view name) : slot_(claim(folderFd, name)) {}

TemporaryRegistration::TemporaryRegistration(const std::filesystem::path& path)
    : slot_(claim(AT_FDCWD, std::filesystem::absolute(path).native())) {}

TemporaryRegistration& TemporaryRegistration::operator=(TemporaryRegistration&& other) noexcept {
  if (this != &other) {
    release();
    slot_ = other.slot_;
    other.slot_ = -1;
  }
  return *this;
}

void TemporaryRegistration::release() {
  if (slot_ < 0) return;
  std::atomic<int>& state = slots()[static_cast<std::size_t>(slot_)].state;
  int expected = kLive;
  // While a handler on another thread removes the file the name must stay as it is; that
  // handler ends the process, so waiting here is waiting for the end.
  while (!state.compare_exchange_weak(expected, kFree, std::memory_order_acq_rel)) {
    expected = kLive;
    ::sched_yield();
  }
  slot_ = -1;
}

void removeTemporariesOnSignals() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  slots();  // made before any handler can run
  for (int signal : kSignals) {
    struct sigaction action {};
    // An ignored signal (nohup, a shell's background job) stays ignored.
    if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    action = {};
    action.sa_handler = removeAndResignal;
    sigemptyset(&action.sa_mask);
    for (int other : kSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace os
