// Copying and moving drawings and folders: whatever goes wrong, every file is at its source
// or complete at its target, and the failure names the file and the reason.
#include "os/file_transfer.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>

#include "support/unprivileged.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using os::FileTransfer;
using os::TransferFailure;
using os::TransferMode;

namespace {

// Every file under `root` (relative name -> content, "<dir>" or "-> target" for links).
std::map<std::string, std::string> tree(const fs::path& root) {
  // Keys are paths relative to `root`, so a source tree and its copy compare equal, and std::map
  // orders them, so the order the iterator visits entries does not matter.
  std::map<std::string, std::string> out;
  // A missing root gives an empty map instead of letting the directory iterator throw, so a folder
  // that was moved away or removed can still be compared.
  if (!fs::exists(root)) return out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = fs::relative(it->path(), root).string();
    // The link test comes first because is_directory follows links; checked later, a link to a
    // folder would be recorded as "<dir>" and a link to a file as the file's bytes.
    if (it->is_symlink()) out[name] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_directory()) out[name] = "<dir>";
    else out[name] = ostest::readBytes(it->path());
  }
  return out;
}

// The fixture builds lib/Doors with a 300000-byte drawing, a small slide of mode 0640, a nested
// Inner folder holding one file, and a relative link, plus an empty target folder.
class FileTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "lib" / "Doors" / "Inner");
    // 300000 bytes is far more than the 64 KiB file system of the full-disk test, so that copy
    // must fail while writing this file.
    ostest::writeBytes(dir_ / "lib" / "Doors" / "door.dwg", std::string(300000, 'd'));
    ostest::writeBytes(dir_ / "lib" / "Doors" / "door.sld", "slide");
    ostest::writeBytes(dir_ / "lib" / "Doors" / "Inner" / "inner.dwg", "inner");
    // The link text is relative ("door.dwg"), so a copy that keeps the text unchanged still points
    // at the copied drawing and tree() records "-> door.dwg" on both sides.
    fs::create_symlink("door.dwg", dir_ / "lib" / "Doors" / "link.dwg");
    ::chmod((dir_ / "lib" / "Doors" / "door.sld").c_str(), 0640);
    fs::create_directories(dir_ / "target");
    // The snapshot is taken after every setup step, so tests can check that the source is exactly
    // as it was.
    original_ = tree(dir_ / "lib");
  }
  fs::path doors() const { return dir_ / "lib" / "Doors"; }
  fs::path target() const { return dir_ / "target"; }

  ostest::TempFolder dir_;
  std::map<std::string, std::string> original_;
};

TEST_F(FileTransferTest, CopyKeepsContentModesTimesAndLinksAndLeavesTheSource) {
  // Backdating by 48 hours means a copy stamped with the current time would fail the equality
  // check below.
  const auto when = fs::last_write_time(doors() / "door.dwg") - std::chrono::hours(48);
  fs::last_write_time(doors() / "door.dwg", when);
  std::vector<os::TransferProgress> seen;
  FileTransfer copy(TransferMode::Copy, [&](const os::TransferProgress& p) {
    seen.push_back(p);
    return true;
  });
  // Two items, a whole folder and a single file, give two entries in `done`.
  const auto outcome = copy.run({{doors(), target() / "Doors"}, {doors() / "door.sld", target() / "door.sld"}});
  ASSERT_TRUE(outcome.ok()) << outcome.failure->reason();
  EXPECT_EQ(outcome.done.size(), 2u);
  EXPECT_EQ(tree(target() / "Doors"), tree(doors()));
  EXPECT_EQ(tree(dir_ / "lib"), original_);
  EXPECT_EQ(fs::last_write_time(target() / "Doors" / "door.dwg"), when);
  // The slide's 0640 mode differs from the usual default, so this check only passes if permissions
  // are copied.
  EXPECT_EQ(fs::status(target() / "door.sld").permissions(), fs::status(doors() / "door.sld").permissions());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().filesDone, seen.back().filesTotal);
  // 5 counts the four files under Doors (door.dwg, door.sld, inner.dwg, link.dwg) plus the
  // separately copied door.sld; the Inner folder adds nothing, and the link counts as a file.
  EXPECT_EQ(seen.back().filesTotal, 5u);
  EXPECT_EQ(seen.back().bytesDone, seen.back().bytesTotal);
}

TEST_F(FileTransferTest, MoveOnOneFileSystemAndAcrossFileSystems) {
  // Captured now because the source folder no longer exists after the move.
  const auto before = tree(doors());
  auto outcome = FileTransfer(TransferMode::Move).run({{doors(), target() / "Doors"}});
  ASSERT_TRUE(outcome.ok());
  EXPECT_FALSE(fs::exists(doors()));
  EXPECT_EQ(tree(target() / "Doors"), before);

  // /dev/shm is another file system here: the move copies, then removes the source.
  if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no second file system";
  // The process id keeps concurrent test runs from using the same name in /dev/shm.
  const fs::path away = fs::path("/dev/shm") / ("dv-move-" + std::to_string(::getpid()));
  outcome = FileTransfer(TransferMode::Move).run({{target() / "Doors", away}});
  ASSERT_TRUE(outcome.ok()) << outcome.failure->reason();
  EXPECT_FALSE(fs::exists(target() / "Doors"));
  EXPECT_EQ(tree(away), before);
  // `away` lies outside dir_, so it is removed here.
  fs::remove_all(away);
}

