#pragma once
// CItemsListView: the right pane of the library window. Shows the drawings of the folder
// selected in the tree (or of a folder inside a ZIP package), in one of four view modes,
// and carries the list's own commands: rename the stored block name, delete, properties,
// clear summary, select all, invert selection, and the hand-over of the insert and replace
// commands to the host the window runs in.
//
// What the rows are and how they are renamed, deleted and handed over is the business of the
// item store of the shown folder (a plain folder or a package folder), which the view opens
// at each folder change. In thumbnail mode the thumbnail worker paints the pictures; its
// results come back through queued calls that carry their run, and a refill or a folder
// change stops the previous run before anything else. The view owns its rows, its store and
// its worker; messages go through the process-wide prompter. Main thread only.

#include <QImage>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "library/tree_capabilities.h"
#include "window/sort_list_view.h"
#include "window/worker_control.h"

namespace preview {
class ThumbnailWorker;
}
namespace library {
class HostRequests;
class ItemStore;
}

class QDropEvent;

class CItemsListView : public CSortListView {
  Q_OBJECT

 public:
  static constexpr std::uint32_t kEditCapabilities = 0x15700;

  explicit CItemsListView(QWidget* parent = nullptr);
  ~CItemsListView() override;

  // Fills the list for a file-system path or a package folder ("ARCHIVE>FOLDER\").
  void showFolder(const std::string& fileSystemPath);
  const std::string& folder() const { return folder_; }
  // General/FileFilter: 0 every file, 1 drawings only. Takes effect at the next fill.
  void setFileFilter(int filter) { filter_ = filter == 0 ? 0 : 1; }
  // The capabilities of the folder selected in the tree, asked about its drawings (rename
  // and clearing summaries need kEditCapabilities), why they refuse, and the folder's name
  // for the status bar (empty: its path).
  void setFolderCapabilities(std::uint32_t caps, library::Refusal refusal = library::Refusal::NotHere,
                             std::string name = {}) {
    folderCaps_ = caps;
    refusal_ = refusal;
    folderName_ = std::move(name);
  }
  // The keyboard focus is in the list: on one of its views or an edit box of a row.
  bool focusInside() const;

  // Names to select at the next fill, as LastItems holds them ("a|b|").
  void setReselectNames(const std::string& names);
  // The selected rows' block names, each followed by "|"; before the first fill, the names
  // that were handed in, so closing early keeps them.
  std::string selectedNames() const;
  // Selects exactly the rows whose block name equals one of `names`.
  void selectNames(const std::vector<std::string>& names);

  void setViewStyle(std::uint32_t style);
  std::uint32_t viewStyle() const { return style_; }

  // The folder joined with the row's file name ("ARCHIVE>ENTRY" inside a package).
  std::string fullPath(int row) const;

  // Files that arrived in the shown folder (names of the folder's files): a row already
  // showing one of them goes, a new row for each drawing the filter lists comes, selected,
  // and gets its thumbnail.
  void addFiles(const std::vector<std::string>& fileNames);
  // Rows of files that left the shown folder go.
  void removeFiles(const std::vector<std::string>& fileNames);
  // Whether files dropped from elsewhere are taken at all.
  void setDropsAccepted(bool on);

  // The files cut and waiting to be pasted: their rows are shown ghosted.
  void setCutPaths(const std::vector<std::filesystem::path>& paths);

  // Commands while the list has the focus. Renaming and clearing summaries in a folder
  // whose capabilities refuse them say why in the status bar.
  void renameSelected();
  // The end of an in-place edit; false (and the edit opens again) when refused.
  bool finishRename(int row, const std::string& name);
  void deleteSelected();
  void selectAllRows();
  void invertSelection();
  void showProperties();
  void showDesignSummary();
  void clearSummary();

  // The host the drawing commands are handed to (not owned; nullptr: none, the commands do
  // nothing).
  void setHostRequests(library::HostRequests* requests) { requests_ = requests; }
  library::HostRequests* hostRequests() const { return requests_; }
  // Insert (32813), insert and replace (32816) or replace by name (32817) for the one
  // selected drawing: checks its version and hands it to the host as the pending request.
  // With a request pending the command is the host's return, which ends it.
  void handOver(int commandId);

  // The thumbnail worker as the tree and the frame wait for it.
  library::WorkerControl& workerControl() { return control_; }
  void stopThumbnails();
  // Esc while thumbnails are painted.
  void escapeThumbnails();
  bool thumbnailsRunning() const;

 signals:
  void statusText(const QString& text);
  // Insert (32813) or insert and replace (32816), for the frame to run.
  void commandRequested(int id);
  // A right click on a row (now selected), at a global position: the drawing context menu.
  void contextMenuRequested(const QPoint& globalPos);
  // Files of another application dropped on the list: to be moved (or copied) into the
  // shown folder.
  void filesDropped(const QStringList& paths, bool move);

 protected:
  void selectionChanged() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Control : public library::WorkerControl {
   public:
    explicit Control(CItemsListView& list) : list_(list) {}
    bool isRunning() const override { return list_.thumbnailsRunning(); }
    void requestStop() override { list_.stopThumbnails(); }

   private:
    CItemsListView& list_;
  };

  void startThumbnails();
  void applyCut();
  // A drag over the list from elsewhere: the local files it brings, when the shown folder
  // takes them.
  QStringList droppable(const QDropEvent& event) const;
  QImage placeholderImage() const;
  QSize thumbnailSize() const;
  void reopenEdit(int row);
  // The edit box of a row has the focus.
  bool editBoxOpen() const;
  // False (and the status bar says why) when the folder's drawings may not be changed.
  bool folderEditable();

  Control control_{*this};
  std::string folder_;
  std::string reselect_;
  bool reselectPending_ = false;
  int filter_ = 1;
  std::uint32_t folderCaps_ = 0;
  library::Refusal refusal_ = library::Refusal::NotHere;
  std::string folderName_;
  std::set<std::filesystem::path> cutPaths_;
  std::uint32_t style_ = 1;
  // The store of folder_; never null.
  std::unique_ptr<library::ItemStore> store_;
  std::unique_ptr<preview::ThumbnailWorker> worker_;
  library::HostRequests* requests_ = nullptr;
};
