#include "library/package_item_store.h"

#include "drawing/drawing_folder.h"

#include <exception>
#include <filesystem>

#include "packages/member_rewrite.h"
#include "packages/my_zip_archive.h"
#include "packages/package_listing.h"
#include "packages/package_password.h"
#include "packages/package_services.h"

namespace fs = std::filesystem;

namespace library {

namespace {

// The password a member was listed with, else the one the package commands share.
std::string passwordOf(const dwg::DrawingItem& item) {
  return item.packagePassword.empty() ? pkg::sharedPassword() : item.packagePassword;
}

}  // namespace

std::vector<dwg::DrawingItem> PackageItemStore::list(const ListSettings& settings, os::Prompter& prompter) const {
  std::vector<dwg::DrawingItem> items;
  std::string inner = member_.entry;
  while (!inner.empty() && (inner.back() == '\\' || inner.back() == '/')) inner.pop_back();
  CMyZipArchive archive;
  try {
    if (!archive.Open(fs::path(member_.archive), CMyZipArchive::zipOpenReadOnly)) return items;
    pkg::listPackageFolder(prompter, archive, inner, items, settings.fileFilter == 0 ? "*" : dwg::kDrawingFilesPattern);
    archive.Close();
  } catch (const std::exception&) {
    // A damaged package shows what was listed before the damage.
    archive.Close(true);
  }
  return items;
}

std::string PackageItemStore::pathOf(std::string_view fileName) const { return folder_ + std::string(fileName); }

bool PackageItemStore::renameBlock(const dwg::DrawingItem& item, std::string_view name) {
  const auto member = parseMemberPath(pathOf(item.fileName));
  if (!member) return false;
  return pkg::rewriteMemberBlockName(fs::path(member->archive), member->entry, name, passwordOf(item)) ==
         pkg::MemberRewriteStatus::Rewritten;
}

bool PackageItemStore::remove(const dwg::DrawingItem& item) { return pkg::deleteMember(pathOf(item.fileName)); }

std::optional<HostFile> PackageItemStore::fileForHost(const dwg::DrawingItem& item, TempBlockFolder& folder,
                                                      os::Prompter& prompter) {
  // The host reads plain files: the member goes to the extraction folder first.
  const auto member = parseMemberPath(pathOf(item.fileName));
  if (!member) return std::nullopt;
  const auto extracted =
      pkg::extractMemberToTemp(buildMemberPath(member->archive, member->entry, passwordOf(item)), folder, prompter);
  if (!extracted) return std::nullopt;
  return HostFile{extracted->string(), true};
}

}  // namespace library
