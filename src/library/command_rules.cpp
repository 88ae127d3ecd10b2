#include "library/command_rules.h"

#include "library/command_ids.h"
#include "library/tree_capabilities.h"

namespace library {

bool commandEnabled(int id, const CommandContext& ctx) {
  using namespace cmd;
  const bool tree = !ctx.listHasFocus;
  switch (id) {
    case kNewFolder:
      return ctx.kind != kKindFavouritesRoot && ctx.kind != kKindShortcut && ctx.kind != kKindShortcutFolder &&
             (ctx.treeCaps & cap::kNewFolder) && ctx.folderExists;
    case kNewShortcut: return ctx.kind == kKindFavouritesRoot;
    case kRedirect: return ctx.kind == kKindShortcut;
    // With the list focused the list answers for itself: nothing selected is a message.
    case kRename: return tree ? (ctx.treeCaps & cap::kRename) != 0 : ctx.listRows > 0;
    case kDelete: return tree ? (ctx.treeCaps & cap::kDelete) != 0 : ctx.listRows > 0;
    case kSelectAll:
    case kInvertSelection: return ctx.listRows > 0;
    // The tree takes its folder, the list its selected drawings.
    case kCut: return tree ? (ctx.treeCaps & cap::kMove) != 0 : (ctx.listCaps & cap::kMove) && ctx.listSelected > 0;
    case kCopy: return tree ? (ctx.treeCaps & cap::kCopy) != 0 : (ctx.listCaps & cap::kCopy) && ctx.listSelected > 0;
    case kPaste: return ctx.pasteReady;
    case kProperties: return !tree && ctx.listRows > 0;
    case kClearSummary:
    case kDesignSummary: return !tree && ctx.listSelected > 0;
    case kCommonFolders:
    case kHistory:
    case kExit:
    case kToolbar:
    case kStatusBar:
    case kViewThumbnails:
    case kViewSmallIcons:
    case kViewList:
    case kViewDetails:
    case kFilterAll:
    case kFilterDrawings:
    case kRefresh:
    case kRebuildTree:
    case kSwitchPane:
    case kUsePreset:
    case kSimplifiedChinese:
    case kTraditionalChinese:
    case kEnglish:
    case kHelpIndex:
    case kHelpContents:
    case kAbout:
    case kTrayShowHide:
    case kCancelDrop: return true;
    case kInsertSettings: return true;
    case kSearch: return true;
    case kOptions: return true;
    // The reactor lives in the host.
    case kExplodeReactor: return ctx.hostAttached;
    // Handed to the host for the one selected drawing.
    case kInsert:
    case kInsertReplace:
    case kReplaceByName: return ctx.hostAttached && ctx.listSelected == 1;
    // A new block is written into the shown folder, or over its one selected drawing.
    case kNewBlock: return ctx.hostAttached && (ctx.listCaps & cap::kEditableMask) != 0;
    case kNewAndReplace: return ctx.hostAttached && ctx.listSelected == 1 && (ctx.listCaps & cap::kEditableMask) != 0;
    // The blocks of the drawing open in the host, taken into an editable folder.
    case kTakeBlocks: return (ctx.listCaps & 0x15700) != 0;
    case kUpOneLevel: return ctx.hasParent;
    // The report works on a location of its own too; the copies need selected drawings.
    case kAttributeReport: return true;
    case kCopyAttributes:
    case kCopyBitmap: return ctx.listSelected > 0;
    case kExplore: return ctx.folderExists;
    case kMoveHere: return ctx.dragging && (ctx.draggedCaps & cap::kMove);
    case kCopyHere: return ctx.dragging && (ctx.draggedCaps & cap::kCopy);
    // Always disabled by design.
    case kNewLibrary:
    case kOpenInCad:
    case kBlockBar:
    case 32772:
    case 32780:
    case 32781:
    case 32814:
    case 32891: return false;
    // Import, pack, transfer, the item list's commands, search, reports, export, the
    // reactor and the option sheet come with their own parts of the window.
    default: return false;
  }
}

}  // namespace library
