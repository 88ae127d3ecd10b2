#pragma once
// The library tree's view of ZIP packages through the package services: a file is a package
// when it starts with a local header; its folders are the first components below a folder.
//
// Stateless; each call opens and closes the archive. Thread-safe.

#include "packages/package_browser.h"

class ZipPackageBrowser final : public pkg::PackageBrowser {
 public:
  bool isPackage(const std::filesystem::path& file) const override;
  std::vector<std::string> subFolders(const std::filesystem::path& archive, std::string_view inner) const override;
};
