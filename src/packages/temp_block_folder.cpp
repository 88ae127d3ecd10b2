/*
 * The folder path is fixed at construction and created only in ensure(). The destructor unlinks
 * tracked files but leaves the folder.
 */
#include "packages/temp_block_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include "os/module_path.h"

TempBlockFolder::TempBlockFolder(std::filesystem::path base)
    : folder_((base.empty() ? os::tempDirectory() : std::move(base)) / "~blocks") {}

TempBlockFolder::~TempBlockFolder() {
  for (const auto& file : files_) ::unlink(file.c_str());
}

std::optional<std::filesystem::path> TempBlockFolder::ensure() {
  if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  struct stat st{};
  // lstat does not follow links, so a symbolic link named "~blocks" fails S_ISDIR.
  if (::lstat(folder_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return std::nullopt;
  return folder_;
}
