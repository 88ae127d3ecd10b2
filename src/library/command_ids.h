/*
 * Fixed integer ids that commandEnabled switches on, one case per id, so every value here must
 * stay distinct: two equal ids would give duplicate case labels and fail to compile. Ids with no
 * case there fall to its default and are reported disabled. These include kPack, kImport,
 * kPackAndSend, kExtractBitmaps and the three common-folder commands.
 */
#pragma once
// Command ids of the library window: menu 128, the toolbar, the context menus and the tray.

namespace cmd {
// The ids from 32770 to 32852 leave gaps. commandEnabled names 32772, 32780, 32781, 32814 and
// 32891 directly and disables them, so a new command given one of those numbers would always be
// disabled unless that case goes.
inline constexpr int kNewFolder = 32770;
inline constexpr int kNewShortcut = 32771;
inline constexpr int kPack = 32773;
inline constexpr int kImport = 32774;
inline constexpr int kRedirect = 32776;
inline constexpr int kDelete = 32777;
inline constexpr int kRename = 32778;
inline constexpr int kCommonFolders = 32786;
inline constexpr int kNewLibrary = 32787;
inline constexpr int kHistory = 32788;
inline constexpr int kInvertSelection = 32791;
inline constexpr int kRefresh = 32801;
inline constexpr int kProperties = 32802;
inline constexpr int kRebuildTree = 32803;
inline constexpr int kSwitchPane = 32804;
inline constexpr int kFilterAll = 32805;
inline constexpr int kFilterDrawings = 32806;
inline constexpr int kNewBlock = 32810;
inline constexpr int kTakeBlocks = 32811;
inline constexpr int kOpenInCad = 32812;
inline constexpr int kInsert = 32813;
inline constexpr int kNewAndReplace = 32815;
inline constexpr int kInsertReplace = 32816;
inline constexpr int kReplaceByName = 32817;
inline constexpr int kDesignSummary = 32819;
inline constexpr int kTrayShowHide = 32821;
inline constexpr int kExplore = 32833;
inline constexpr int kOptions = 32834;
inline constexpr int kSearch = 32835;
inline constexpr int kUpOneLevel = 32836;
inline constexpr int kExplodeReactor = 32839;
// The language ids run consecutively from 32844 to kEnglish at 32846, and commandEnabled enables
// all three unconditionally.
inline constexpr int kSimplifiedChinese = 32844;
inline constexpr int kTraditionalChinese = 32845;
// Not in the original table: lets a user switch to English from the menu.
inline constexpr int kEnglish = 32846;
// kMoveHere and kCopyHere are enabled only while dragging, and only when the dragged folder's
// capabilities allow a move or a copy; kCancelDrop is always enabled.
inline constexpr int kMoveHere = 32850;
inline constexpr int kCopyHere = 32851;
inline constexpr int kCancelDrop = 32852;
inline constexpr int kBlockBar = 32880;
inline constexpr int kInsertSettings = 32881;
inline constexpr int kUsePreset = 32882;
inline constexpr int kAttributeReport = 32890;
inline constexpr int kExtractBitmaps = 32892;
inline constexpr int kCopyBitmap = 32893;
inline constexpr int kCopyAttributes = 32894;
inline constexpr int kAddCommonFolder = 33700;
inline constexpr int kRemoveCommonFolder = 33701;
inline constexpr int kConfigureCommonFolders = 33702;
// The ids from here on lie in a separate range. For kCopy and kCut, commandEnabled asks the tree's
// capabilities or the list's capabilities and selection, depending on which pane has focus.
inline constexpr int kPackAndSend = 57612;
inline constexpr int kCopy = 57634;
inline constexpr int kCut = 57635;
inline constexpr int kPaste = 57637;
inline constexpr int kSelectAll = 57642;
inline constexpr int kAbout = 57664;
inline constexpr int kExit = 57665;
inline constexpr int kHelpContents = 57666;
inline constexpr int kHelpIndex = 57667;
inline constexpr int kToolbar = 59392;
inline constexpr int kStatusBar = 59393;
inline constexpr int kViewSmallIcons = 59408;
inline constexpr int kViewThumbnails = 59409;
inline constexpr int kViewList = 59410;
inline constexpr int kViewDetails = 59411;
}  // namespace cmd
