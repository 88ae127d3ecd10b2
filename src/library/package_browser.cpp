#include "library/package_browser.h"

namespace library {

std::string packageFolderPath(const std::filesystem::path& archive, std::string_view inner) {
  return archive.string() + ">" + std::string(inner);
}

}  // namespace library
