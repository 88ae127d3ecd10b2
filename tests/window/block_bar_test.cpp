// The block bar: the blocks of the drawing chosen in the list with their previews, a new
// listing while previews are painted, the bar's file commands, and the dialog of the blocks
// of the drawing open in the host.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QMimeData>
#include <QUrl>
#include <QTreeWidget>
#include <filesystem>

#include "blockops/list_blocks_of_drawing.h"
#include "cad/acdb.h"
#include "cad/drawing_fixture.h"
#include "library/clipboard_files.h"
#include "library/settings_keys.h"
#include "preview/preview_lock.h"
#include "resources/string_ids.h"
#include "window/block_bar.h"
#include "window/block_bar_list.h"
#include "window/block_bar_previews.h"
#include "window/blocks_dialog.h"
#include "window/host_requests.h"
#include "packages/entry_compressor.h"
#include "packages/my_zip_archive.h"
#include "packages/temp_block_folder.h"
#include "window/items_list_view.h"
#include "window/library_document.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;
using os::Answer;
using os::ScriptedAnswer;

// Tests that need a file from this corpus skip when the file is absent.
const fs::path kCorpus = fs::path(DV_CORPUS_DIR);

// Defines `name` in `db` from the given entities.
void defineBlock(AcDbDatabase& db, const std::string& name, std::vector<std::unique_ptr<AcDbEntity>> entities) {
  // An ASSERT in this void helper returns from the helper only. The test itself goes on.
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(db.getBlockTable(table, AcDb::kForWrite), Acad::eOk);
  auto block = std::make_unique<AcDbBlockTableRecord>();
  block->setName(name.c_str());
  // If add fails, the ASSERT returns and the unique_ptr still deletes the record. Once add has
  // succeeded, the pointer is released below.
  ASSERT_EQ(table->add(block.get()), Acad::eOk);
  table->close();
  AcDbBlockTableRecord* b = block.release();
  for (auto& e : entities) {
    // Each entity takes the database's defaults before it is appended.
    e->setDatabaseDefaults(&db);
    // An entity the record accepted is released and closed. One it refused stays in its unique_ptr
    // and is deleted with the vector.
    if (b->appendAcDbEntity(e.get()) == Acad::eOk) e.release()->close();
  }
  b->close();
}

// A drawing of `count` blocks "<prefix>NN": lines, or circles, of a size that grows with NN.
std::string drawingOfBlocks(const fs::path& path, const std::string& prefix, int count, bool circles) {
  // Default drawing contents are built, with no document.
  AcDbDatabase db(true, true);
  for (int i = 0; i < count; ++i) {
    std::vector<std::unique_ptr<AcDbEntity>> entities;
    // Block i gets i % 5 + 1 entities. Block 7, for example, gets three (k = 0, 1, 2).
    for (int k = 0; k <= i % 5; ++k) {
      // For block 7 and k = 2, d = 10: a circle of radius 10 centred at (10, 0, 0), or a line from
      // (0, 2) to (10, 20).
      const double d = 1 + k + i;
      if (circles) entities.push_back(std::make_unique<AcDbCircle>(AcGePoint3d(d, 0, 0), AcGeVector3d::kZAxis, d));
      else entities.push_back(std::make_unique<AcDbLine>(AcGePoint3d(0, k, 0), AcGePoint3d(d, d * k, 0)));
    }
    char name[32];
    // Two digits keep the names in order as text, for example "L00" to "L39".
    std::snprintf(name, sizeof name, "%s%02d", prefix.c_str(), i);
    defineBlock(db, name, std::move(entities));
  }
  EXPECT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  return path.string();
}

class BlockBarTest : public dvtest::LibraryHomeTest {
 protected:
  void SetUp() override { prepareHome({"lib"}); }

  // Whether every item shows a picture the worker painted (not the placeholder).
  static bool allPainted(const CBlockBar& bar) {
    // A picture equal to the placeholder means the worker has not painted that row yet.
    for (int i = 0; i < static_cast<int>(bar.blockNames().size()); ++i)
      if (bar.picture(i) == bar.placeholder()) return false;
    return true;
  }
  static void select(CBlockBar& bar, const std::vector<int>& rows) {
    // The selection is cleared first, so only the given rows end up selected.
    bar.list().clearSelection();
    for (int r : rows) bar.list().item(r)->setSelected(true);
  }
};

