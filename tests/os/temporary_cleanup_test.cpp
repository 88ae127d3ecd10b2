// Temporary files of ours are removed when the process is interrupted, and the ones a killed
// run left behind are removed by the next run once they are old enough to be certainly dead.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "os/stale_temporaries.h"
#include "os/temporary_file.h"
#include "os/temporary_registry.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

void makeOld(const fs::path& file, int hours) {
  const struct timespec old = {::time(nullptr) - hours * 3600, 0};
  const struct timespec times[2] = {old, old};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

TEST(StaleTemporaries, NamesOfOurTemporariesAreToldFromUsersFiles) {
  struct Case {
    const char* name;
    bool ours;
  } cases[] = {
      {".door.dwg.~12345678", true},      // being extracted
      {".door.dwg.~7", true},
      {".out.bmp.~a1b2c3d4", true},       // an output picture
      {".lib.zip.~zipq9w8e7r6", true},    // a package being written
      {"~kbxab12cd34.tmp", true},         // a settings file being replaced
      {"door.dwg.~12345678", false},      // not hidden: a user's
      {".door.dwg.~123456789", false},    // too long
      {".door.dwg.~ABCDEFGH", false},     // never upper case
      {".~12345678", false},              // no name before the marker
      {".lib.zip.~zipq9w8", false},
      {"~kbxab12cd34.txt", false},
      {".bashrc", false},
      {"door.dwg", false},
  };
  for (const Case& c : cases) EXPECT_EQ(os::isOurTemporaryName(c.name), c.ours) << c.name;
}

TEST(StaleTemporaries, SweepRemovesOnlyOldOnesOfOursAndNeverFollowsLinks) {
  ostest::TempFolder dir;
  fs::create_directories(dir / "sub");
  fs::create_directories(dir / "elsewhere");
  for (const char* name : {".a.dwg.~123", "sub/.b.dwg.~4567", "elsewhere/.c.dwg.~89"}) {
    ostest::writeBytes(dir / name, "half");
    makeOld(dir / name, 30);
  }
  ostest::writeBytes(dir / ".young.dwg.~42", "a run still going");
  ostest::writeBytes(dir / "old.dwg", "the user's own");
  makeOld(dir / "old.dwg", 30);
  fs::create_directory_symlink(dir / "elsewhere", dir / "sub" / "link");

  EXPECT_EQ(os::removeStaleTemporaries(dir.path(), os::SweepDepth::Folder), 1u);
  EXPECT_FALSE(fs::exists(dir / ".a.dwg.~123"));
  EXPECT_TRUE(fs::exists(dir / "sub/.b.dwg.~4567"));

  EXPECT_EQ(os::removeStaleTemporaries(dir / "sub", os::SweepDepth::Tree), 1u);
  EXPECT_FALSE(fs::exists(dir / "sub/.b.dwg.~4567"));
  EXPECT_TRUE(fs::exists(dir / "elsewhere/.c.dwg.~89")) << "a linked folder was entered";
  EXPECT_TRUE(fs::exists(dir / ".young.dwg.~42"));
  EXPECT_TRUE(fs::exists(dir / "old.dwg"));
}

// In a child: open temporaries both ways they are registered, then receive `signal`.
TEST(TemporaryRegistry, TerminationSignalsRemoveOpenTemporariesAndEndTheProcessAsTheSignalWould) {
  for (int signal : {SIGINT, SIGTERM}) {
    ostest::TempFolder dir;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      os::removeTemporariesOnSignals();
      os::TemporaryFile byPath;
      if (!byPath.create(dir.path(), ".pack.zip.~zip")) ::_exit(10);
      const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
      const int fd = ::openat(folder, ".a.dwg.~1234", O_WRONLY | O_CREAT | O_EXCL, 0600);
      if (folder < 0 || fd < 0) ::_exit(11);
      os::TemporaryRegistration byFolder(folder, ".a.dwg.~1234");
      os::TemporaryFile committed;
      if (!committed.create(dir.path(), ".done.~") || !committed.commit(dir / "done", os::TemporaryFile::Sync::No))
        ::_exit(12);
      ::raise(signal);
      ::_exit(13);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), signal);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"done"});
  }
}

}  // namespace
