/*
 * Finds and runs the helper that turns another program's drawing file into DXF text.
 * defaultDwgHelper builds the command from environment variables and installed folders.
 * runDwgHelper sends warm commands to the shared pool keyed by the command and runs any other
 * command once. runDwgHelperOnce spawns node with the script and the drawing path in a process
 * group of its own. It collects stdout and a little stderr under one deadline and reaps the child
 * within that same deadline, killing the group on a time-out or too much output.
 */
#include "cad/files/dwg_helper.h"

#include "cad/files/dwg_helper_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

extern char** environ;

namespace cadhost {
namespace {

// An unset variable and an empty one both give "", so both count as not set.
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The folder of this library (the host's folder when installed beside it).
std::filesystem::path libraryFolder() {
  std::error_code ec;
  // Resolves /proc/self/exe, the running program. On failure the empty path makes the search below
  // look at a relative dwg_helper folder.
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

}  // namespace

DwgHelperCommand defaultDwgHelper() {
  DwgHelperCommand c;
  if (std::string node = env("CADHOST_NODE"); !node.empty()) c.node = node;
  if (std::string ms = env("CADHOST_HELPER_TIMEOUT_MS"); !ms.empty()) {
    // Non-numeric, zero or negative values keep the 60-second default.
    long v = std::strtol(ms.c_str(), nullptr, 10);
    if (v > 0) c.timeout = std::chrono::milliseconds(v);
  }
  // Any value but 0, unset included, keeps the pool.
  c.warm = env("CADHOST_HELPER_WARM") != "0";
  c.script = env("CADHOST_DWG_HELPER");
  if (!c.script.empty()) return c;
  std::error_code ec;
  // A folder counts only when it holds both node_modules and read_dwg.mjs. With neither, script
  // stays empty and runs report the helper as not installed.
  for (const auto& dir : {libraryFolder() / "dwg_helper", std::filesystem::path(CADHOST_HELPER_SOURCE_DIR)}) {
    auto script = dir / "read_dwg.mjs";
    if (std::filesystem::exists(dir / "node_modules", ec) && std::filesystem::exists(script, ec)) {
      c.script = script.string();
      break;
    }
  }
  return c;
}

DwgHelperResult runDwgHelper(const DwgHelperCommand& command, const std::string& drawingPath) {
  if (command.warm) return dwgHelperPool(command).read(drawingPath);
  return runDwgHelperOnce(command, drawingPath);
}

DwgHelperResult runDwgHelperOnce(const DwgHelperCommand& command, const std::string& drawingPath) {
  DwgHelperResult r;
  std::error_code ec;
  // This return leaves status as Missing; a failed spawn below does too.
  if (command.script.empty() || !std::filesystem::exists(command.script, ec)) {
    r.error = "the drawing helper is not installed";
    return r;
  }
  int out[2], err[2];
  // Close-on-exec keeps the child from inheriting the parent's ends; it gets only the dup2 copies
  // on descriptors 1 and 2.
  if (pipe2(out, O_CLOEXEC) != 0) {
    r.status = DwgHelperResult::Failed;
    r.error = "no pipe";
    return r;
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    r.status = DwgHelperResult::Failed;
    r.error = "no pipe";
    return r;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own process group, so that a time-out ends whatever it started too.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  std::vector<std::string> args = {command.node, command.script, drawingPath};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, command.node.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The parent drops its write ends so that a read returns 0 once the child and its descendants
  // have closed theirs.
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    close(out[0]);
    close(err[0]);
    r.error = "cannot start " + command.node;
    return r;
  }

  const auto deadline = std::chrono::steady_clock::now() + command.timeout;
  std::string errors;
  bool outOpen = true, errOpen = true, overflow = false, timedOut = false;
  char buf[65536];
  while (outOpen || errOpen) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    // poll ignores a descriptor of -1, so a closed stream is no longer watched; the 1-second cap
    // makes the loop recheck the deadline.
    pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
    int n = poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (n < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t got = read(fds[i].fd, buf, sizeof buf);
      // End of stream or a read error closes only that stream; the loop ends when both are closed.
      if (got <= 0) {
        (i == 0 ? outOpen : errOpen) = false;
        continue;
      }
      if (i == 0) {
        // Output beyond kMaxHelperOutput stops all reading, and the group is killed below.
        if (r.output.size() + static_cast<std::size_t>(got) > kMaxHelperOutput) {
          overflow = true;
          outOpen = errOpen = false;
          break;
        }
        r.output.append(buf, static_cast<std::size_t>(got));
      } else if (errors.size() < 4096) {
        errors.append(buf, static_cast<std::size_t>(got));
      }
    }
  }
  close(out[0]);
  close(err[0]);
  // A negative pid signals the whole group the child leads.
  if (timedOut || overflow) kill(-pid, SIGKILL);
  int status = 0;
  // A helper may close its output and still run: the time limit holds for its exit too.
  for (;;) {
    // Polls every 2 ms rather than blocking, so the deadline still holds; past it, the group is
    // killed and then waited for.
    const pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid || (w < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      timedOut = true;
      kill(-pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    usleep(2000);
  }
  if (timedOut) {
    r.status = DwgHelperResult::TimedOut;
    r.output.clear();
    r.error = "the drawing helper took too long";
    return r;
  }
  if (overflow || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    r.status = DwgHelperResult::Failed;
    r.output.clear();
    while (!errors.empty() && (errors.back() == '\n' || errors.back() == '\r')) errors.pop_back();
    if (auto nl = errors.rfind('\n'); nl != std::string::npos) errors.erase(0, nl + 1);
    // Overflow is reported first, then death by a signal, then the stderr line, then a generic
    // message.
    r.error = overflow ? "the drawing helper printed too much"
              : WIFSIGNALED(status) ? "the drawing helper crashed"
              : errors.empty() ? "the drawing helper failed" : errors;
    return r;
  }
  r.status = DwgHelperResult::Ok;
  return r;
}

}  // namespace cadhost