TEST_F(BlockBarTest, ListsTheBlocksOfARealDrawingWithRenderedPreviews) {
  const fs::path drawing = kCorpus / "dwg" / "example_r14.dwg";
  // The corpus drawing is optional. Without it the test is skipped rather than failed.
  if (!fs::exists(drawing)) GTEST_SKIP() << "no corpus";
  CBlockBar bar;
  bar.ListBlocksOfDrawing(drawing.string());
  bar.finishPreviews();
  EXPECT_EQ(bar.blockNames(), (std::vector<std::string>{"BLOKO", "CIRKLO_PUNKTOJ"})) << "the drawing could not be read";
  ASSERT_EQ(bar.list().count(), 2);
  EXPECT_EQ(bar.list().item(0)->text(), "BLOKO");
  for (int i = 0; i < 2; ++i) {
    const QImage picture = bar.picture(i);
    EXPECT_EQ(picture.size(), bar.previewSize());
    EXPECT_NE(picture, bar.placeholder()) << i;
    // Something is drawn on the background.
    const QRgb background = picture.pixel(0, 0);
    bool drawn = false;
    for (int y = 0; y < picture.height() && !drawn; ++y)
      for (int x = 0; x < picture.width() && !drawn; ++x) drawn = picture.pixel(x, y) != background;
    EXPECT_TRUE(drawn) << i;
  }
}

TEST_F(BlockBarTest, PreviewSizeFollowsTheScaleAndAnonymousBlocksFollowTheirSetting) {
  AcDbDatabase db(true, true);
  defineBlock(db, "door", {});
  defineBlock(db, "*U7", {});
  const fs::path drawing = home_.path() / "lib" / "two.dwg";
  ASSERT_EQ(db.saveAs(drawing.c_str()), Acad::eOk);
  // Stored thumbnails are 180 by 150.
  library::settingsStore().setThumbnailSize(library::ThumbnailSize{180, 150});
  CBlockBar bar;
  bar.ListBlocksOfDrawing(drawing.string());
  // A scale of 2 halves each side: 180 / 2 = 90 and 150 / 2 = 75. The anonymous "*U7" is hidden at
  // first.
  EXPECT_EQ(bar.previewSize(), QSize(90, 75));  // Preview Scale 2 by default
  EXPECT_EQ(bar.blockNames(), std::vector<std::string>{"door"});
  bar.runCommand(CBlockBar::kScaleQuarter);
  EXPECT_EQ(library::settingsStore().blockBarInt(library::settings::blockbar::kPreviewScale.name), 4);
  // A scale of 4: 180 / 4 = 45, and 150 / 4 = 37.5 with the fraction dropped, which gives 37.
  EXPECT_EQ(bar.placeholder().size(), QSize(45, 37));
  bar.runCommand(CBlockBar::kShowAnonymous);
  EXPECT_EQ(library::settingsStore().blockBarInt(library::settings::blockbar::kShowAnony.name), 1);
  // With anonymous blocks shown, "*U7" is listed before "door".
  EXPECT_EQ(bar.blockNames(), (std::vector<std::string>{"*U7", "door"}));
  bar.finishPreviews();
  EXPECT_TRUE(allPainted(bar));
  EXPECT_TRUE(bar.list().dragEnabled()) << "blocks are dragged out of the picture view";
  // BlockBar/Thumbnails 1: the names in a plain list.
  library::settingsStore().setBlockBarInt(library::settings::blockbar::kThumbnails.name, 1);
  // refresh reads the Thumbnails setting again and switches the view to a plain list.
  bar.refresh();
  EXPECT_EQ(bar.list().viewMode(), QListView::ListMode);
  EXPECT_EQ(bar.list().count(), 2);
  EXPECT_TRUE(bar.list().dragEnabled()) << "and out of the plain list";
}

