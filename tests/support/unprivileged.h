#pragma once
// Running a test body as an ordinary user, so that file permissions apply even when the
// suite runs as root (as CI does): a forked child drops to the unprivileged user "nobody"
// and runs the body; its failures show in its output and fail the test in the parent.
// Without root the body runs in the test's own process. The body must not need anything
// only root may do, and the files it reads must be reachable by other users.

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace dvtest {

inline void runUnprivileged(const std::function<void()>& body) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  constexpr uid_t kNobody = 65534;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0) << "fork failed";
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
    body();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged run ended abnormally";
  ASSERT_NE(WEXITSTATUS(status), 3) << "could not drop to an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged run failed (its output is above)";
}

}  // namespace dvtest
