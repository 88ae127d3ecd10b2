#pragma once
// The library window: the frame around the library tree and the item list, with menu 128,
// the toolbar "标准", the status bar, the docking area and the tray icon.
//
// A top-level window made by the document template; it owns its document and deletes
// itself when closed. It carries the marker value 0xEFFFF in its "userData" property so that
// the QQ command can find an open library window instead of opening a second one. It
// restores its placement and the last folder from the settings store at construction and
// writes them back when it closes. Main thread only.
//
// The window classes keep the names they have always had; the leading C marks a window
// class (CMainFrame, CDirTreeView, CItemsListView, CSortListView).

#include <QMainWindow>
#include <QMimeData>
#include <QPointer>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "library/command_ids.h"
#include "library/transfer_into.h"
#include "library/transfer_record.h"
#include "library/tree_environment.h"
#include "window/worker_control.h"

class CZIRUdaDoc;
class CBlockBar;
class CDirTreeView;
class CItemsListView;
class OptionsHost;
class SearchDialog;
class ZipPackageBrowser;
namespace library {
class HostRequests;
struct TreeNode;
}
class QActionGroup;
class QLabel;
class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QToolBar;

class CMainFrame : public QMainWindow {
 public:
  static constexpr unsigned kMarker = 0xEFFFF;
  static constexpr const char* kMarkerProperty = "userData";

  explicit CMainFrame(std::unique_ptr<CZIRUdaDoc> doc);
  // With the machine's folders given (tests give their own).
  CMainFrame(std::unique_ptr<CZIRUdaDoc> doc, std::unique_ptr<library::TreeEnvironment> env);
  ~CMainFrame() override;

  CZIRUdaDoc& document() { return *doc_; }
  CDirTreeView& tree() { return *tree_; }
  CItemsListView& list() { return *list_; }
  QToolBar& toolbar() { return *toolbar_; }
  // The docking bar of the blocks of the drawing chosen in the list.
  CBlockBar& blockBar() { return *blockBar_; }
  // The action of a command id, or nullptr.
  QAction* action(int id) const;

  // The thumbnail worker the frame waits for (not owned; nullptr: none runs).
  void setWorkerControl(library::WorkerControl* worker);
  // The host the drawing commands are handed to (not owned; it outlives the frame). Without
  // one they stay disabled.
  void setHostRequests(library::HostRequests* requests);
  // The host's explode reactor and registration places (options_sheet_host.h); null for none.
  void setOptionsHost(OptionsHost* host) { optionsHost_ = host; }

  // Selects a folder of the tree by display path and shows it in the list at once, as a
  // click would after the selection timer. False when the path was not found whole.
  bool selectFolder(const std::string& displayPath);
  // The closing has been accepted; the window is about to go.
  bool isClosing() const { return closing_; }
  // Ends the window's session at once, whatever runs: stops the thumbnail worker and waits
  // for it, saves the placement, the folder and what the user changed, closes the document.
  // For an owner that deletes the window without a close (the module going away); the
  // destructor does it too. Safe to call more than once.
  void shutDown();

  // Runs a menu command by id later, from the event loop, as a posted command message.
  void postCommand(int id);
  // Runs a command now, as a menu choice would.
  void runCommand(int id);
  // Brings the enabled and checked states of every command up to date.
  void updateCommandStates();

  // The context menu of the list's drawings, each command enabled as for the list; a
  // choice runs the command as the list's.
  std::unique_ptr<QMenu> makeDrawingMenu();

  // The tree pane's share of the frame width.
  double paneRatio() const;