// A new listing while the worker paints the previous one: the old database is released only
// after the worker let go, and pictures of an earlier listing never reach the new items.
// Deterministic, so that it runs under ThreadSanitizer as it is.
TEST_F(BlockBarTest, SwitchingDrawingsWhilePreviewsArePaintedIsClean) {
  const std::string lines = drawingOfBlocks(home_.path() / "lib" / "lines.dwg", "L", 40, false);
  const std::string circles = drawingOfBlocks(home_.path() / "lib" / "circles.dwg", "C", 25, true);
  CBlockBar bar;
  // i runs from 0 to 99. The last i is odd, so the final listing is circles.dwg, with its 25
  // blocks.
  for (int i = 0; i < 100; ++i) {
    bar.ListBlocksOfDrawing(i % 2 == 0 ? lines : circles);
    // Pictures already posted by the run just stopped are delivered now, and dropped.
    if (i % 3 == 0) QCoreApplication::sendPostedEvents(&bar, QEvent::MetaCall);
  }
  bar.finishPreviews();
  ASSERT_EQ(bar.drawingPath(), circles);
  ASSERT_EQ(bar.blockNames().size(), 25u);
  // Every picture is that of the circle block of its row.
  AcDbDatabase check(false);
  ASSERT_EQ(check.readDwgFile(circles.c_str()), Acad::eOk);
  const QSize size = bar.previewSize();
  for (int i = 0; i < 25; ++i) {
    const QImage expected = blockbar::renderBlockPreview(check, bar.blockNames()[static_cast<std::size_t>(i)], size.width(),
                                                         size.height(), bar.picture(i).pixel(0, 0));
    EXPECT_EQ(bar.picture(i), expected) << i;
  }
}

// The thumbnail worker holds the preview lock for a whole folder: a bar waiting for it still
// lists another drawing at once, and paints once the lock is free.
TEST_F(BlockBarTest, ANewListingDoesNotWaitForThePreviewLock) {
  const std::string lines = drawingOfBlocks(home_.path() / "lib" / "lines.dwg", "L", 3, false);
  const std::string circles = drawingOfBlocks(home_.path() / "lib" / "circles.dwg", "C", 2, true);
  CBlockBar bar;
  {
    // While the test holds the preview lock, the worker cannot paint. Both listings must still
    // return, and the pictures stay unpainted.
    std::lock_guard thumbnails(preview::previewLock());
    bar.ListBlocksOfDrawing(lines);
    bar.ListBlocksOfDrawing(circles);
    EXPECT_TRUE(bar.previewsRunning());
    EXPECT_FALSE(allPainted(bar));
  }
  // The lock was released at the end of the block, so the worker can now paint the second listing
  // to the end.
  bar.finishPreviews();
  EXPECT_EQ(bar.blockNames(), (std::vector<std::string>{"C00", "C01"}));
  EXPECT_TRUE(allPainted(bar));
}

TEST_F(BlockBarTest, ExportingIntoAFolderHoldingTheFirstBlockAsksOnceAndNoStillExportsTheSecond) {
  const std::string drawing = drawingOfBlocks(home_.path() / "lib" / "parts.dwg", "P", 3, false);
  const fs::path out = home_.path() / "out";
  fs::create_directory(out);
  const std::string old = "an older P00";
  // The target folder already holds a P00.dwg with other bytes, so exporting P00 raises the
  // overwrite question.
  home_.write("out/P00.dwg", old);
  CBlockBar bar;
  bar.ListBlocksOfDrawing(drawing);
  // P00 and P01 are selected. P02 is not, so it is never written.
  select(bar, {0, 1});
  // The first answer types the folder, and the second answers No to the overwrite question for
  // P00.
  prompter_.queue(ScriptedAnswer::type(out.string()));
  prompter_.queue(ScriptedAnswer::press(Answer::No));
  bar.runCommand(CBlockBar::kExportToFolder);

  ASSERT_EQ(prompter_.records().size(), 2u);
  EXPECT_EQ(prompter_.records()[0].kind, os::ScriptedPrompter::CallKind::PickFolder);
  // It starts in the shown drawing's folder.
  EXPECT_EQ(prompter_.records()[0].text, (home_.path() / "lib").string());
  EXPECT_EQ(prompter_.records()[1].stringId, strid::kOverwriteQuestion);
  EXPECT_EQ(prompter_.records()[1].buttons, os::Buttons::YesNoCancel);
  EXPECT_NE(prompter_.records()[1].text.find((out / "P00.dwg").string()), std::string::npos);
  // No left the older P00.dwg as it was, and P01 was exported as a readable drawing.
  EXPECT_EQ(dvtest::fileBytes(out / "P00.dwg"), old);
  EXPECT_EQ(blockops::ListBlocksOfDrawing((out / "P01.dwg").string(), false).database != nullptr, true);
  EXPECT_FALSE(fs::exists(out / "P02.dwg"));
  // The exported block is deselected, the skipped one stays selected.
  EXPECT_TRUE(bar.list().item(0)->isSelected());
  EXPECT_FALSE(bar.list().item(1)->isSelected());
  EXPECT_TRUE(prompter_.failures().empty());

  // The next export starts in the folder chosen last; Yes overwrites, Cancel ends.
  select(bar, {0, 1});
  prompter_.queue(ScriptedAnswer::type(out.string()));
  prompter_.queue(ScriptedAnswer::press(Answer::Yes));
  prompter_.queue(ScriptedAnswer::press(Answer::Cancel));
  bar.runCommand(CBlockBar::kExportToFolder);
  // Three more prompts: the folder, then Yes for P00. Cancel answers P01, which now exists from
  // the first export, so P01 is not written again and stays selected.
  ASSERT_EQ(prompter_.records().size(), 5u);
  EXPECT_EQ(prompter_.records()[2].text, out.string());
  EXPECT_NE(dvtest::fileBytes(out / "P00.dwg"), old);
  EXPECT_TRUE(bar.list().item(1)->isSelected());
}

