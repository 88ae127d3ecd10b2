#pragma once
// Ids of the string-table texts the code asks for by name, each declared once. Menu and
// toolbar commands, whose captions and status prompts share their ids, are in
// library/command_ids.h.

namespace strid {

inline constexpr int kProductName = 57344;  // the product name, the title of every message box
inline constexpr int kReady = 57345;  // status bar: ready
inline constexpr int kBlocksShown = 61200;  // status bar after listing: "%d 个图块"
inline constexpr int kToolbarTitle = 61204;  // the toolbar's title
inline constexpr int kNewName = 61205;  // the base of a new folder's or shortcut's name
inline constexpr int kShortcutDirectory = 61207;  // the tree's shortcut-directory root
inline constexpr int kMyLibrary = 61211;  // the tree's library root
inline constexpr int kMyFavourites = 61213;  // the tree's favourites root
inline constexpr int kBadCharacters = 61214;  // %1 holds a character a name may not hold
inline constexpr int kFolderWord = 61216;  // "folder", the %1 of the name checks
inline constexpr int kMustEnter = 61217;  // %1 is required
inline constexpr int kUnknownDrawing = 61218;  // unknown block file or newer than %1
inline constexpr int kShowing = 61219;  // status bar while listing
inline constexpr int kShortcutExists = 61230;  // a shortcut directory already points there
inline constexpr int kThumbnailsNeedFilter = 61231;  // thumbnails need the drawing-files filter
inline constexpr int kRenameClash = 61232;  // a file of that name exists
inline constexpr int kListingPrefix = 61240;  // status bar prefix while thumbnails are made
inline constexpr int kColumnBlockName = 61246;  // detail column
inline constexpr int kColumnFileName = 61247;  // detail column
inline constexpr int kColumnSize = 61248;  // detail column
inline constexpr int kColumnModified = 61249;  // detail column
inline constexpr int kColumnComments = 61250;  // detail column
inline constexpr int kInvalidInput = 61262;  // "无效输入。"
inline constexpr int kInternalError = 61275;  // "应用程序内部错误。"
inline constexpr int kInvalidPathQuestion = 61276;  // the folder path is invalid: delete it?
inline constexpr int kClearQuestion = 61290;  // clear the summary?
inline constexpr int kClosing = 61294;  // status bar while the window closes
inline constexpr int kBasePointOption = 61297;  // insertion prompt option: base point
inline constexpr int kStartupLine = 61298;  // the line the module prints when it loads
inline constexpr int kBlockNameTooLong = 61310;  // a block name longer than %d
inline constexpr int kSelectFolder = 61311;  // the folder picker's title
inline constexpr int kUserAborted = 61313;  // status bar after the user stopped the listing
inline constexpr int kPromptWithOptions = 61321;  // insertion prompt with its options
inline constexpr int kMinHeightOption = 61322;  // insertion prompt option: smallest text height
inline constexpr int kScaleOption = 61323;  // insertion prompt option: scale
inline constexpr int kPromptPlain = 61325;  // insertion prompt without options
inline constexpr int kBasePointPrompt = 61326;  // asks for the base point
inline constexpr int kMinHeightPrompt = 61327;  // asks for the smallest text height
inline constexpr int kScalePrompt = 61328;  // asks for the scale
inline constexpr int kDeleteNone = 61340;  // nothing selected to delete
inline constexpr int kRenameNone = 61342;  // nothing selected to rename
inline constexpr int kRenameSeveral = 61343;  // more than one selected to rename
inline constexpr int kBlockWord = 61344;  // "block", the %1 of the name checks
inline constexpr int kDeleteShortcutQuestion = 61350;  // delete the shortcut directory %1?
inline constexpr int kDeleteFolderQuestion = 61351;  // delete the folder %1 and its contents?
inline constexpr int kDeleteQuestion = 61352;  // delete the selected files?
inline constexpr int kSelectedCount = 61353;  // " %d blocks in all"
inline constexpr int kRowCount = 61354;  // "%d blocks"
inline constexpr int kOneSelected = 61355;  // one block selected: release and name
inline constexpr int kSeveralSelected = 61356;  // " %d blocks" selected
inline constexpr int kFileExists = 61361;  // overwrite %1? Yes/No/Cancel
inline constexpr int kAskBlockName = 61371;  // asks for the block names to replace
inline constexpr int kInvalidBlockName = 61372;  // the block name is invalid
inline constexpr int kListedCount = 61373;  // how many block names were listed
inline constexpr int kBlockNotFound = 61374;  // no block of that name
inline constexpr int kOpenBlockFailed = 61375;  // the block could not be opened
inline constexpr int kSelectBlocksPrompt = 61376;  // select the blocks to replace
inline constexpr int kLocateFailed = 61378;  // the folder %1 is not in the tree
inline constexpr int kClashPrompt = 61382;  // the block name is taken: rename, overwrite or enter a name
inline constexpr int kBlockNamePrompt = 61383;  // asks for a block name
inline constexpr int kDesignSummaryTitle = 61384;  // the summary dialog's title
inline constexpr int kDamagedContinue = 61386;  // entry %1 is damaged: continue?
inline constexpr int kSelfReferencePrompt = 61395;  // the block would contain itself
inline constexpr int kAskListPattern = 61396;  // asks for the pattern of the names to list
inline constexpr int kReplaced = 61397;  // how many blocks were redefined
inline constexpr int kCallFailed = 61398;  // a host call failed
inline constexpr int kReplacedCount = 61399;  // how many references were replaced
inline constexpr int kRepeatedInsertion = 61400;  // the repeated insertion's prompt
inline constexpr int kOverwriteQuestion = 61405;  // overwrite %1? Yes/No/Cancel, for exported pictures
inline constexpr int kRegistryDamaged = 61560;  // Lib.dat %1 is damaged: %d shortcuts, %d servers recovered

}  // namespace strid