  // What was cut or copied and waits to be pasted; nothing when nothing was.
  const std::optional<library::TransferRecord>& transferRecord() const { return transfer_; }
  // Cut (copy false) or copy from the pane that has the focus: the tree's folder or the
  // list's selected drawings. Fills the record, writes the clipboard, ghosts what was cut.
  void take(bool copy);
  // Pastes the record, or else the files on the clipboard, into a folder of the tree.
  // `contents` asks the folder's capabilities about its drawings (the list's paste).
  void pasteInto(library::TreeNode* target, bool contents);
  // Files from another application dropped on a folder: moved, or copied, into it, with
  // the list and tree brought up to date.
  void dropFiles(const std::vector<std::filesystem::path>& paths, library::TreeNode* target, bool move);
  // Dropped on a folder of the tree: files of another application (copied), or rows of the
  // list (moved, with their slides).
  void dropOnTreeFolder(const std::vector<std::filesystem::path>& paths, std::uint64_t targetSerial, bool rowsOfTheList);
  // The tree and the list take drops while General/EditShellFolder is on, as the options
  // sheet applies it (a new window takes them from the start).
  void applyEditingOption();
  void setDropTargets(bool on);
  // A folder of the tree dragged onto another: cut (or copied) and pasted there.
  void transferFolder(std::uint64_t draggedSerial, std::uint64_t targetSerial, bool copy);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void createActions();
  void retranslate();
  void buildMenuBar();
  void buildToolbar();
  void createTray();
  void restorePlacement();
  void restoreBarLayout();
  void saveState();
  // What every ending of the window does once: save, close the document, hand back the host.
  void finishSession();
  void applyRatio();
  void switchLanguage(std::uint16_t langId);
  void setListStyle(std::uint32_t style);
  void toggleShown();
  bool workerHolds(int repostId);
  void showListFolder(const std::string& path);
  bool runListCommand(int id);
  QPoint popupPointFor(int id) const;
  void popupDrawingMenu(const QPoint& globalPos);
  // The list's commands follow its focus, or the drawing menu it opened.
  bool listFocused() const;
  void runListMenuCommand(int id);
  // New block (32810) and new block over the selected drawing (32815): the request, or the
  // host's return with the file it wrote (main_frame_new_block.cpp).
  void runNewBlockCommand(int id);
  // Search (32835): the modeless search dialog, brought forward when it is open.
  void openSearchDialog();
  // Commands 32839 and 32834 (options_sheet_commands.cpp).
  void toggleExplodeReactor();
  void runOptionsSheet();
  OptionsHost* optionsHost_ = nullptr;
  void showNewBlock(const std::filesystem::path& written);
  void rereadReplacedBlock(const std::filesystem::path& written);
  // Cut, copy and paste (main_frame_transfer.cpp).
  void runEditCommand(int id);
  std::optional<library::TransferRecord> pasteSource();
  bool pasteReady(bool listFocus);
  bool pasteReadyFor(library::TreeNode* target, bool contents);
  void takeFolder(library::TreeNode& node, bool copy);
  void writeClipboard(const std::vector<std::filesystem::path>& paths, bool cut);
  void discardTransfer();
  library::TransferIntoResult runTransfer(const std::vector<std::filesystem::path>& sources,
                                         const std::filesystem::path& folder, bool copy);
  void showArrivals(const library::TransferIntoResult& result, const std::filesystem::path& folder,
                    std::uint64_t targetSerial, bool moved);

  std::unique_ptr<CZIRUdaDoc> doc_;
  std::unique_ptr<library::TreeEnvironment> env_;
  library::WorkerSlot worker_;
  std::unique_ptr<ZipPackageBrowser> packages_;
  QSplitter* splitter_ = nullptr;
  CDirTreeView* tree_ = nullptr;
  CItemsListView* list_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  CBlockBar* blockBar_ = nullptr;
  QLabel* pathIndicator_ = nullptr;
  QLabel* countIndicator_ = nullptr;
  QSystemTrayIcon* tray_ = nullptr;
  QActionGroup* viewGroup_ = nullptr;
  QActionGroup* filterGroup_ = nullptr;
  QActionGroup* languageGroup_ = nullptr;
  std::map<int, QAction*> actions_;
  double ratio_ = 0.4;
  bool ratioApplied_ = false;
  int fileFilter_ = 1;
  std::uint32_t listStyle_ = 0;
  bool preset_ = false;
  Qt::WindowStates shownState_ = Qt::WindowNoState;
  bool closing_ = false;
  bool destroying_ = false;
  bool fromListMenu_ = false;  // while the drawing menu's states are made or its choice runs
  std::optional<library::TransferRecord> transfer_;
  std::uint64_t transferNode_ = 0;       // the tree item of a folder taken
  QPointer<QMimeData> clipboardData_;    // what the window last put on the clipboard
  QPointer<SearchDialog> searchDialog_;  // while open; it deletes itself when closed
  // The files another application left on the clipboard, read once per change.
  std::optional<library::TransferRecord> clipboardFiles_;
  bool clipboardRead_ = false;
};
