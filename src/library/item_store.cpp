/*
 * Chooses the store for a display path: a path that parses as a package member gets a package
 * store with the parsed member moved in; any other path gets a folder store.
 */
#include "library/item_store.h"

#include "library/folder_item_store.h"
#include "library/package_item_store.h"
#include "packages/member_path.h"

namespace library {

std::unique_ptr<ItemStore> openItemStore(const std::string& path) {
  if (auto member = parseMemberPath(path)) return std::make_unique<PackageItemStore>(path, std::move(*member));
  return std::make_unique<FolderItemStore>(path);
}

}  // namespace library
