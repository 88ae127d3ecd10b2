#pragma once
// The temporary folder for drawings that must be read as plain files although they lie
// inside a package: "~blocks" under the system temporary directory (or a given folder),
// created on demand. Files put there through the object are deleted when it is released.
//
// The folder must be a real directory of this user: a symbolic link or someone else's
// folder of that name in a shared temporary directory is refused, so nothing is written
// where another user chose. Not thread-safe.

#include <filesystem>
#include <optional>
#include <vector>

class TempBlockFolder {
 public:
  explicit TempBlockFolder(std::filesystem::path base = {});
  TempBlockFolder(const TempBlockFolder&) = delete;
  TempBlockFolder& operator=(const TempBlockFolder&) = delete;
  ~TempBlockFolder();

  // The folder, created when missing; nullopt when it cannot be made or is not safe to use.
  std::optional<std::filesystem::path> ensure();
  const std::filesystem::path& path() const { return folder_; }
  // Deletes `file` when this object is released.
  void track(const std::filesystem::path& file) { files_.push_back(file); }

 private:
  std::filesystem::path folder_;
  std::vector<std::filesystem::path> files_;
};