TEST_F(BlockBarTest, CopyPutsTheWrittenBlockFilesOnTheClipboard) {
  const std::string drawing = drawingOfBlocks(home_.path() / "lib" / "parts.dwg", "P", 2, false);
  CBlockBar bar;
  bar.ListBlocksOfDrawing(drawing);
  // With nothing selected, Copy is disabled. With two blocks selected, Save As is disabled.
  EXPECT_FALSE(bar.commandEnabled(CBlockBar::kCopy));
  select(bar, {1, 0});
  EXPECT_FALSE(bar.commandEnabled(CBlockBar::kSaveAs));
  bar.runCommand(CBlockBar::kCopy);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  // The callback hands the clipboard's bytes for each format asked for, or nothing when that
  // format is absent.
  const auto files = library::filesFromClipboard([&](const std::string& mime) -> std::optional<std::string> {
    if (!data->hasFormat(QString::fromStdString(mime))) return std::nullopt;
    return data->data(QString::fromStdString(mime)).toStdString();
  });
  ASSERT_TRUE(files);
  ASSERT_EQ(files->paths.size(), 2u);
  // The paths follow the selection order: row 1, then row 0.
  EXPECT_EQ(files->paths[0].filename(), "P01.dwg");
  EXPECT_EQ(files->paths[1].filename(), "P00.dwg");
  EXPECT_FALSE(files->cut);
  // Choosing another drawing leaves the copied files for the paste.
  bar.ListBlocksOfDrawing(drawingOfBlocks(home_.path() / "lib" / "other.dwg", "P", 1, true));
  for (const auto& p : files->paths) EXPECT_NE(blockops::ListBlocksOfDrawing(p.string(), false).database, nullptr) << p;
}

TEST_F(BlockBarTest, CopyWithTheBarFocusedCopiesItsBlocksNotTheTreesFolder) {
  drawingOfBlocks(home_.path() / "lib" / "parts.dwg", "P", 2, false);
  auto doc = std::make_unique<CZIRUdaDoc>();
  doc->open(home_.path() / "Lib.dat");
  frame_ = std::make_unique<CMainFrame>(std::move(doc), std::make_unique<dvtest::FakeTreeEnvironment>());
  // The frame must not delete itself on close, so that frame_ stays its only owner.
  frame_->setAttribute(Qt::WA_DeleteOnClose, false);
  frame_->show();
  QApplication::setActiveWindow(frame_.get());
  CBlockBar& bar = frame_->blockBar();
  bar.ListBlocksOfDrawing((home_.path() / "lib" / "parts.dwg").string());
  select(bar, {0});
  bar.list().setFocus();
  ASSERT_TRUE(bar.list().hasFocus());
  // Both Cut and Copy are run with the focus on the bar's list.
  for (int id : {library::cmd::kCut, library::cmd::kCopy}) frame_->runCommand(id);
  // The frame keeps no transfer record, and the clipboard holds the one selected block file.
  EXPECT_FALSE(frame_->transferRecord());
  const QList<QUrl> urls = QApplication::clipboard()->mimeData()->urls();
  ASSERT_EQ(urls.size(), 1);
  EXPECT_EQ(fs::path(urls[0].toLocalFile().toStdString()).filename(), "P00.dwg");
}

