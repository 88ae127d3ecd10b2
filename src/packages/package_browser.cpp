/*
 * Joins archive path and inner folder with ">" for the item list.
 */
#include "packages/package_browser.h"

namespace pkg {

std::string packageFolderPath(const std::filesystem::path& archive, std::string_view inner) {
  return archive.string() + ">" + std::string(inner);
}

}  // namespace pkg
