/*
 * Maps a tree kind and three switches to capability bits, each case a fixed combination of flags.
 * refusalOf explains a missing bit by asking treeCapabilities again with editing switched on.
 */
#include "library/tree_capabilities.h"

namespace library {

std::uint32_t treeCapabilities(int kind, bool contents, bool editShellFolder, bool driveRoot) {
  const bool c = contents, e = editShellFolder;
  std::uint32_t caps = 0;
  switch (kind) {
    case kKindFavouritesRoot: caps = 0x400 | (c ? 0x100 : 0); break;
    case kKindShortcut: caps = 0x8300 | (c ? 0x2000 : 0) | (e ? 0x15700 : 0); break;
    case kKindShortcutFolder: caps = 0xA000 | (e ? 0x15700 : 0); break;
    case kKindLibraryRoot: caps = 0x4400 | (c ? 0x1F700 : 0); break;
    case kKindLibraryFolder: caps = 0x1F700; break;
    case kKindFolder:
      if (driveRoot) {
        // The root of a file system is never moved, renamed or deleted as a folder.
        caps = 0x8000 | (c ? (0x2000 | (e ? 0x15700 : 0)) : (e ? 0x400 : 0));
      } else {
        caps = 0xA000 | (e ? 0x15700 : 0);
      }
      break;
    case kKindComputerRoot:
    case kKindNetwork:
    case kKindPackageItem: caps = 0; break;
    case kKindDrive: caps = c ? (0x2000 | (e ? 0x1D700 : 0)) : 0; break;
    case kKindDocumentsRoot: caps = c ? (0xA000 | (e ? 0x15700 : 0)) : (e ? 0x400 : 0); break;
    // Any other kind, such as the unused 7 to 9, gets only 0x8000, the pack bit.
    default: caps = 0x8000; break;
  }
  // The kind goes in the low byte; masking with kKindMask keeps a kind above 255 from spilling
  // into the flag bits.
  return caps | (static_cast<std::uint32_t>(kind) & cap::kKindMask);
}

Refusal refusalOf(std::uint32_t wanted, int kind, bool contents, bool editShellFolder, bool driveRoot) {
  // Without this, the kind byte of the result could match kind bits in wanted and report None when
  // no flag was granted.
  wanted &= ~cap::kKindMask;
  if (treeCapabilities(kind, contents, editShellFolder, driveRoot) & wanted) return Refusal::None;
  if (kind == kKindPackageItem) return Refusal::InsidePackage;
  if (!editShellFolder && (treeCapabilities(kind, contents, true, driveRoot) & wanted)) return Refusal::EditingOff;
  switch (kind) {
    case kKindFavouritesRoot:
    case kKindLibraryRoot:
    case kKindComputerRoot:
    case kKindDocumentsRoot: return Refusal::TreeRoot;
    case kKindDrive: return Refusal::FileSystemRoot;
    case kKindFolder: return driveRoot ? Refusal::FileSystemRoot : Refusal::NotHere;
    default: return Refusal::NotHere;
  }
}

}  // namespace library
