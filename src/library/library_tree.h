#pragma once
// The library tree's model: the roots, the folders below them with their node records, and
// every rule of the tree that needs no window (kinds, capabilities, display and file-system
// paths, lazy expansion, refresh from disk, locating a display path, creating, renaming,
// redirecting and deleting folders and shortcut directories).
//
// The tree owns its nodes; a node pointer stays valid until the node is removed (by a
// refresh, a delete, a redirect, or fillRoots()). Every node has a serial number that is
// never reused, so a view can follow nodes without holding pointers. After each change of
// structure the tree calls the changed-callback with the parent whose children changed
// (nullptr for the root level). It reads the disk directly and never throws: folders that
// cannot be read give no children. Not thread-safe; main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/tree_environment.h"
#include "packages/package_browser.h"

namespace dwg {
class LibraryRegistry;
struct ShortcutEntry;
}  // namespace dwg

namespace library {

enum class TreeRoot { Favourites, Library, Documents, Computer, Network };

struct TreeNode {
  std::uint64_t serial = 0;
  std::string text;                  // the label
  std::vector<std::string> altTexts; // other labels a stored path may name a root by
  std::filesystem::path folder;      // the folder on disk; empty for roots without one
  std::uint16_t registryId = 0;      // shortcut directories: the registry entry's id
  TreeRoot root = TreeRoot::Library;
  int depth = 0;
  TreeNode* parent = nullptr;
  std::vector<std::unique_ptr<TreeNode>> children;
  bool expanded = false;     // children enumerated once
  bool hasChildren = false;  // offers to expand before it was
  // Inside a ZIP package: `folder` is the package file and `packageFolder` the folder inside
  // it ("" for the package itself, else "A\B\").
  bool inPackage = false;
  std::string packageFolder;

  const TreeNode* child(std::string_view text) const;
};

// The root labels, in the language in use; `alt` holds the same labels in other languages.
struct TreeLabels {
  std::string library = "我的图库";
  std::string favourites = "我的收藏夹";
  std::string documents = "我的文档";
  std::string computer = "我的电脑";
  std::string network = "网上邻居";
  std::string shortcutOfRoot = "快捷目录";  // alias of a shortcut to a file system's root
  std::vector<TreeLabels> alt;
};

class LibraryTree {
 public:
  // `registry` (the document's) and `env` must outlive the tree.
  LibraryTree(const TreeEnvironment& env, dwg::LibraryRegistry& registry,
              std::filesystem::path libraryFolder);

  void setLabels(TreeLabels labels) { labels_ = std::move(labels); }
  void setChangedCallback(std::function<void(TreeNode*)> cb) { changed_ = std::move(cb); }
  // Option bits (General/Options) and General/EditShellFolder, as the tree last read them.
  void setOptions(std::uint32_t optionBits, bool editShellFolder);
  std::uint32_t optionBits() const { return options_; }
  bool editShellFolder() const { return editShell_; }

  // Clears the tree and builds the roots in their order; the computer root is expanded.
  void fillRoots();
  const std::vector<std::unique_ptr<TreeNode>>& roots() const { return roots_; }
  TreeNode* rootOf(TreeRoot which) const;
  TreeNode* findBySerial(std::uint64_t serial) const;

  int kind(const TreeNode& node) const;
  // Capabilities with the kind in the low byte; 0 for no node.
  std::uint32_t capabilities(const TreeNode* node, bool contents) const;
  std::string displayPath(const TreeNode& node) const;
  // Package items answer with the package folder path ("ARCHIVE>INNER").
  std::filesystem::path fileSystemPath(const TreeNode& node) const;
  // Reads packages for option bit 0x20 (not owned; nullptr: no packages are shown).
  void setPackageBrowser(const pkg::PackageBrowser* browser) { packages_ = browser; }

  // Enumerates the node's sub-folders the first time (folders only, hidden ones with option
  // bit 0, sorted by name). False when the folder could not be read.
  bool expand(TreeNode& node);
  // Brings a subtree (nullptr: the whole tree, roots included) in line with the disk.
  void refresh(TreeNode* node);

  struct Located {
    TreeNode* node = nullptr;     // the item found, or the deepest one when a deeper failed
    bool deeperFailed = false;    // a component below a found one was not found
  };
  // Finds a display path below `parent` (the root level for nullptr), expanding or
  // refreshing each folder on the way.
  Located locate(std::string_view path, TreeNode* parent = nullptr);

  // Creates "base", or "base (2)" ..., in the node's folder. nullptr when it failed.
  TreeNode* createFolder(TreeNode& parent, std::string_view base);

  enum class ShortcutStatus { Added, Duplicate, Failed };
  struct ShortcutResult {
    ShortcutStatus status = ShortcutStatus::Failed;
    TreeNode* node = nullptr;
    std::string existingAlias;  // Duplicate: the alias of the entry already pointing there
  };
  ShortcutResult addShortcut(const std::filesystem::path& target);

  // Renames after the name checks passed: a shortcut's alias in the registry, or a folder
  // on disk. False when the disk refused or the node has no registry entry.
  bool rename(TreeNode& node, const std::string& name);
  // Points a shortcut directory elsewhere; flag 0x800 is set when sub-folders are not
  // included. False when the node has no registry entry.
  bool redirect(TreeNode& node, const std::string& alias, const std::filesystem::path& target,
                bool includeSubfolders);
  // Removes a shortcut directory with its registry entry, or deletes a folder on disk with
  // all it holds and then its node. False, keeping the node, when the disk refused.
  bool remove(TreeNode& node);

  std::vector<std::string> siblingTexts(const TreeNode& node) const;
  // The registry entry of a shortcut directory, or nullptr when it has none.
  const dwg::ShortcutEntry* registryEntry(const TreeNode& node) const;

  // Display text of a name read from disk: UTF-8 as it is, else code page 936.
  static std::string textOfName(const std::filesystem::path& name);

 private:
  TreeNode* addNode(TreeNode* parent, std::string text, std::filesystem::path folder,
                    TreeRoot root, bool sorted);
  void removeNode(TreeNode& node);
  void sortChildren(TreeNode& node);
  void enumerateInto(TreeNode& node, bool onlyMissing);
  void refreshNode(TreeNode& node);
  void syncOptionalRoots();
  void notify(TreeNode* parent);
  bool visibleName(const std::filesystem::path& name) const;
  bool hasSubfolders(const std::filesystem::path& folder) const;
  bool showsPackages() const;
  void addPackages(TreeNode& node, bool onlyMissing);
  void enumeratePackage(TreeNode& node, bool onlyMissing);

  const TreeEnvironment& env_;
  dwg::LibraryRegistry& registry_;
  std::filesystem::path libraryFolder_;
  TreeLabels labels_;
  std::function<void(TreeNode*)> changed_;
  std::uint32_t options_ = 0x1116;
  bool editShell_ = false;
  std::vector<std::unique_ptr<TreeNode>> roots_;
  std::uint64_t nextSerial_ = 1;
  const pkg::PackageBrowser* packages_ = nullptr;
};

}  // namespace library
