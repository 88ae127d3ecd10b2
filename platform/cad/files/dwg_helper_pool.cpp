/*
 * Keeps long-lived helper processes that each answer one drawing at a time over a Unix socket.
 * read checks the script and take reserves a helper under the mutex. ask then starts it if needed,
 * writes the path as a JSON line, and reads a "STATUS LENGTH" line followed by LENGTH bytes;
 * giveBack frees the helper for a waiting caller. A broken exchange, leftover bytes or resident
 * memory over the cap stop the helper, and the next ask on that slot starts a new one. The busy
 * flag hands a helper to one caller at a time, so its fd and pending buffer are used without the
 * lock.
 */
#include "cad/files/dwg_helper_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

extern char** environ;

namespace cadhost {

// A slot: pid -1 and fd -1 mean no process is running, and ask starts one on first use.
struct DwgHelperPool::Helper {
  pid_t pid = -1;
  int fd = -1;  // our end of the socket that is the helper's input and output
  bool busy = false;
  std::string pending;  // bytes read past the last answer (none while the helper behaves)
};

namespace {

using Clock = std::chrono::steady_clock;

// A path as a JSON string, the helper's request line.
std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Resident memory of a process, in bytes (0 when unknown).
std::size_t residentBytes(pid_t pid) {
  // Reads the VmRSS line, which is given in kB: "VmRSS: 2048 kB" gives 2097152. A missing file or
  // line gives 0, which never exceeds the cap.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) != 0) continue;
    std::size_t kb = 0;
    const char* p = line.c_str() + 6;
    while (*p == ' ' || *p == '\t') ++p;
    std::from_chars(p, line.c_str() + line.size(), kb);
    return kb * 1024;
  }
  return 0;
}

// Reads into `buf` until it holds `want` bytes, the peer closes, or the deadline passes.
enum class ReadEnd { Ok, Closed, TimedOut };
// In line mode want is ignored and the wait ends at the first newline; otherwise it ends once buf
// holds want bytes. Bytes already in buf count, so data that arrived together with the header is
// not waited for again.
ReadEnd readUntil(int fd, std::string& buf, std::size_t want, Clock::time_point deadline, bool line) {
  char chunk[65536];
  for (;;) {
    if (line ? buf.find('\n') != std::string::npos : buf.size() >= want) return ReadEnd::Ok;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return ReadEnd::TimedOut;
    pollfd p{fd, POLLIN, 0};
    const int n = poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (n < 0 && errno != EINTR) return ReadEnd::Closed;
    // A poll result of 0, or an EINTR, only loops back to recheck the deadline.
    if (n <= 0) continue;
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got == 0) return ReadEnd::Closed;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return ReadEnd::Closed;
    }
    buf.append(chunk, static_cast<std::size_t>(got));
    // More than 64 bytes without a newline returns Ok, so the caller rejects the header as garbage
    // instead of waiting for more.
    if (line && buf.size() > 64 && buf.find('\n') == std::string::npos) return ReadEnd::Ok;  // not a header
  }
}

std::size_t defaultHelpers() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

}  // namespace

DwgHelperPool::DwgHelperPool(DwgHelperCommand command, std::size_t helpers, std::size_t memoryCap)
    : command_(std::move(command)), memoryCap_(memoryCap) {
  // Zero helpers means one per hardware thread, and at least one; no process is started here.
  const std::size_t n = helpers == 0 ? defaultHelpers() : helpers;
  for (std::size_t i = 0; i < n; ++i) helpers_.push_back(std::make_unique<Helper>());
}

DwgHelperPool::~DwgHelperPool() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& h : helpers_) stop(*h);
}

std::size_t DwgHelperPool::starts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return starts_;
}

// Idle running helpers come first so a warm one is reused. An idle slot with no process is taken
// next, and only when all slots are busy does the caller wait for giveBack.
DwgHelperPool::Helper& DwgHelperPool::take() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // A running helper first: it is warm.
    for (auto& h : helpers_)
      if (!h->busy && h->pid > 0) {
        h->busy = true;
        return *h;
      }
    for (auto& h : helpers_)
      if (!h->busy) {
        h->busy = true;
        return *h;
      }
    idle_.wait(lock);
  }
}

void DwgHelperPool::giveBack(Helper& h) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The flag changes under the mutex; the notify comes after the unlock so the woken caller can
    // take the lock at once.
    h.busy = false;
  }
  idle_.notify_one();
}

bool DwgHelperPool::start(Helper& h) {
  int sv[2];
  // One socket end serves as both stdin and stdout of the child; close-on-exec keeps sv[0] out of
  // the child, while dup2 gives it sv[1].
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, sv[1], 0);
  posix_spawn_file_actions_adddup2(&actions, sv[1], 1);
  // The library's reports would fill a pipe nobody reads; answers carry the reasons.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own process group, so that ending it ends whatever it started too.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  std::vector<std::string> args = {command_.node, command_.script, "--serve"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, command_.node.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The child holds its own copy; dropping ours lets reads see end of stream when the helper
  // exits.
  close(sv[1]);
  if (spawned != 0) {
    close(sv[0]);
    return false;
  }
  h.pid = pid;
  h.fd = sv[0];
  h.pending.clear();
  std::lock_guard<std::mutex> lock(mutex_);
  // starts_ is read by starts() and so needs the lock; the rest of the slot belongs to the caller
  // holding it busy.
  ++starts_;
  return true;
}

