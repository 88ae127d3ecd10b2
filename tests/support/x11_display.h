#pragma once
// An Xvfb of a test program's own for the whole binary, on a display the server picks free
// (-displayfd), so that tests run side by side never share a server, its clipboard or its
// pointer. Register it before anything makes the application:
//   ::testing::AddGlobalTestEnvironment(new dvtest::X11Display({"xclip"}));
// and skip when `X11Display::ready` is false (no Xvfb, or a program the tests need missing).

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace dvtest {

inline bool onPath(const std::string& program) {
  const std::string probe = "command -v " + program + " > /dev/null 2>&1";
  return std::system(probe.c_str()) == 0;
}

class X11Display : public ::testing::Environment {
 public:
  explicit X11Display(std::initializer_list<const char*> programs) : programs_(programs.begin(), programs.end()) {}

  void SetUp() override {
    if (!onPath("Xvfb")) return;
    for (const std::string& p : programs_)
      if (!onPath(p)) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1600x1200x24",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The server writes its display number and a line break once it accepts connections.
    std::string number;
    char c = 0;
    while (number.size() < 8 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return;
    display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    ready = true;
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  static inline bool ready = false;
  static inline std::string display;

 private:
  std::vector<std::string> programs_;
  pid_t pid_ = 0;
};

}  // namespace dvtest
