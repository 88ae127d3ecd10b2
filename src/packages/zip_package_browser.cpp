#include "packages/zip_package_browser.h"

#include <algorithm>
#include <cctype>

#include "packages/my_zip_archive.h"
#include "packages/package_services.h"

bool ZipPackageBrowser::isPackage(const std::filesystem::path& file) const {
  // Only ".zip" files are offered, as the packing dialog names them; the signature keeps a
  // renamed text file out of the tree.
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".zip" && pkg::isPackage(file);
}

std::vector<std::string> ZipPackageBrowser::subFolders(const std::filesystem::path& archive,
                                                       std::string_view inner) const {
  std::vector<std::string> names;
  CMyZipArchive zip;
  try {
    if (!zip.Open(archive, CMyZipArchive::zipOpenReadOnly)) return names;
    pkg::listTopLevelNames(zip, names, std::string(inner) + "*.*", pkg::kListFolders);
    zip.Close();
  } catch (const std::exception&) {
    // A damaged package shows no folders; its top level still lists what it can.
    zip.Close(true);
  }
  return names;
}
