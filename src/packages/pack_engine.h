#pragma once
// Packing files and folders into a package: the work behind the pack command and the
// temporary packages of the main frame.
//
// A selected file becomes an entry with its bare name; a selected folder becomes entries
// named from the folder's own name down, listed depth-first (the folder's files by name,
// filtered, then each sub-folder's directory entry followed by its contents). File data may
// be compressed on several threads; entries are written in order, so an unencrypted package
// is byte-identical whatever the thread count. Questions and messages go through the
// prompter the caller gives; call from the main thread.

#include <filesystem>
#include <string>
#include <vector>

#include "os/prompter.h"

namespace pkg {

enum class PackFilter { AllFiles = 0, DrawingsOnly = 1, DrawingsAndSlides = 2 };

struct PackRequest {
  std::filesystem::path archive;
  std::vector<std::filesystem::path> paths;  // files and folders, in selection order
  std::string password;                      // empty: no encryption
  std::string comment;                       // empty: none
  int filter = 0;                            // 0-2, see PackFilter
  int level = -1;                            // deflate level; -1 is the default
  int threads = 1;                           // compressing threads; 1 compresses inline
};

struct PackResult {
  bool created = false;   // the package was written and closed
  int files = 0;          // file entries written (the count reported)
  int directories = 0;    // directory entries written
};

// Creates the package (replacing an existing file only once it is complete) and adds the
// paths. Asks whether to go on when a file in a folder cannot be read; shows the internal
// error when an entry cannot be written or the package cannot be made.
PackResult packFiles(const PackRequest& request, os::Prompter& prompter);

// packFiles, then " 共 %d 个文件打包成功。" with the count when the package was made.
PackResult runPackCommand(const PackRequest& request, os::Prompter& prompter);

// Whether `name` passes `filter` on its own (the slide of filter 2 comes with its drawing).
bool passesFilter(std::string_view name, int filter);
// The same-named slide of a drawing path (last three characters "sld"), or empty when the
// path does not end in ".dwg" (ASCII case ignored).
std::filesystem::path slidePath(const std::filesystem::path& drawing);

}  // namespace pkg