TEST_F(FileTransferTest, ExistingDestinationAndFolderIntoItselfAreRefusedWithNothingTouched) {
  ostest::writeBytes(target() / "door.dwg", "theirs");
  const struct {
    TransferMode mode;
    os::TransferItem item;
    TransferFailure::Step step;
  } cases[] = {
      {TransferMode::Copy, {doors() / "door.dwg", target() / "door.dwg"}, TransferFailure::Step::Exists},
      {TransferMode::Move, {doors() / "door.dwg", target() / "door.dwg"}, TransferFailure::Step::Exists},
      {TransferMode::Copy, {doors(), doors() / "Inner" / "Doors"}, TransferFailure::Step::SameOrInside},
      {TransferMode::Move, {doors(), doors() / "Doors"}, TransferFailure::Step::SameOrInside},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh FileTransfer; every refusal must come before anything is copied, so
    // `done` stays empty.
    const auto outcome = FileTransfer(c.mode).run({c.item});
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->step, c.step) << c.item.destination;
    EXPECT_TRUE(outcome.done.empty());
  }
  // Both the source and the existing "theirs" file must be untouched after all four refusals.
  EXPECT_EQ(tree(dir_ / "lib"), original_);
  EXPECT_EQ(ostest::readBytes(target() / "door.dwg"), "theirs");
}

TEST_F(FileTransferTest, StoppingPartWayLeavesTheTargetAsItWasAndTheSourceWhole) {
  for (TransferMode mode : {TransferMode::Copy, TransferMode::Move}) {
    int calls = 0;
    // Stops after the first file: the folder must not stay half-copied (a move to another
    // folder of one file system is one rename and cannot be stopped part way, so the move
    // goes through a copy here: to /dev/shm).
    const fs::path to = mode == TransferMode::Copy ? target() / "Doors"
                                                   : fs::path("/dev/shm") / ("dv-stop-" + std::to_string(::getpid()));
    // The callback returns true on its first call (1 < 2) and false on its second (2 < 2), so the
    // transfer is asked to stop at the second progress report.
    const auto outcome = FileTransfer(mode, [&](const os::TransferProgress&) { return ++calls < 2; }).run({{doors(), to}});
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.failure);
    // Stopping removes what was already copied, so the destination does not exist at all.
    EXPECT_FALSE(fs::exists(to));
    EXPECT_EQ(tree(dir_ / "lib"), original_);
  }
  // Neither run may leave anything in target(); only the copy wrote there.
  EXPECT_TRUE(fs::is_empty(target()));
}

TEST_F(FileTransferTest, UnreadableFileNamesItselfAndTheCopyIsUndone) {
  ::chmod((doors() / "Inner" / "inner.dwg").c_str(), 0);
  // The folders are opened to 0777 so that only the mode-0 file blocks an unprivileged process; it
  // can still traverse the source and write into target().
  for (const fs::path& folder : {dir_.path(), dir_ / "lib", doors(), doors() / "Inner", target()})
    ::chmod(folder.c_str(), 0777);
  // Mode 0 only stops a process that cannot bypass permission checks, hence the copy runs inside
  // runUnprivileged.
  dvtest::runUnprivileged([&] {
    const auto outcome = FileTransfer(TransferMode::Copy).run({{doors(), target() / "Doors"}});
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->path, doors() / "Inner" / "inner.dwg");
    EXPECT_EQ(outcome.failure->step, TransferFailure::Step::Read);
    EXPECT_EQ(outcome.failure->reason(), std::strerror(EACCES));
    EXPECT_TRUE(fs::is_empty(target())) << "the half-done copy stays";
  });
}

// On a file system of 64 KiB (mounted in a child of its own), a 300 KB drawing cannot be
// written: the failure names it, says the disk is full, and no partial file remains.
TEST_F(FileTransferTest, FullDiskNamesTheFileAndLeavesNoPartialFile) {
  const fs::path small = dir_ / "small";
  fs::create_directories(small);
  // Flushing before fork keeps stdio text buffered in the parent from being written a second time
  // by the child.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child gets a mount namespace of its own and makes "/" recursively private, so the 64 KiB
    // tmpfs on `small` is not seen by the parent or anything else on the host.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
      ::_exit(77);
    const auto outcome = FileTransfer(TransferMode::Copy).run({{doors(), small / "Doors"}});
    const bool named = outcome.failure && outcome.failure->path == small / "Doors" / "door.dwg" &&
                       outcome.failure->error == ENOSPC && outcome.failure->step == TransferFailure::Step::Write;
    ::_exit(named && fs::is_empty(small) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no small file system can be mounted here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure did not name door.dwg as a full disk, or something was left";
  // Checked in the parent, where lib is the same folder the child copied from.
  EXPECT_EQ(tree(dir_ / "lib"), original_);
}

}  // namespace
