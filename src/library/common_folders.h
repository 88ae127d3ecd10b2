#pragma once
// The common folders menu's entries: alias and path pairs, as section ShortCut of the
// settings file holds them. An entry's path is either a folder on disk ("/srv/lib/doors", as
// entries are stored now) or a display path of the tree ("我的图库\门窗", as older files
// hold them). The menu shows the alias; choosing an entry finds its folder in the tree.
//
// Pure functions over the tree model and text; main thread only where a tree is passed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace library {

class LibraryTree;
struct TreeNode;

// The user's home folder ($HOME), where "~" starts; empty when unknown.
std::filesystem::path userHomeFolder();

// True when an entry's path names a folder on disk: it starts with "/" or "~".
bool isFolderPath(std::string_view entryPath);

// A typed folder path made plain: "~" and "~/..." start at `home`, "." and
// ".." are resolved by the text alone, and trailing separators are dropped ("/" stays).
std::filesystem::path plainFolderPath(std::string_view typed, const std::filesystem::path& home);

// The folder of a display path that runs through a mounted file system: the tree shows a
// drive by its mount point, so such a path reads "<computer root>\/home\lib" (as an older
// version stored it). Its folder is "/home/lib", whatever the root's label or language.
// nullopt for any other display path.
std::optional<std::filesystem::path> folderOfDrivePath(std::string_view displayPath);

// The folder an entry's path names on disk: a folder path made plain, or the folder of a
// path through a drive; nullopt for the other display paths.
std::optional<std::filesystem::path> entryFolder(std::string_view entryPath);

// What an entry stores for a tree node: its folder on disk when it has one (outside
// packages), else its display path.
std::string entryPathFor(const LibraryTree& tree, const TreeNode& node);

// The display path of a folder on disk: the tree node with the longest folder that holds it
// (a root or a root's child: the library, a shortcut directory, the documents, a mounted
// file system), followed by the rest of the path. Empty when no node holds it.
std::string displayPathOfFolder(const LibraryTree& tree, const std::filesystem::path& folder);

// The alias a new entry proposes for a path: its last component, or `rootAlias` for the
// file system's root.
std::string proposedAlias(std::string_view entryPath, std::string_view rootAlias);

// The index of the pair whose path names the folder at `displayPath` (display paths compared
// ignoring case) or on disk at `folder` (entryFolder() compared as plain paths); -1 for
// none.
// `list`: alias, path, alias, path, ...
int findEntry(const std::vector<std::string>& list, std::string_view displayPath,
              const std::filesystem::path& folder);

// The checks an entry passes before the dialog takes it.
enum class EntryCheck {
  Ok,
  NoPath,        // the path is empty
  NoSuchFolder,  // a folder path that is not a folder on disk
  NotStorable,   // the alias or the path holds a character code page 936 lacks, so the
                 // settings file could not keep it
};
struct CheckedEntry {
  EntryCheck status = EntryCheck::Ok;
  std::string alias;  // trimmed; proposed from the path when none was typed
  std::string path;   // a folder path made plain; a display path as typed, trimmed
};
CheckedEntry checkEntry(std::string_view alias, std::string_view path, const std::filesystem::path& home,
                        std::string_view rootAlias);

}  // namespace library
