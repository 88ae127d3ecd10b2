#pragma once
// CBlockBar: the library window's docking bar that lists the blocks defined in the drawing
// chosen in the item list, each with a preview, and writes them out as drawing files of
// their own: save as, export into a folder, copy to the clipboard, drag out as files, and
// insert into the host's drawing (double click).
//
// A listing reads the drawing into a host database the bar keeps while it shows it; the
// items get a framed placeholder first and their previews from the preview worker, whose
// results come back through queued calls that carry their run (stale runs are dropped). A
// new listing stops the running worker and waits for it before the old database goes.
// Written block files live in the bar's own temporary folder (one sub-folder per listing)
// until the bar ends, so that what was copied or dropped can still be read. Settings:
// BlockBar/ShowAnony, BlockBar/Preview Scale and BlockBar/Thumbnails, Image/Size and
// Image/BkColor. Messages go through the process-wide prompter. Main thread only.

#include <QDockWidget>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "blockops/list_blocks_of_drawing.h"
#include "library/command_ids.h"

class CBlockBarList;
class CItemsListView;
class TempBlockFolder;
class QMenu;
class QTimer;
class QMimeData;
namespace blockbar {
class BlockPreviewWorker;
struct PaintedPreview;
}
namespace library {
class HostRequests;
}

class CBlockBar : public QDockWidget {
  Q_OBJECT

 public:
  // The bar's id in the saved docking layout: the id of its (disabled) menu command.
  static constexpr int kBarId = library::cmd::kBlockBar;
  // Its commands (context menu of the list).
  static constexpr int kSaveAs = 32895;
  static constexpr int kExportToFolder = 32884;
  static constexpr int kCopy = library::cmd::kCopy;
  static constexpr int kShowAnonymous = 32886;
  static constexpr int kScaleOne = 32887;
  static constexpr int kScaleHalf = 32888;
  static constexpr int kScaleQuarter = 32889;

  explicit CBlockBar(QWidget* parent = nullptr);
  ~CBlockBar() override;

  // Lists the blocks of the drawing at `path` (empty: shows nothing). The path shown
  // again lists it again.
  void ListBlocksOfDrawing(const std::string& path);
  void refresh() { ListBlocksOfDrawing(listing_.path); }
  const std::string& drawingPath() const { return listing_.path; }
  const std::vector<std::string>& blockNames() const { return listing_.names; }

  // The title in the language in use.
  void retranslate();

  CBlockBarList& list() { return *list_; }
  // The large picture of item `index`: its placeholder until its preview is painted.
  QImage picture(int index) const;
  QImage placeholder() const { return placeholder_; }
  QSize previewSize() const;
  // The preview worker of the current listing runs.
  bool previewsRunning() const;
  // Waits for the current listing's worker and takes the pictures it painted.
  void finishPreviews();

  // Shows the drawing chosen in `list` (one selected row) shortly after its selection
  // changes; a drawing inside a package is extracted first.
  void followList(CItemsListView& list);
  void showChosenDrawing(CItemsListView& list);

  // The host that inserts a double-clicked block (not owned; nullptr: none).
  void setHostRequests(library::HostRequests* requests) { requests_ = requests; }

  bool commandEnabled(int id) const;
  void runCommand(int id);
  std::unique_ptr<QMenu> makeContextMenu();

  // Writes every selected block into the bar's temporary folder, in selection order; items
  // whose block cannot be written are deselected and left out.
  std::vector<std::filesystem::path> writeSelected();
  // Inserts block `index` into the host's drawing: written out and handed over as the
  // insert command hands a library drawing.
  void insertBlock(int index);

 private:
  void applyPainted(std::uint64_t run, int index, const QImage& picture);
  void rebuildPlaceholder();
  std::optional<std::filesystem::path> writtenFolder();
  // The folder a save or export starts in: the last export folder, else the shown
  // drawing's folder (else the current directory).
  std::string startFolder() const;
  void saveSelectedAs();
  void exportSelected();
  void copySelected();
  QMimeData* mimeForFiles(const std::vector<std::filesystem::path>& files) const;
  void toggleAnonymous();
  void setPreviewScale(int scale);

  CBlockBarList* list_ = nullptr;
  blockops::BlockListing listing_;
  std::unique_ptr<blockbar::BlockPreviewWorker> worker_;
  std::uint64_t run_ = 0;
  std::uint64_t listings_ = 0;
  QImage placeholder_;
  std::vector<QImage> pictures_;
  bool details_ = false;  // the names in a list, without the previews
  std::string chosen_;  // the list's row shown, by its full path
  std::string lastExportFolder_;
  QTemporaryDir temp_;
  std::unique_ptr<TempBlockFolder> extracted_;  // drawings taken out of packages
  QTimer* follow_ = nullptr;
  library::HostRequests* requests_ = nullptr;
};
