#pragma once
// Importing a package into a library folder: the work behind the import command.
//
// Every entry is extracted below the target folder. The questions come in directory order on
// the calling thread: encrypted entries ask for the password until one passes or the user
// cancels (a password that passed is kept for the following entries), existing files prompt
// Yes/No/Cancel. Each settled entry is then written by one of `threads` workers (0: one per
// core), never through a symbolic link below the target. Names that would land outside the
// target (absolute, drive letters, "..") are refused with a message and not counted. Before
// anything is written, a package that would expand past 1000 times its size or leave less
// than the free-space reserve is refused (expansion_guard.h). Every failure is told with the
// entry or file and its cause. Questions and messages go through the prompter the caller
// gives; call from the main thread.

#include <filesystem>
#include <string>
#include <vector>

#include "os/prompter.h"

namespace pkg {

struct ImportResult {
  bool opened = false;     // the package could be opened
  bool failed = false;     // an entry could not be extracted: no success message
  bool cancelled = false;  // a password prompt or an overwrite question was cancelled
  int files = 0;           // files extracted (the count reported)
  int refused = 0;         // entries refused for their names
  int kept = 0;            // existing files left as they were (the overwrite question answered No)
  // Top-level folders of the package, sorted ignoring case, and full paths of its top-level
  // files: what the tree and the list show afterwards.
  std::vector<std::string> topFolders;
  std::vector<std::filesystem::path> topFiles;
  // The folder to select in the tree: the only top-level folder, when files were extracted.
  std::filesystem::path folderToSelect;
  // When no folder is selected: the top-level files for the item list to show and select.
  std::vector<std::filesystem::path> filesToShow;
};

// `password` is the one tried first on encrypted entries (the command starts with none).
ImportResult importPackage(const std::filesystem::path& archive, const std::filesystem::path& target,
                           os::Prompter& prompter, const std::string& password = {}, int threads = 0);

// importPackage, then "成功导入 %d 个文件。" unless the package could not be opened or an
// entry failed.
ImportResult runImportCommand(const std::filesystem::path& archive, const std::filesystem::path& target,
                              os::Prompter& prompter, const std::string& password = {}, int threads = 0);

}  // namespace pkg
