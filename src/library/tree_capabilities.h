#pragma once
// What may be done with an item of the library tree: its kind (1 to 14, from its place in
// the tree) and the capability flags that kind grants. Commands of the tree, the item list,
// packing and file transfer all ask here before they act.
//
// Pure functions; thread-safe.

#include <cstdint>

namespace library {

// Kinds of tree items. 7, 8 and 9 belong to library-server roots, which are never made.
enum TreeKind : int {
  kKindFavouritesRoot = 1,   // "我的收藏夹"
  kKindShortcut = 2,         // a shortcut directory
  kKindShortcutFolder = 3,   // a folder below a shortcut directory
  kKindLibraryRoot = 4,      // "我的图库"
  kKindLibraryFolder = 5,    // a folder below the library root
  kKindFolder = 6,           // an ordinary folder below the computer or documents root
  kKindComputerRoot = 10,
  kKindNetwork = 11,         // the network root and all below it
  kKindDrive = 12,           // a first-level child of the computer root: a mounted file system
  kKindPackageItem = 13,     // anything inside a ZIP package
  kKindDocumentsRoot = 14,
};

namespace cap {
inline constexpr std::uint32_t kKindMask = 0xFF;
inline constexpr std::uint32_t kDelete = 0x100;
inline constexpr std::uint32_t kRename = 0x200;
inline constexpr std::uint32_t kNewFolder = 0x400;  // also: import a package into it
inline constexpr std::uint32_t kMove = 0x1000;
inline constexpr std::uint32_t kCopy = 0x2000;
inline constexpr std::uint32_t kPaste = 0x4000;     // receive pasted or dropped items
inline constexpr std::uint32_t kPack = 0x8000;
inline constexpr std::uint32_t kEditDrawings = 0x10000;
// A folder whose capabilities meet these is editable in the item list.
inline constexpr std::uint32_t kEditableMask = 0x15700;
}  // namespace cap

// The capabilities of an item of `kind`, with the kind in the low byte. `contents` asks
// about the drawings listed in the folder rather than the folder as a tree item;
// `editShellFolder` is General/EditShellFolder; `driveRoot` tells that a kind-6 folder is
// itself the root of a mounted file system.
std::uint32_t treeCapabilities(int kind, bool contents, bool editShellFolder, bool driveRoot);

// Why an item lacks every bit of `wanted`, so that a refused command can say so instead of
// doing nothing. The first that holds:
//   None            the item has one of the bits;
//   InsidePackage   the item lies inside a ZIP package, which grants nothing;
//   EditingOff      the item would have it with General/EditShellFolder on;
//   TreeRoot        a root of the tree (library, favourites, documents, computer);
//   FileSystemRoot  a drive, or a folder that is the root of a mounted file system;
//   NotHere         anything else (the network).
enum class Refusal { None, InsidePackage, EditingOff, TreeRoot, FileSystemRoot, NotHere };
Refusal refusalOf(std::uint32_t wanted, int kind, bool contents, bool editShellFolder, bool driveRoot);

}  // namespace library
