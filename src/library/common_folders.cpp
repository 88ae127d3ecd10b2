/*
 * Turns common-folder entries into folders and back. An entry path starting with "/" or "~" is a
 * disk folder normalised by text alone, and a display path through a mounted drive is rebuilt into
 * its mount-point folder. Any other display path is matched by text. displayPathOfFolder goes the
 * other way, picking the tree node with the longest folder that holds a disk path. checkEntry
 * applies the same normalisation, then tests that the folder exists and that both texts encode in
 * code page 936.
 */
#include "library/common_folders.h"

#include <cstdlib>
#include <system_error>

#include "library/display_path.h"
#include "library/library_tree.h"
#include "library/text_compare.h"
#include "os/codepage.h"

namespace fs = std::filesystem;

namespace library {

namespace {

// Strips spaces and tabs only at both ends; an empty or all-blank text gives an empty view,
// because find_first_not_of then returns npos.
std::string_view trimmed(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool storable(std::string_view text) { return os::encode(text, 936).ok(); }

}  // namespace

// An unset or empty HOME both give an empty path, so plainFolderPath then turns "~/x" into the
// relative "x".
fs::path userHomeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home ? fs::path(home) : fs::path();
}

bool isFolderPath(std::string_view entryPath) {
  entryPath = trimmed(entryPath);
  return !entryPath.empty() && (entryPath.front() == '/' || entryPath.front() == '~');
}

fs::path plainFolderPath(std::string_view typed, const fs::path& home) {
  typed = trimmed(typed);
  fs::path path;
  // Only a bare "~" or a leading "~/" is expanded; "~user" stays as typed.
  if (typed == "~") {
    path = home;
  } else if (typed.starts_with("~/")) {
    path = home / std::string(typed.substr(2));
  } else {
    path = std::string(typed);
  }
  // Resolved on the text without touching the disk, so links are not followed: "/a/./b/../c"
  // becomes "/a/c".
  path = path.lexically_normal();
  // "/a/b/" normalises to "/a/b/" with an empty last part: the folder is "/a/b".
  if (!path.has_filename() && path.has_parent_path() && path != path.root_path()) path = path.parent_path();
  return path;
}

std::optional<fs::path> folderOfDrivePath(std::string_view displayPath) {
  const PathHead head = splitFirst(trimmed(displayPath));
  // Only a display path whose second component starts with "/" counts: for "Computer\/home\lib",
  // head.rest is "/home\lib".
  if (head.rest.empty() || head.rest.front() != '/') return std::nullopt;
  std::string folder;
  for (std::string_view rest = head.rest; !rest.empty();) {
    const PathHead part = splitFirst(rest);
    // A slash is added only when the folder does not already end with one, so the components "/"
    // then "home" give "/home", not "//home".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    folder += part.first;
    rest = part.rest;
  }
  // Normalised with an empty home, so no "~" expansion applies, and the first component is dropped
  // whatever it says.
  return plainFolderPath(folder, {});
}

std::optional<fs::path> entryFolder(std::string_view entryPath) {
  if (isFolderPath(entryPath)) return plainFolderPath(entryPath, userHomeFolder());
  return folderOfDrivePath(entryPath);
}

std::string entryPathFor(const LibraryTree& tree, const TreeNode& node) {
  // Nodes inside a package, and nodes without a folder, store their display path; the others store
  // their folder normalised without home expansion.
  if (!node.folder.empty() && !node.inPackage) return plainFolderPath(node.folder.string(), {}).string();
  return tree.displayPath(node);
}

std::string displayPathOfFolder(const LibraryTree& tree, const fs::path& folder) {
  const fs::path target = plainFolderPath(folder.string(), {});
  if (!target.is_absolute()) return {};
  const TreeNode* best = nullptr;
  fs::path bestRest;
  std::size_t bestLength = 0;
  auto consider = [&](const TreeNode& node) {
    if (node.folder.empty() || node.inPackage) return;
    const fs::path base = plainFolderPath(node.folder.string(), {});
    const fs::path rest = target.lexically_relative(base);
    // A node holds the target when the relative path is non-empty and does not start with "..".
    // The target itself gives ".", so a node's own folder also counts.
    if (rest.empty() || *rest.begin() == "..") return;
    // Only a strictly longer base replaces the best, so ties keep the first node considered. For
    // "/srv/lib/doors", a node at "/srv/lib" beats one at "/srv" and leaves rest "doors".
    if (best && base.native().size() <= bestLength) return;
    best = &node;
    bestRest = rest;
    bestLength = base.native().size();
  };
  // Only roots and their direct children are searched; deeper folders are reached by appending the
  // remaining parts as display components.
  for (const auto& root : tree.roots()) {
    consider(*root);
    for (const auto& child : root->children) consider(*child);
  }
  if (!best) return {};
  std::string display = tree.displayPath(*best);
  for (const auto& part : bestRest) {
    if (part == "." || part.empty()) continue;
    display += kDisplaySeparator;
    // Each remaining disk component becomes one display component: "/srv/lib/doors/steel" under a
    // node at "/srv/lib" appends "\doors\steel".
    display += LibraryTree::textOfName(part);
  }
  return display;
}

std::string proposedAlias(std::string_view entryPath, std::string_view rootAlias) {
  entryPath = trimmed(entryPath);
  if (isFolderPath(entryPath)) {
    const fs::path path = plainFolderPath(entryPath, {});
    // With an empty home, "~/doors" normalises to "doors" and proposes "doors". A bare "~"
    // normalises to an empty path, which equals its own empty root path, and proposes rootAlias.
    if (path == path.root_path() || !path.has_filename()) return std::string(rootAlias);
    return LibraryTree::textOfName(path.filename());
  }
  return std::string(lastComponent(entryPath));
}

int findEntry(const std::vector<std::string>& list, std::string_view displayPath, const fs::path& folder) {
  const fs::path plain = folder.empty() ? fs::path() : plainFolderPath(folder.string(), userHomeFolder());
  // The list is read in pairs with list[i + 1] as the path, and a trailing alias without a path is
  // skipped. The result is the pair index i / 2.
  for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
    const std::string& path = list[i + 1];
    const auto named = entryFolder(path);
    // A disk-folder entry is compared only by folder and a display-only entry only by text; an
    // empty folder or an empty displayPath never matches.
    const bool same = named ? !plain.empty() && *named == plain
                            : !displayPath.empty() && equalsIgnoreCase(path, displayPath);
    if (same) return static_cast<int>(i / 2);
  }
  return -1;
}

CheckedEntry checkEntry(std::string_view alias, std::string_view path, const fs::path& home,
                        std::string_view rootAlias) {
  CheckedEntry entry;
  path = trimmed(path);
  if (path.empty()) {
    entry.status = EntryCheck::NoPath;
    return entry;
  }
  // Folder paths are expanded with `home` before the alias is proposed, so the proposal sees the
  // expanded path.
  entry.path = isFolderPath(path) ? plainFolderPath(path, home).string() : std::string(path);
  entry.alias = std::string(trimmed(alias));
  if (entry.alias.empty()) entry.alias = proposedAlias(entry.path, rootAlias);
  if (isFolderPath(entry.path)) {
    std::error_code error;
    // With an error_code, a failing is_directory returns false, so a missing or unreadable folder
    // both give NoSuchFolder; display paths skip this check.
    if (!fs::is_directory(entry.path, error)) {
      entry.status = EntryCheck::NoSuchFolder;
      return entry;
    }
  }
  // Every status except NoPath returns the alias and path already filled in.
  if (!storable(entry.alias) || !storable(entry.path)) entry.status = EntryCheck::NotStorable;
  return entry;
}

}  // namespace library
