/*
 * Builds and maintains the library tree: the fixed and optional roots, lazily enumerated folders,
 * ZIP package nodes, and the shortcut directories kept in the registry. Nodes enter only through
 * addNode, which assigns the serial and parent link, and leave only through removeNode, which
 * destroys the whole subtree. expand fills a node once through enumerateInto. refresh and locate
 * go through refreshNode, which adds new folders and drops vanished ones by recursing into
 * children. Rename, redirect and delete change the disk or registry first and touch nodes only
 * after that succeeded.
 */
#include "library/library_tree.h"

#include <algorithm>
#include <system_error>

#include "drawing/library_registry.h"
#include "library/display_path.h"
#include "library/folder_names.h"
#include "library/settings_keys.h"
#include "library/text_compare.h"
#include "library/tree_capabilities.h"
#include "os/codepage.h"

namespace library {
namespace fs = std::filesystem;

namespace {

// Flags written into each new shortcut's registry entry by addShortcut.
constexpr std::uint32_t kNewShortcutFlags = 0xFF00;
// Set by redirect when sub-folders are excluded, cleared when they are included.
constexpr std::uint32_t kNoSubfoldersFlag = 0x800;
// A folder with more sub-folders than this is shown with the first ones only; the tree is
// a browser, not a file manager, and must stay responsive.
constexpr size_t kMaxChildren = 10000;

// The error_code overload turns unreadable or missing paths into false instead of throwing.
bool isFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Reads each lead byte for the sequence length, then requires every following byte to be 10xxxxxx.
// For example, 0xE4 gives (0xE4>>4)==14, a 3-byte sequence. A stray continuation byte or a
// truncated tail makes the name invalid.
bool validUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (int k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

}  // namespace

// Case-insensitive and first match wins, so two children differing only in case resolve to the
// earlier one.
const TreeNode* TreeNode::child(std::string_view wanted) const {
  for (const auto& c : children)
    if (equalsIgnoreCase(c->text, wanted)) return c.get();
  return nullptr;
}

LibraryTree::LibraryTree(const TreeEnvironment& env, dwg::LibraryRegistry& registry, fs::path libraryFolder)
    : env_(env), registry_(registry), libraryFolder_(std::move(libraryFolder)) {}

void LibraryTree::setOptions(std::uint32_t optionBits, bool editShellFolder) {
  options_ = optionBits;
  editShell_ = editShellFolder;
}

std::string LibraryTree::textOfName(const fs::path& name) {
  // native() is the raw byte name on a POSIX file system, so undecoded bytes reach the UTF-8
  // check.
  const std::string raw = name.native();
  if (validUtf8(raw)) return raw;
  // Names unpacked from archives made on the original platform arrive in its code page.
  return os::fromCp936(raw);
}

void LibraryTree::notify(TreeNode* parent) {
  if (changed_) changed_(parent);
}

TreeNode* LibraryTree::addNode(TreeNode* parent, std::string text, fs::path folder, TreeRoot root, bool sorted) {
  auto node = std::make_unique<TreeNode>();
  // Serials only increase and are never reused, so a stale serial held by a view finds nothing
  // after its node is removed.
  node->serial = nextSerial_++;
  node->text = std::move(text);
  node->folder = std::move(folder);
  node->root = root;
  node->parent = parent;
  node->depth = parent ? parent->depth + 1 : 0;
  TreeNode* raw = node.get();
  auto& list = parent ? parent->children : roots_;
  list.push_back(std::move(node));
  if (parent) parent->hasChildren = true;
  // Only appended when unsorted; enumeration callers sort once after adding all children rather
  // than on each insert.
  if (sorted && parent) sortChildren(*parent);
  return raw;
}

void LibraryTree::removeNode(TreeNode& node) {
  TreeNode* parent = node.parent;
  auto& list = parent ? parent->children : roots_;
  // Destroying the unique_ptr frees the node and its whole subtree; `node` dangles afterwards, so
  // callers read its parent before this call.
  std::erase_if(list, [&](const std::unique_ptr<TreeNode>& n) { return n.get() == &node; });
}

void LibraryTree::sortChildren(TreeNode& node) {
  // Shortcut directories keep the registry's order.
  if (node.root == TreeRoot::Favourites && node.depth == 0) return;
  // Folders first, then the packages among them, each by name.
  std::stable_sort(node.children.begin(), node.children.end(), [&node](const auto& a, const auto& b) {
    // Package children only count as packages when the parent is a plain folder. Inside a package
    // both flags are false and only names order. Returning pb puts a folder before a package.
    const bool pa = a->inPackage && !node.inPackage, pb = b->inPackage && !node.inPackage;
    if (pa != pb) return pb;
    return compareIgnoreCase(a->text, b->text) < 0;
  });
}

bool LibraryTree::showsPackages() const { return packages_ && (options_ & settings::option::kBrowsePackages); }

fs::path LibraryTree::fileSystemPath(const TreeNode& node) const {
  if (node.inPackage) return fs::path(pkg::packageFolderPath(node.folder, node.packageFolder));
  return node.folder;
}

void LibraryTree::addPackages(TreeNode& node, bool onlyMissing) {
  if (!showsPackages() || node.inPackage || node.folder.empty()) return;
  std::error_code ec;
  fs::directory_iterator it(node.folder, fs::directory_options::skip_permission_denied, ec);
  // The limit counts every child already present, so packages are cut off first when folders
  // filled the node.
  for (; !ec && it != fs::directory_iterator() && node.children.size() < kMaxChildren; it.increment(ec)) {
    std::error_code e2;
    if (!it->is_regular_file(e2) || !visibleName(it->path().filename())) continue;
    if (!packages_->isPackage(it->path())) continue;
    std::string text = textOfName(it->path().filename());
    if (onlyMissing && node.child(text)) continue;
    TreeNode* child = addNode(&node, std::move(text), it->path(), node.root, false);
    child->inPackage = true;
    // A package offers to expand only when it holds at least one top-level folder.
    child->hasChildren = !packages_->subFolders(child->folder, "").empty();
  }
}

void LibraryTree::enumeratePackage(TreeNode& node, bool onlyMissing) {
  if (!packages_) return;
  for (const std::string& name : packages_->subFolders(node.folder, node.packageFolder)) {
    if (node.children.size() >= kMaxChildren) break;
    if (onlyMissing && node.child(name)) continue;
    // Every node inside a package keeps the package file as its folder; only packageFolder tells
    // them apart.
    TreeNode* child = addNode(&node, name, node.folder, node.root, false);
    child->inPackage = true;
    // For example, packageFolder "A\" and name "B" give "A\B\".
    child->packageFolder = node.packageFolder + name + "\\";
    child->hasChildren = !packages_->subFolders(child->folder, child->packageFolder).empty();
  }
  node.hasChildren = !node.children.empty();
  sortChildren(node);
}

bool LibraryTree::visibleName(const fs::path& name) const {
  const std::string s = name.native();
  // Hidden means a leading dot; empty names count as visible.
  return (options_ & settings::option::kShowHidden) || s.empty() || s[0] != '.';
}

bool LibraryTree::hasSubfolders(const fs::path& folder) const {
  std::error_code ec;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  int looked = 0;
  // Stops after 4096 entries, so a folder whose only sub-folders come later reports none. The
  // answer only decides whether an expand arrow is offered.
  for (; !ec && it != fs::directory_iterator() && looked < 4096; it.increment(ec), ++looked) {
    std::error_code e2;
    if (it->is_directory(e2) && visibleName(it->path().filename())) return true;
    // Packages make a folder expandable only while the package option is on and a browser is set.
    if (showsPackages() && it->is_regular_file(e2) && packages_->isPackage(it->path())) return true;
  }
  return false;
}

void LibraryTree::enumerateInto(TreeNode& node, bool onlyMissing) {
  if (node.folder.empty()) return;
  if (node.inPackage) {
    enumeratePackage(node, onlyMissing);
    return;
  }
  std::error_code ec;
  fs::directory_iterator it(node.folder, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::directory_iterator() && node.children.size() < kMaxChildren; it.increment(ec)) {
    std::error_code e2;
    if (!it->is_directory(e2)) continue;
    const fs::path name = it->path().filename();
    if (!visibleName(name)) continue;
    std::string text = textOfName(name);
    // On refresh only new folders are added; ones gone from disk are dropped later by refreshNode
    // on each child.
    if (onlyMissing && node.child(text)) continue;
    TreeNode* child = addNode(&node, std::move(text), it->path(), node.root, false);
    child->hasChildren = hasSubfolders(child->folder);
  }
  // Runs after the folders so the child limit favours folders; packages are sorted after them by
  // sortChildren.
  addPackages(node, onlyMissing);
  node.hasChildren = !node.children.empty();
  sortChildren(node);
}

void LibraryTree::fillRoots() {
  roots_.clear();
  TreeNode* lib = addNode(nullptr, labels_.library, libraryFolder_, TreeRoot::Library, false);
  // Set without looking at the disk, so the library root always offers to expand.
  lib->hasChildren = true;
  TreeNode* fav = addNode(nullptr, labels_.favourites, {}, TreeRoot::Favourites, false);
  // Shortcuts are added in registry order and sortChildren leaves the favourites root unsorted, so
  // the registry order is what shows.
  for (const dwg::ShortcutEntry& e : registry_.shortcuts()) {
    TreeNode* s = addNode(fav, e.alias, fs::path(e.targetPath), TreeRoot::Favourites, false);
    s->registryId = e.id;
    s->hasChildren = isFolder(s->folder) && hasSubfolders(s->folder);
  }
  fav->expanded = true;
  fav->hasChildren = !fav->children.empty();
  // Appends the optional roots wanted by the options; the computer root is expanded, and notified,
  // right here.
  syncOptionalRoots();
  for (auto& r : roots_) {
    r->altTexts.clear();
    // Each alt label set adds one alternative per root, so locate can match a stored path written
    // in another language.
    for (const TreeLabels& alt : labels_.alt) {
      switch (r->root) {
        case TreeRoot::Library: r->altTexts.push_back(alt.library); break;
        case TreeRoot::Favourites: r->altTexts.push_back(alt.favourites); break;
        case TreeRoot::Documents: r->altTexts.push_back(alt.documents); break;
        case TreeRoot::Computer: r->altTexts.push_back(alt.computer); break;
        case TreeRoot::Network: r->altTexts.push_back(alt.network); break;
      }
    }
  }
  notify(nullptr);
}

void LibraryTree::syncOptionalRoots() {
  using namespace settings::option;
  // An empty documents path means the documents root is not shown even when its option bit is set.
  const fs::path docs = env_.documentsFolder();
  const bool want[] = {(options_ & kMyDocumentsRoot) && !docs.empty(), (options_ & kMyComputerRoot) != 0,
                       (options_ & kNetworkRoot) && env_.hasNetwork()};
  const TreeRoot which[] = {TreeRoot::Documents, TreeRoot::Computer, TreeRoot::Network};
  for (int i = 0; i < 3; ++i) {
    TreeNode* have = rootOf(which[i]);
    // removeNode only erases from roots_ and does not notify; callers announce the root level
    // afterwards.
    if (have && !want[i]) removeNode(*have);
    if (!have && want[i]) {
      TreeNode* r = nullptr;
      if (which[i] == TreeRoot::Documents) {
        r = addNode(nullptr, labels_.documents, docs, TreeRoot::Documents, false);
        r->hasChildren = hasSubfolders(docs);
      } else if (which[i] == TreeRoot::Computer) {
        r = addNode(nullptr, labels_.computer, {}, TreeRoot::Computer, false);
        // The computer root is listed as soon as it appears, so its drives are ready before the
        // first notify.
        expand(*r);
      } else {
        r = addNode(nullptr, labels_.network, {}, TreeRoot::Network, false);
      }
    }
  }
  // Keep the roots in their fixed order whatever was added later.
  auto rank = [](const std::unique_ptr<TreeNode>& n) {
    switch (n->root) {
      case TreeRoot::Library: return 0;
      case TreeRoot::Favourites: return 1;
      case TreeRoot::Documents: return 2;
      case TreeRoot::Computer: return 3;
      case TreeRoot::Network: return 4;
    }
    return 5;
  };
  // addNode appends, so a root added late would otherwise sit after the Network root.
  std::stable_sort(roots_.begin(), roots_.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
}

TreeNode* LibraryTree::rootOf(TreeRoot which) const {
  for (const auto& r : roots_)
    if (r->root == which) return r.get();
  return nullptr;
}

// Depth-first over the whole tree with an explicit stack; costs a full walk for each lookup.
TreeNode* LibraryTree::findBySerial(std::uint64_t serial) const {
  std::vector<TreeNode*> stack;
  for (const auto& r : roots_) stack.push_back(r.get());
  while (!stack.empty()) {
    TreeNode* n = stack.back();
    stack.pop_back();
    if (n->serial == serial) return n;
    for (const auto& c : n->children) stack.push_back(c.get());
  }
  return nullptr;
}

int LibraryTree::kind(const TreeNode& node) const {
  if (node.inPackage) return kKindPackageItem;
  switch (node.root) {
    // Depth 0 is the favourites root, depth 1 a shortcut directory, and anything deeper a folder
    // below a shortcut.
    case TreeRoot::Favourites: return node.depth == 0 ? kKindFavouritesRoot : node.depth == 1 ? kKindShortcut : kKindShortcutFolder;
    case TreeRoot::Library: return node.depth == 0 ? kKindLibraryRoot : kKindLibraryFolder;
    case TreeRoot::Documents: return node.depth == 0 ? kKindDocumentsRoot : kKindFolder;
    case TreeRoot::Computer: return node.depth == 0 ? kKindComputerRoot : node.depth == 1 ? kKindDrive : kKindFolder;
    case TreeRoot::Network: return kKindNetwork;
  }
  return 0;
}

std::uint32_t LibraryTree::capabilities(const TreeNode* node, bool contents) const {
  if (!node) return 0;
  const int k = kind(*node);
  // Only plain folders are checked, so a folder that is itself a mount point is treated like a
  // drive.
  const bool driveRoot = k == kKindFolder && env_.isMountPoint(node->folder);
  return treeCapabilities(k, contents, editShell_, driveRoot);
}

std::string LibraryTree::displayPath(const TreeNode& node) const {
  std::vector<std::string> parts;
  // Collects labels from the node up to its root, then reverses them so the root comes first.
  for (const TreeNode* n = &node; n; n = n->parent) parts.push_back(n->text);
  std::reverse(parts.begin(), parts.end());
  return joinDisplayPath(parts);
}

bool LibraryTree::expand(TreeNode& node) {
  // Already expanded nodes are not re-read; refresh is the way to pick up disk changes.
  if (node.expanded) return true;
  node.expanded = true;
  if (node.root == TreeRoot::Computer && node.depth == 0) {
    for (const fs::path& m : env_.mountPoints()) {
      TreeNode* d = addNode(&node, m.string(), m, TreeRoot::Computer, false);
      d->hasChildren = hasSubfolders(m);
    }
    node.hasChildren = !node.children.empty();
    sortChildren(node);
    notify(&node);
    return true;
  }
  // Folderless roots such as Favourites or Network have nothing to enumerate; only their flag is
  // brought in line.
  if (node.folder.empty()) {
    node.hasChildren = !node.children.empty();
    return true;
  }
  // Checked before enumeration so the caller can tell an unreadable folder from an empty one; the
  // node still counts as expanded.
  const bool readable = isFolder(node.folder);
  enumerateInto(node, false);
  notify(&node);
  return readable;
}

void LibraryTree::refresh(TreeNode* node) {
  if (!node) {
    syncOptionalRoots();
    notify(nullptr);
    // Walks a snapshot of the pointers rather than roots_ itself while refreshNode changes the
    // tree.
    std::vector<TreeNode*> roots;
    for (auto& r : roots_) roots.push_back(r.get());
    for (TreeNode* r : roots) refreshNode(*r);
    return;
  }
  refreshNode(*node);
}

void LibraryTree::refreshNode(TreeNode& node) {
  const int k = kind(node);
  if (node.inPackage) {
    std::error_code ec;
    // Package nodes are only checked for their package file; their sub-folders are not re-read
    // here.
    if (!showsPackages() || !fs::is_regular_file(node.folder, ec)) {
      TreeNode* parent = node.parent;
      removeNode(node);
      if (parent) parent->hasChildren = !parent->children.empty();
      notify(parent);
    }
    return;
  }
  // Roots are not in this list, so a vanished documents folder keeps its root node.
  if ((k == kKindShortcut || k == kKindShortcutFolder || k == kKindLibraryFolder || k == kKindFolder ||
       k == kKindDrive) &&
      !isFolder(node.folder)) {
    // Gone from disk; a shortcut directory's registry entry stays for a later redirect.
    TreeNode* parent = node.parent;
    removeNode(node);
    if (parent) parent->hasChildren = !parent->children.empty();
    notify(parent);
    return;
  }
  // An unexpanded node has no children to reconcile; only its expand arrow is recomputed.
  if (!node.expanded) {
    if (!node.folder.empty()) node.hasChildren = hasSubfolders(node.folder);
    notify(&node);
    return;
  }
  if (k == kKindComputerRoot) {
    for (const fs::path& m : env_.mountPoints()) {
      bool have = false;
      for (const auto& c : node.children) have = have || c->folder == m;
      // Vanished mount points are not removed here; their drive nodes fail the isFolder check in
      // the child refresh below.
      if (!have) addNode(&node, m.string(), m, TreeRoot::Computer, false)->hasChildren = hasSubfolders(m);
    }
    sortChildren(node);
  } else if (!node.folder.empty()) {
    enumerateInto(node, true);
  }
  notify(&node);
  std::vector<TreeNode*> kids;
  // Copies the child pointers because a child's refresh may erase it from node.children.
  for (auto& c : node.children) kids.push_back(c.get());
  for (TreeNode* c : kids) refreshNode(*c);
  // Hidden folders leave when the option that showed them is switched off.
  if (!node.folder.empty() && node.depth > 0) {
    // Runs after the child refresh so a folder hidden by the option is removed even when it still
    // exists on disk.
    std::erase_if(node.children, [&](const auto& c) { return !visibleName(c->folder.filename()); });
  }
  node.hasChildren = !node.children.empty() || (!node.expanded && hasSubfolders(node.folder));
  notify(&node);
}

LibraryTree::Located LibraryTree::locate(std::string_view path, TreeNode* parent) {
  Located result;
  if (path.empty()) return result;
  const PathHead head = splitFirst(path);
  // A component is matched against the label and every alternative label, and the first sibling
  // that matches is taken.
  auto& list = parent ? parent->children : roots_;
  TreeNode* match = nullptr;
  for (auto& c : list) {
    bool hit = componentMatches(head.first, c->text);
    for (const auto& alt : c->altTexts) hit = hit || componentMatches(head.first, alt);
    if (hit) {
      match = c.get();
      break;
    }
  }
  if (!match) return result;
  const std::uint64_t serial = match->serial;
  // Reads the disk on the way down, so a path typed into the view finds folders created since the
  // last expand.
  if (match->expanded) refreshNode(*match);
  else expand(*match);
  // A refresh removes a folder that has gone from disk.
  match = findBySerial(serial);
  if (!match) return result;
  if (head.rest.empty()) {
    result.node = match;
    return result;
  }
  // A failure further down already returns its deepest node with deeperFailed set, and that result
  // passes up unchanged. For a three-part path whose third part is missing, the second part's node
  // comes back flagged.
  Located deeper = locate(head.rest, match);
  if (!deeper.node) {
    result.node = match;
    result.deeperFailed = true;
    return result;
  }
  return deeper;
}

std::vector<std::string> LibraryTree::siblingTexts(const TreeNode& node) const {
  std::vector<std::string> out;
  const auto& list = node.parent ? node.parent->children : roots_;
  for (const auto& c : list)
    if (c.get() != &node) out.push_back(c->text);
  return out;
}

const dwg::ShortcutEntry* LibraryTree::registryEntry(const TreeNode& node) const {
  if (kind(node) != kKindShortcut) return nullptr;
  // The const view picks the const overload of findShortcut, matching this method's const
  // contract.
  return static_cast<const dwg::LibraryRegistry&>(registry_).findShortcut(node.registryId);
}

TreeNode* LibraryTree::createFolder(TreeNode& parent, std::string_view base) {
  if (parent.folder.empty()) return nullptr;
  // Expanding first lists the existing sub-folders so the new name can be checked against them.
  expand(parent);
  std::vector<std::string> texts;
  for (const auto& c : parent.children) texts.push_back(c->text);
  const std::string name = uniqueName(base, [&](std::string_view candidate) {
    for (const auto& t : texts)
      if (equalsIgnoreCase(t, candidate)) return true;
    // A hidden or unlisted folder of that name on disk counts as taken too.
    std::error_code ec;
    return fs::exists(parent.folder / std::string(candidate), ec);
  });
  std::error_code ec;
  const fs::path folder = parent.folder / name;
  // create_directory returns false when the folder already exists, which the disk check above
  // tries to rule out.
  if (!fs::create_directory(folder, ec) || ec) return nullptr;
  // Sorted on insert because the parent's other children are already in order.
  TreeNode* node = addNode(&parent, name, folder, parent.root, true);
  notify(&parent);
  return node;
}

LibraryTree::ShortcutResult LibraryTree::addShortcut(const fs::path& target) {
  ShortcutResult result;
  TreeNode* fav = rootOf(TreeRoot::Favourites);
  if (!fav) return result;
  const std::string targetText = target.string();
  for (const dwg::ShortcutEntry& e : registry_.shortcuts()) {
    // Duplicates are checked against registry targets, case-insensitively, not against the tree's
    // nodes.
    if (equalsIgnoreCase(e.targetPath, targetText)) {
      result.status = ShortcutStatus::Duplicate;
      result.existingAlias = e.alias;
      return result;
    }
  }
  // A target with a trailing separator such as "/data/blocks/" has an empty file name, so its
  // parent "/data/blocks" gives "blocks". A file-system root such as "/" has no name and takes the
  // shortcutOfRoot label.
  const fs::path trimmed = target.has_filename() ? target : target.parent_path();
  std::string base = trimmed.has_filename() && trimmed != trimmed.root_path() ? textOfName(trimmed.filename())
                                                                               : labels_.shortcutOfRoot;
  std::vector<std::string> aliases;
  for (const auto& c : fav->children) aliases.push_back(c->text);
  dwg::ShortcutEntry entry;
  entry.flags = kNewShortcutFlags;
  entry.id = registry_.nextFreeId();
  entry.alias = uniqueName(base, aliases);
  entry.targetPath = targetText;
  const dwg::ShortcutEntry* added = registry_.addShortcut(entry);
  // A refused registry entry leaves the tree untouched and the status Failed.
  if (!added) return result;
  // Appended unsorted so the new shortcut sits last, matching the registry order.
  TreeNode* node = addNode(fav, entry.alias, target, TreeRoot::Favourites, false);
  node->registryId = entry.id;
  node->hasChildren = hasSubfolders(target);
  fav->expanded = true;
  notify(fav);
  result.status = ShortcutStatus::Added;
  result.node = node;
  return result;
}

bool LibraryTree::rename(TreeNode& node, const std::string& name) {
  const int k = kind(node);
  // A shortcut rename changes only the registry alias and the label; the target folder on disk
  // keeps its name.
  if (k == kKindShortcut) {
    dwg::ShortcutEntry* e = registry_.findShortcut(node.registryId);
    if (!e) return false;
    e->alias = name;
    registry_.setModified();
    node.text = name;
    notify(node.parent);
    return true;
  }
  // Roots and folderless nodes cannot be renamed.
  if (node.folder.empty() || !node.parent) return false;
  const fs::path to = node.folder.parent_path() / name;
  std::error_code ec;
  // A rename that only changes letter case needs no check; any other must not overwrite.
  if (fs::exists(to, ec) && !fs::equivalent(to, node.folder, ec)) return false;
  fs::rename(node.folder, to, ec);
  if (ec) return false;
  node.folder = to;
  node.text = name;
  const bool wasExpanded = node.expanded;
  // Children carry paths under the old name, so they are dropped and re-read from the new folder
  // when the node was open.
  node.children.clear();
  node.expanded = false;
  node.hasChildren = hasSubfolders(to);
  if (wasExpanded) expand(node);
  sortChildren(*node.parent);
  notify(node.parent);
  return true;
}

bool LibraryTree::redirect(TreeNode& node, const std::string& alias, const fs::path& target, bool includeSubfolders) {
  dwg::ShortcutEntry* e = registry_.findShortcut(node.registryId);
  if (!e) return false;
  // Compared before overwriting so children are rebuilt only when the target actually moved.
  const bool pathChanged = e->targetPath != target.string();
  e->alias = alias;
  e->targetPath = target.string();
  if (includeSubfolders) e->flags &= ~kNoSubfoldersFlag;
  else e->flags |= kNoSubfoldersFlag;
  registry_.setModified();
  node.text = alias;
  if (pathChanged) {
    node.folder = target;
    node.children.clear();
    node.expanded = false;
    node.hasChildren = hasSubfolders(target);
    // Opened straight away after a move, even if the node was collapsed before.
    expand(node);
  }
  notify(node.parent);
  return true;
}

bool LibraryTree::remove(TreeNode& node) {
  TreeNode* parent = node.parent;
  if (kind(node) == kKindShortcut) {
    // Removing a shortcut drops only its registry entry; the folder it points to stays on disk.
    registry_.removeShortcut(node.registryId);
  } else {
    if (node.folder.empty()) return false;
    std::error_code ec;
    fs::remove_all(node.folder, ec);
    // A partial failure of remove_all keeps the node, even though some contents may already be
    // gone.
    if (ec) return false;
  }
  // `node` is destroyed here, which is why its parent was read first.
  removeNode(node);
  if (parent) parent->hasChildren = !parent->children.empty();
  notify(parent);
  return true;
}

}  // namespace library