void DwgHelperPool::stop(Helper& h) {
  // Kills the whole group and reaps the child, retrying waitpid after signals. pending is cleared
  // so bytes from a dead process never reach the next answer.
  if (h.fd >= 0) close(h.fd);
  h.fd = -1;
  if (h.pid > 0) {
    kill(-h.pid, SIGKILL);
    int status = 0;
    while (waitpid(h.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  h.pid = -1;
  h.pending.clear();
}

DwgHelperResult DwgHelperPool::ask(Helper& h, const std::string& drawingPath) {
  DwgHelperResult r;
  if (h.pid <= 0 && !start(h)) {
    r.error = "cannot start " + command_.node;
    return r;
  }
  // One deadline covers sending the request, reading the header and reading the payload.
  const auto deadline = Clock::now() + command_.timeout;
  // Each exit through fail stops the helper, so a helper left in an unknown state is never asked
  // again.
  auto fail = [&](DwgHelperResult::Status status, std::string why) {
    stop(h);
    r.status = status;
    r.output.clear();
    r.error = std::move(why);
    return r;
  };
  const std::string request = jsonString(drawingPath) + "\n";
  for (std::size_t sent = 0; sent < request.size();) {
    // MSG_NOSIGNAL turns a dead peer into an error here instead of SIGPIPE; a short send loops on
    // the rest of the request.
    const ssize_t n = send(h.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(DwgHelperResult::Failed, "the drawing helper crashed");
    sent += static_cast<std::size_t>(n);
  }
  std::string& buf = h.pending;
  switch (readUntil(h.fd, buf, 0, deadline, true)) {
    case ReadEnd::TimedOut: return fail(DwgHelperResult::TimedOut, "the drawing helper took too long");
    case ReadEnd::Closed: return fail(DwgHelperResult::Failed, "the drawing helper crashed");
    case ReadEnd::Ok: break;
  }
  const std::size_t nl = buf.find('\n');
  if (nl == std::string::npos) return fail(DwgHelperResult::Failed, "the drawing helper answered garbage");
  // "STATUS LENGTH"
  int status = -1;
  std::size_t length = 0;
  const char* p = buf.data();
  const char* end = buf.data() + nl;
  auto a = std::from_chars(p, end, status);
  // The header must be exactly a number, one space and a number: "0 1234" means status 0 and 1234
  // payload bytes, while "0  1234" or "0 12x" is garbage.
  if (a.ec != std::errc() || a.ptr == end || *a.ptr != ' ') return fail(DwgHelperResult::Failed, "the drawing helper answered garbage");
  auto b = std::from_chars(a.ptr + 1, end, length);
  if (b.ec != std::errc() || b.ptr != end) return fail(DwgHelperResult::Failed, "the drawing helper answered garbage");
  // A length above the output cap is refused before any reading, so the buffer never grows toward
  // it.
  if (length > kMaxHelperOutput) return fail(DwgHelperResult::Failed, "the drawing helper printed too much");
  buf.erase(0, nl + 1);
  switch (readUntil(h.fd, buf, length, deadline, false)) {
    case ReadEnd::TimedOut: return fail(DwgHelperResult::TimedOut, "the drawing helper took too long");
    case ReadEnd::Closed: return fail(DwgHelperResult::Failed, "the drawing helper crashed");
    case ReadEnd::Ok: break;
  }
  std::string payload = buf.substr(0, length);
  buf.erase(0, length);
  if (status == 0) {
    r.status = DwgHelperResult::Ok;
    r.output = std::move(payload);
  } else {
    r.status = DwgHelperResult::Failed;
    while (!payload.empty() && (payload.back() == '\n' || payload.back() == '\r')) payload.pop_back();
    r.error = payload.empty() ? "the drawing helper failed" : payload.substr(0, 4096);
  }
  // Bytes past the answer mean the stream is out of step, so the helper is stopped, as is one
  // whose memory has grown past the cap. Either way, the next request on this slot starts a fresh
  // process.
  if (!buf.empty() || (memoryCap_ > 0 && residentBytes(h.pid) > memoryCap_)) stop(h);
  return r;
}

DwgHelperResult DwgHelperPool::read(const std::string& drawingPath) {
  std::error_code ec;
  // Checked before take, so a missing script neither waits for a slot nor starts a process.
  if (command_.script.empty() || !std::filesystem::exists(command_.script, ec)) {
    DwgHelperResult r;
    r.error = "the drawing helper is not installed";
    return r;
  }
  Helper& h = take();
  DwgHelperResult r = ask(h, drawingPath);
  giveBack(h);
  return r;
}

DwgHelperPool& dwgHelperPool(const DwgHelperCommand& command) {
  static std::mutex mutex;
  // Ended with the process: the pools end their helpers.
  static std::map<std::string, std::unique_ptr<DwgHelperPool>> pools;
  std::lock_guard<std::mutex> lock(mutex);
  // Commands that differ in node, script or time limit get separate pools; the warm flag is not
  // part of the key.
  const std::string key = command.node + '\n' + command.script + '\n' + std::to_string(command.timeout.count());
  auto& pool = pools[key];
  if (!pool) pool = std::make_unique<DwgHelperPool>(command);
  return *pool;
}

}  // namespace cadhost