TEST_F(BlockBarTest, SaveAsMovesTheBlockOntoTheChosenFileKeepingTheOldOneAsBak) {
  const std::string drawing = drawingOfBlocks(home_.path() / "lib" / "parts.dwg", "P", 2, false);
  // lib already holds a mine.dwg with the bytes "older".
  home_.write("lib/mine.dwg", "older");
  CBlockBar bar;
  bar.ListBlocksOfDrawing(drawing);
  select(bar, {1});
  // The name is typed without an extension. The prompt offered P01.dwg in the drawing's folder,
  // and the old mine.dwg is kept as mine.bak.
  prompter_.queue(ScriptedAnswer::type((home_.path() / "lib" / "mine").string()));
  bar.runCommand(CBlockBar::kSaveAs);
  ASSERT_EQ(prompter_.records().size(), 1u);
  EXPECT_EQ(prompter_.records()[0].text, (home_.path() / "lib" / "P01.dwg").string());
  EXPECT_EQ(dvtest::fileBytes(home_.path() / "lib" / "mine.bak"), "older");
  EXPECT_NE(blockops::ListBlocksOfDrawing((home_.path() / "lib" / "mine.dwg").string(), false).database, nullptr);
}

// The host's half of a hand-over, as the plug-in provides it: notes what it was sent.
class RecordingHost : public library::HostRequests {
 public:
  // Blocks handed to the host are extracted into this folder.
  explicit RecordingHost(const fs::path& temp) : folder_(temp) {}
  std::uint32_t pendingRequest() const override { return pending_; }
  void setPendingRequest(std::uint32_t id) override { pending_ = id; }
  // Each send succeeds and is noted with its command id and path.
  bool send(int id, const std::string& path) override {
    sent_.emplace_back(id, path);
    return true;
  }
  std::string lastWrittenBlockPath() const override { return {}; }
  TempBlockFolder& extractionFolder() override { return folder_; }

  std::vector<std::pair<int, std::string>> sent_;

 private:
  std::uint32_t pending_ = 0;
  TempBlockFolder folder_;
};

TEST_F(BlockBarTest, DoubleClickHandsTheWrittenBlockToTheHostAsAnInsertion) {
  const std::string drawing = drawingOfBlocks(home_.path() / "lib" / "parts.dwg", "P", 2, false);
  CBlockBar bar;
  bar.ListBlocksOfDrawing(drawing);
  bar.insertBlock(1);  // without a host nothing happens
  RecordingHost host(home_.path());
  bar.setHostRequests(&host);
  // Emitting the list's double-click signal on row 1 stands for the user's double click.
  emit bar.list().itemDoubleClicked(bar.list().item(1));
  ASSERT_EQ(host.sent_.size(), 1u);
  EXPECT_EQ(host.sent_[0].first, library::cmd::kInsert);
  // The request stays pending after the send, and that pending request is what keeps the next
  // insertBlock from sending anything.
  EXPECT_EQ(host.pendingRequest(), static_cast<std::uint32_t>(library::cmd::kInsert));
  const fs::path file = host.sent_[0].second;
  EXPECT_EQ(file.filename(), "P01.dwg");
  EXPECT_EQ(blockops::ListBlocksOfDrawing(file.string(), false).database != nullptr, true);
  // While the host works on it, another double click asks nothing more of it.
  bar.insertBlock(0);
  EXPECT_EQ(host.sent_.size(), 1u);
}

TEST_F(BlockBarTest, TheFrameDocksTheBarWithoutCloseButtonAndShowsTheDrawingChosenInTheList) {
  drawingOfBlocks(home_.path() / "lib" / "parts.dwg", "P", 3, false);
  auto doc = std::make_unique<CZIRUdaDoc>();
  doc->open(home_.path() / "Lib.dat");
  frame_ = std::make_unique<CMainFrame>(std::move(doc), std::make_unique<dvtest::FakeTreeEnvironment>());
  frame_->setAttribute(Qt::WA_DeleteOnClose, false);
  CBlockBar& bar = frame_->blockBar();
  EXPECT_EQ(frame_->dockWidgetArea(&bar), Qt::BottomDockWidgetArea);
  EXPECT_FALSE(bar.features() & QDockWidget::DockWidgetClosable);
  // The frame's command for the block bar is disabled.
  EXPECT_FALSE(frame_->action(library::cmd::kBlockBar)->isEnabled());
  // The title starts in Chinese and changes to English as soon as the language command runs.
  EXPECT_EQ(bar.windowTitle(), "图块栏");
  frame_->runCommand(library::cmd::kEnglish);
  EXPECT_EQ(bar.windowTitle(), "Block Bar");
  frame_->list().showFolder((home_.path() / "lib").string());
  ASSERT_EQ(frame_->list().model().rowCount(), 1);
  // The list selects drawings by name without the extension.
  frame_->list().selectNames({"parts"});
  bar.showChosenDrawing(frame_->list());
  EXPECT_EQ(bar.blockNames(), (std::vector<std::string>{"P00", "P01", "P02"}));

  // Where the user docks it is kept with the frame's layout.
  frame_->addDockWidget(Qt::LeftDockWidgetArea, &bar);
  // shutDown keeps the layout. A new frame on the same Lib.dat then docks the bar on the left and
  // shows it.
  frame_->shutDown();
  frame_.reset();
  auto again = std::make_unique<CZIRUdaDoc>();
  again->open(home_.path() / "Lib.dat");
  frame_ = std::make_unique<CMainFrame>(std::move(again), std::make_unique<dvtest::FakeTreeEnvironment>());
  frame_->setAttribute(Qt::WA_DeleteOnClose, false);
  EXPECT_EQ(frame_->dockWidgetArea(&frame_->blockBar()), Qt::LeftDockWidgetArea);
  EXPECT_FALSE(frame_->blockBar().isHidden());
}

TEST_F(BlockBarTest, ADrawingInsideAPackageIsExtractedAndListed) {
  // The drawing is written outside lib, so the package is the only item in lib.
  const std::string bytes = dvtest::fileBytes(drawingOfBlocks(home_.path() / "parts.dwg", "Z", 2, true));
  const fs::path package = home_.path() / "lib" / "parts.zip";
  {
    CMyZipArchive zip;
    ASSERT_TRUE(zip.Open(package, CMyZipArchive::zipCreate));
    CZipFileHeader header;
    header.name = "Parts\\parts.dwg";
    ASSERT_TRUE(zip.AddPreparedFile(header, prepareBytes(bytes, -1), -1));
    ASSERT_TRUE(zip.Close());
  }
  CItemsListView list;
  // The text after ">" names a folder inside the package. Its one drawing is extracted before its
  // blocks are listed.
  list.showFolder(package.string() + ">Parts\\");
  ASSERT_EQ(list.model().rowCount(), 1);
  list.selectNames({"parts"});
  CBlockBar bar;
  bar.showChosenDrawing(list);
  EXPECT_EQ(bar.blockNames(), (std::vector<std::string>{"Z00", "Z01"}));
  bar.finishPreviews();
  EXPECT_TRUE(allPainted(bar));
}

TEST_F(BlockBarTest, BlocksDialogListsTheOpenDrawingsBlocksInTableOrderOrSaysThereIsNone) {
  AcDbDatabase db(true, true);
  // Only the file name is shown in the drawings list.
  db.setFileName("/drawings/plan.dwg");
  defineBlock(db, "zeta", {});
  defineBlock(db, "*U3", {});
  defineBlock(db, "alpha", {});
  CBlocksDialog dialog(&db, nullptr);
  dialog.start();
  ASSERT_EQ(dialog.drawings().topLevelItemCount(), 1);
  EXPECT_EQ(dialog.drawings().topLevelItem(0)->text(0), "plan.dwg");
  EXPECT_EQ(dialog.drawings().headerItem()->text(0), "File Name");
  QStringList names;
  for (int i = 0; i < dialog.blocks().count(); ++i) names << dialog.blocks().item(i)->text();
  // The blocks keep the table's order, unsorted, and the anonymous "*U3" is listed too.
  EXPECT_EQ(names, (QStringList{"zeta", "*U3", "alpha"}));
  EXPECT_TRUE(prompter_.records().empty());

  // With no database, the blocks list stays empty and a single internal-error message is shown.
  CBlocksDialog none(nullptr, nullptr);
  none.start();
  EXPECT_EQ(none.blocks().count(), 0);
  ASSERT_EQ(prompter_.records().size(), 1u);
  EXPECT_EQ(prompter_.records()[0].stringId, strid::kInternalError);
}

}  // namespace
