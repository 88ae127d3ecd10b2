// The item list on the offscreen platform: columns, sorting, the delete question, in-place
// rename on disk and inside a package, LastItems, the thumbnail runs, what a folder of bad
// files shows, and the hand-over of insert and replace to the host.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTreeView>
#include <filesystem>
#include <fstream>

#include "drawing/drawing_folder.h"
#include "cad/host/reader_limit.h"
#include "drawing/dwg_fixture.h"
#include "library/settings_store.h"
#include "library/tree_fixture.h"
#include "os/codepage.h"
#include "os/scripted_prompter.h"
#include "packages/entry_compressor.h"
#include "packages/my_zip_archive.h"
#include "packages/package_listing.h"
#include "packages/package_password.h"
#include "packages/temp_block_folder.h"
#include "preview/thumbnail.h"
#include "support/module_home.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "window/host_requests.h"
#include "window/items_list_view.h"
#include "window/library_document.h"
#include "window/main_frame.h"

namespace {

namespace fs = std::filesystem;

// Drawing bytes with entry 1 a record whose first field is the CP936 block name and, unless
// withPreview is false, entry 2 a small bitmap; drawings without it get placeholder thumbnails
// below.
std::string drawingNamed(const std::string& name, bool withPreview = true) {
  dvtest::DwgFixture f;
  f.entries.push_back({1, dvtest::record({os::toCp936(name), "1", "1", "0", ""})});
  if (withPreview) f.entries.push_back({2, dvtest::tinyBitmap()});
  return f.build();
}

// The host's reader limited to a release for a test's length (0: the host's own limit).
struct ReaderLimitCap {
  // Setting the cap here and clearing it to 0 in the destructor restores the host's own limit even
  // when an ASSERT ends the test early.
  explicit ReaderLimitCap(int version) { cadhost::setReaderLimitCap(version); }
  ~ReaderLimitCap() { cadhost::setReaderLimitCap(0); }
  void set(int version) { cadhost::setReaderLimitCap(version); }
};

void writeFile(const fs::path& p, const std::string& bytes) {
  // Parent folders are made first, so nested paths such as home/A/a0.dwg can be written directly.
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Waits for queued results without spinning on the product's side: tests may pump events.
void pumpUntil(const std::function<bool()>& done, int ms = 5000) {
  // Events are processed in 20 ms slices until done() holds or ms elapse; a timeout returns
  // silently, so callers check their condition afterwards.
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A host that records what the list hands to it.
class RecordingHost : public library::HostRequests {
 public:
  explicit RecordingHost(fs::path tempBase) : folder_(std::move(tempBase)) {}
  std::uint32_t pendingRequest() const override { return pending; }
  void setPendingRequest(std::uint32_t id) override { pending = id; }
  // Records the id, the path and whether the file existed when sent, which shows that a package
  // member was extracted first; returning accepts lets a test make the host refuse.
  bool send(int id, const std::string& path) override {
    sent.push_back({id, path});
    sentExisted.push_back(fs::exists(path));
    return accepts;
  }
  std::string lastWrittenBlockPath() const override { return {}; }
  TempBlockFolder& extractionFolder() override { return folder_; }

  std::uint32_t pending = 0;
  bool accepts = true;
  std::vector<std::pair<int, std::string>> sent;
  std::vector<bool> sentExisted;

 private:
  TempBlockFolder folder_;
};

class ItemsListViewTest : public ::testing::Test {
 protected:
  // String tables are copied and resources 0x0804 selected so messages carry the texts compared
  // below; the shared package password is cleared so one test's typed password cannot unlock
  // another's package. The list starts with edit capabilities and view style 1, the style the
  // details-forcing test reads as details.
  void SetUp() override {
    dvtest::app();
    dvtest::copyStringTables(home_.path());
    ASSERT_TRUE(library::settingsStore().initialise(home_.path()));
    library::settingsStore().selectResources(0x0804);
    pkg::sharedPassword().clear();
    list_ = std::make_unique<CItemsListView>();
    list_->setFolderCapabilities(CItemsListView::kEditCapabilities);
    list_->setViewStyle(1);
  }
  void TearDown() override {
    // The list and frame are destroyed before the shared store is detached from this home.
    list_.reset();
    frame_.reset();
    library::settingsStore().initialise({});
  }
  fs::path folder() const { return home_ / "Lib"; }
  // Selects exactly the row of this file.
  void selectFile(const std::string& fileName) {
    // Clearing first keeps an earlier selection from adding to this one.
    list_->selection()->clearSelection();
    for (int r = 0; r < list_->model().rowCount(); ++r)
      if (list_->model().row(r).item.fileName == fileName) list_->selectRow(r, true);
  }
  // Column 0 holds the block name, 1 the file name and 2 the size, as the tests read them.
  std::string cell(int row, int column) { return list_->model().row(row).cells[static_cast<std::size_t>(column)]; }
  std::vector<std::string> column(int c) {
    std::vector<std::string> out;
    for (int r = 0; r < list_->model().rowCount(); ++r) out.push_back(cell(r, c));
    return out;
  }
  std::vector<int> messageIds() const {
    std::vector<int> out;
    for (const auto& r : prompter_.records()) out.push_back(r.stringId);
    return out;
  }
  void show() { list_->showFolder(folder().string()); }

  dvtest::TempDir home_;
  os::ScriptedPrompter prompter_;
  os::ScopedPrompter scoped_{prompter_};
  std::unique_ptr<CItemsListView> list_;
  std::unique_ptr<CMainFrame> frame_;
};

TEST_F(ItemsListViewTest, SizeColumnShowsKilobytesAndSortsByNumber) {
  // one.dwg is 1 byte, mid.dwg 900 × 1024 bytes and big.dwg 1048576 bytes, so 1 byte still shows
  // "1 KB" and 1048576 / 1024 = 1024 shows "1,024 KB".
  writeFile(folder() / "one.dwg", "x");
  for (auto [name, size] : {std::pair{"big.dwg", 1048576}, std::pair{"mid.dwg", 900 * 1024}}) {
    writeFile(folder() / name, "");
    fs::resize_file(folder() / name, static_cast<std::uintmax_t>(size));
  }
  show();
  ASSERT_EQ(list_->model().rowCount(), 3);
  list_->sortByColumn(ItemListModel::kSizeColumn);
  // Sorting by number puts "1,024 KB" after "900 KB", where comparing the text would put it first;
  // sorting the same column again reverses the order.
  EXPECT_EQ(column(2), (std::vector<std::string>{"1 KB", "900 KB", "1,024 KB"}));
  EXPECT_TRUE(list_->detailsView()->header()->isSortIndicatorShown());
  EXPECT_EQ(list_->detailsView()->header()->sortIndicatorSection(), ItemListModel::kSizeColumn);
  list_->sortByColumn(ItemListModel::kSizeColumn);
  EXPECT_EQ(column(2), (std::vector<std::string>{"1,024 KB", "900 KB", "1 KB"}));
}

TEST_F(ItemsListViewTest, DateColumnSortedTwiceReverses) {
  // b is 3 days old, c 2 and a 1: the first sort is oldest first, the second newest first with a
  // descending indicator.
  const std::vector<std::pair<std::string, int>> files = {{"b.dwg", 3}, {"a.dwg", 1}, {"c.dwg", 2}};
  for (const auto& [name, days] : files) {
    writeFile(folder() / name, drawingNamed(name));
    fs::last_write_time(folder() / name, fs::file_time_type::clock::now() - std::chrono::hours(24 * days));
  }
  show();
  list_->sortByColumn(ItemListModel::kDateColumn);
  EXPECT_EQ(column(1), (std::vector<std::string>{"b.dwg", "c.dwg", "a.dwg"}));
  list_->sortByColumn(ItemListModel::kDateColumn);
  EXPECT_EQ(column(1), (std::vector<std::string>{"a.dwg", "c.dwg", "b.dwg"}));
  EXPECT_EQ(list_->detailsView()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(ItemsListViewTest, DeletingTwelveAsksWithElevenNamesAndTheCount) {
  for (int i = 1; i <= 12; ++i) writeFile(folder() / ("d" + std::to_string(i) + ".dwg"), drawingNamed("块" + std::to_string(i)));
  show();
  list_->selectAllRows();
  prompter_.queue(os::ScriptedAnswer::press(os::Answer::No));
  list_->deleteSelected();
  // One question, id 61352: its text lists 11 names, each counted by its "[", and gives the total
  // of 12; answering No keeps every row.
  ASSERT_EQ(messageIds(), std::vector<int>{61352});
  const std::string& text = prompter_.records()[0].text;
  int listed = 0;
  for (std::size_t at = 0; (at = text.find('[', at)) != std::string::npos; ++at) ++listed;
  EXPECT_EQ(listed, 11);
  EXPECT_NE(text.find("共 12 个图块"), std::string::npos);
  EXPECT_EQ(list_->model().rowCount(), 12);  // No keeps everything

  // Yes removes the rows and the files themselves, leaving the folder empty.
  prompter_.queue(os::ScriptedAnswer::press(os::Answer::Yes));
  list_->deleteSelected();
  EXPECT_EQ(list_->model().rowCount(), 0);
  EXPECT_TRUE(fs::is_empty(folder()));
}

TEST_F(ItemsListViewTest, RenameDoesNotStartUnderAllFilesFilter) {
  writeFile(folder() / "door.dwg", drawingNamed("Door"));
  // Rows are editable only with file filter 1 and edit capabilities; each change is followed by
  // show(), since the flags are checked on the fresh listing.
  list_->setFileFilter(0);
  show();
  list_->selectRow(0, true);
  EXPECT_FALSE(list_->model().flags(list_->model().index(0, 0)) & Qt::ItemIsEditable);
  list_->setFileFilter(1);
  show();
  EXPECT_TRUE(list_->model().flags(list_->model().index(0, 0)) & Qt::ItemIsEditable);
  list_->setFolderCapabilities(0);  // a folder the user may not edit
  show();
  EXPECT_FALSE(list_->model().flags(list_->model().index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(ItemsListViewTest, RenameWritesTheRecordKeepsTimesAndRefusesBadNames) {
  const fs::path door = folder() / "door.dwg";
  writeFile(door, drawingNamed("Door"));
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(48);
  fs::last_write_time(door, stamp);
  show();
  // A name with ":" is refused with 61214 and a blank one with 61217, the first message mentioning
  // 图块.
  EXPECT_FALSE(list_->finishRename(0, "a:b"));
  EXPECT_FALSE(list_->finishRename(0, "   "));
  EXPECT_EQ(messageIds(), (std::vector<int>{61214, 61217}));
  EXPECT_NE(prompter_.records()[0].text.find("图块"), std::string::npos);
  // A good rename rewrites the record inside the file yet keeps its file name and modification
  // time, and a fresh listing reads the new block name back.
  ASSERT_TRUE(list_->finishRename(0, "新门"));
  EXPECT_EQ(cell(0, 0), "新门");
  EXPECT_EQ(fs::last_write_time(door), stamp);
  EXPECT_EQ(cell(0, 1), "door.dwg");  // the file keeps its name
  std::vector<dwg::DrawingItem> again;
  dwg::listFolder(folder(), again);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].blockName, "新门");
}

TEST_F(ItemsListViewTest, RenameOfUnwritableDrawingNamesItemsListView) {
  writeFile(folder() / "door.dwg", drawingNamed("Door"));
  show();
  // The file vanishes after listing, so writing the record fails with 61275, whose text names
  // ItemsListView, and the row keeps its old name.
  fs::remove(folder() / "door.dwg");  // gone between listing and renaming
  EXPECT_FALSE(list_->finishRename(0, "新门"));
  ASSERT_EQ(messageIds(), std::vector<int>{61275});
  EXPECT_NE(prompter_.records()[0].text.find("ItemsListView"), std::string::npos);
  EXPECT_EQ(cell(0, 0), "Door");
}

TEST_F(ItemsListViewTest, LastItemsWithoutFinalBarSelectsBoth) {
  for (const char* n : {"门", "窗", "墙"}) writeFile(folder() / (std::string(n) + ".dwg"), drawingNamed(n));
  // The names have no final bar, yet both are selected; selectedNames ends each name with "|", and
  // the length check rules out anything else.
  list_->setReselectNames("门|墙");
  show();
  EXPECT_EQ(list_->selectedRows().size(), 2u);
  const std::string names = list_->selectedNames();
  EXPECT_NE(names.find("门|"), std::string::npos);
  EXPECT_NE(names.find("墙|"), std::string::npos);
  EXPECT_EQ(names.size(), std::string("门|墙|").size());
}

TEST_F(ItemsListViewTest, SelectionStatusTexts) {
  for (const char* n : {"a", "b", "c"}) writeFile(folder() / (std::string(n) + ".dwg"), drawingNamed(n));
  std::vector<std::string> shown;
  QObject::connect(list_.get(), &CItemsListView::statusText, [&](const QString& t) { shown.push_back(t.toStdString()); });
  show();
  // With no selection the status gives the count; one row adds a leading space, the release and
  // the block name; all rows give the count with the leading space. Inverting a full selection
  // leaves none.
  EXPECT_EQ(shown.back(), "3 个图块");
  list_->selectRow(1, true);
  EXPECT_EQ(shown.back(), " 1 个图块(R14): b");
  list_->selectAllRows();
  EXPECT_EQ(shown.back(), " 3 个图块");
  list_->invertSelection();
  EXPECT_TRUE(list_->selectedRows().empty());
}

TEST_F(ItemsListViewTest, BadFilesAndAnEmptyFolderStillList) {
  // 300 bytes of '\xff' and a 4-byte file still list, with their file names minus the extension as
  // block names beside the readable Good.
  writeFile(folder() / "garbage.dwg", std::string(300, '\xff'));
  writeFile(folder() / "short.dwg", "AC10");
  writeFile(folder() / "good.dwg", drawingNamed("Good"));
  std::vector<std::string> shown;
  QObject::connect(list_.get(), &CItemsListView::statusText, [&](const QString& t) { shown.push_back(t.toStdString()); });
  show();
  EXPECT_EQ(list_->model().rowCount(), 3);
  EXPECT_EQ(column(0), (std::vector<std::string>{"garbage", "Good", "short"}));
  // A folder that does not exist lists nothing and the status reads 就绪.
  list_->showFolder((home_ / "nowhere").string());
  EXPECT_EQ(list_->model().rowCount(), 0);
  EXPECT_EQ(shown.back(), "就绪");
}

TEST_F(ItemsListViewTest, RenameInsideAPackageIsReadBackByTheProbe) {
  const fs::path zip = home_ / "parts.zip";
  {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zip, CMyZipArchive::zipCreate));
    // The package is encrypted with "pw", which the prompter types once when the folder is shown.
    a.SetPassword("pw");
    for (const char* name : {"Doors\\door.dwg", "Doors\\gate.dwg"}) {
      CZipFileHeader h;
      h.name = name;
      ASSERT_TRUE(a.AddPreparedFile(h, prepareBytes(drawingNamed(name), -1), -1));
    }
    ASSERT_TRUE(a.Close());
  }
  prompter_.queue(os::ScriptedAnswer::type("pw"));
  // A package folder is addressed as the package path, ">" and the member folder with a trailing
  // backslash; fullPath joins the member name the same way.
  list_->showFolder(zip.string() + ">Doors\\");
  ASSERT_EQ(list_->model().rowCount(), 2);
  EXPECT_EQ(list_->fullPath(0), zip.string() + ">Doors\\door.dwg");
  ASSERT_TRUE(list_->finishRename(0, "大门"));

  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zip, CMyZipArchive::zipOpenReadOnly));
  std::vector<dwg::DrawingItem> items;
  pkg::listPackageFolder(os::prompter(), a, "Doors", items);  // the shared password from the prompt
  ASSERT_EQ(items.size(), 2u);
  // Each member's record was written with its own member path as block name, so the renamed member
  // reads 大门 and the untouched one still reads its path.
  EXPECT_EQ(items[0].blockName, "大门");
  EXPECT_EQ(items[1].blockName, "Doors\\gate.dwg");
}

TEST_F(ItemsListViewTest, DamagedOrWronglyUnlockedPackageShowsWhatItCan) {
  const fs::path zip = home_ / "bad.zip";
  // A local-header signature followed by 100 zero bytes: the package cannot be read and lists no
  // rows.
  writeFile(zip, std::string("PK\x03\x04", 4) + std::string(100, '\0'));
  list_->showFolder(zip.string() + ">");
  EXPECT_EQ(list_->model().rowCount(), 0);
  {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(home_ / "locked.zip", CMyZipArchive::zipCreate));
    a.SetPassword("right");
    CZipFileHeader h;
    h.name = "door.dwg";
    ASSERT_TRUE(a.AddPreparedFile(h, prepareBytes(drawingNamed("Door"), -1), -1));
    ASSERT_TRUE(a.Close());
  }
  // A wrong password and then a cancelled prompt.
  prompter_.queue(os::ScriptedAnswer::type("wrong"));
  prompter_.queue(os::ScriptedAnswer::cancel());
  list_->showFolder((home_ / "locked.zip").string() + ">");
  EXPECT_LE(list_->model().rowCount(), 1);  // a cancelled prompt ends the listing, no crash
}

TEST_F(ItemsListViewTest, ThumbnailRunStoppedByFolderChangeLeavesNoStalePicture) {
  // Folder A: drawings with a preview; folder B: files without one (placeholders).
  for (int i = 0; i < 60; ++i) writeFile(home_ / "A" / ("a" + std::to_string(i) + ".dwg"), drawingNamed("A"));
  // B's drawings carry no preview, so none of B's rows can rightly show A's picture.
  for (int i = 0; i < 5; ++i) writeFile(home_ / "B" / ("b" + std::to_string(i) + ".dwg"), drawingNamed("B", false));
  const auto size = library::settingsStore().thumbnailSize();
  // The picture of a0.dwg is made with the list's own thumbnail size and background, so comparing
  // it with a row's thumbnail is meaningful.
  const preview::ThumbnailStyle style{size.width, size.height, library::settingsStore().thumbnailBackground()};
  const QImage pictureOfA = preview::makeItemThumbnail(home_ / "A" / "a0.dwg", style, false);
  ASSERT_FALSE(pictureOfA.isNull());

  list_->setViewStyle(0);
  list_->showFolder((home_ / "A").string());
  // Each showFolder starts a new run with its own id, and results are applied against the run they
  // belong to.
  const std::uint64_t runOfA = list_->model().currentRun();
  list_->showFolder((home_ / "B").string());
  EXPECT_NE(list_->model().currentRun(), runOfA);
  // After the run ends, the extra processEvents delivers any result still queued, so a stale
  // picture would have reached the rows by now.
  pumpUntil([&] { return !list_->thumbnailsRunning(); });
  QCoreApplication::processEvents();
  ASSERT_EQ(list_->model().rowCount(), 5);
  for (int r = 0; r < 5; ++r)
    EXPECT_NE(list_->model().row(r).thumbnail, pictureOfA) << "row " << r << " shows a picture of folder A";
  // A late result of A's run is dropped.
  EXPECT_FALSE(list_->model().applyThumbnail(runOfA, 0, pictureOfA));
}

TEST_F(ItemsListViewTest, ThumbnailsReplacePlaceholdersRowByRow) {
  for (int i = 0; i < 3; ++i) writeFile(folder() / ("a" + std::to_string(i) + ".dwg"), drawingNamed("A"));
  list_->setViewStyle(0);
  show();
  // Row 0's first picture is the placeholder; the wait ends once no row still holds it, or after
  // the 5 s default.
  const QImage placeholder = list_->model().row(0).thumbnail;
  pumpUntil([&] {
    for (int r = 0; r < 3; ++r)
      if (list_->model().row(r).thumbnail == placeholder) return false;
    return true;
  });
  for (int r = 0; r < 3; ++r) EXPECT_NE(list_->model().row(r).thumbnail, placeholder) << r;
}

TEST_F(ItemsListViewTest, RowsAreDraggedOutAndDropsTakenInEveryViewMode) {
  // A list view's layout settings switch dragging and drops as a side effect: each mode must
  // keep both as the window set them.
  for (const bool drops : {true, false}) {
    list_->setDropsAccepted(drops);
    // The modes are cycled and end on 0 again, so returning to a mode is checked too.
    for (const std::uint32_t style : {0u, 1u, 2u, 3u, 0u}) {
      list_->setViewStyle(style);
      QAbstractItemView* view = list_->currentView();
      EXPECT_TRUE(view->dragEnabled()) << "mode " << style;
      EXPECT_EQ(view->viewport()->acceptDrops(), drops) << "mode " << style;
    }
  }
}

TEST_F(ItemsListViewTest, DetailsModeIsForcedWhenFileFilterIsAll) {
  // The file says FileFilter=0 and ListStyle=0, yet the frame opens with view style 1.
  home_.write("Vello.ini", os::toCp936("[General]\r\nFileFilter=0\r\nListStyle=0\r\n"));
  auto doc = std::make_unique<CZIRUdaDoc>();
  doc->open(home_ / "Lib.dat");
  frame_.reset(new CMainFrame(std::move(doc), std::make_unique<dvtest::FakeTreeEnvironment>()));
  // The unique_ptr owns the frame, so Qt must not delete it when it closes.
  frame_->setAttribute(Qt::WA_DeleteOnClose, false);
  EXPECT_EQ(frame_->list().viewStyle(), 1u);
  // Asking for thumbnails then asks to switch the filter; Cancel stays in details.
  prompter_.queue(os::ScriptedAnswer::press(os::Answer::Cancel));
  // Command 59409 asks question 61231; Cancel leaves style 1, while Ok switches to style 0 and
  // stores FileFilter=1.
  frame_->runCommand(59409);
  EXPECT_EQ(frame_->list().viewStyle(), 1u);
  EXPECT_EQ(messageIds(), std::vector<int>{61231});
  prompter_.queue(os::ScriptedAnswer::press(os::Answer::Ok));
  frame_->runCommand(59409);
  EXPECT_EQ(frame_->list().viewStyle(), 0u);
  EXPECT_EQ(library::settingsStore().generalInt({"FileFilter", 0}), 1);
}

TEST_F(ItemsListViewTest, InsertHandsTheSelectedDrawingOverAndItsReturnEndsTheRequest) {
  // File and block names differ and the file name holds a space; handOver sends the full file
  // path, not the block name.
  writeFile(folder() / "门 单扇.dwg", drawingNamed("单扇门"));
  writeFile(folder() / "gate.dwg", drawingNamed("gate"));
  RecordingHost host(home_.path());
  list_->setHostRequests(&host);
  show();
  list_->selectNames({"单扇门"});
  // Handing over sends the command id and path to the host and leaves the id pending there.
  list_->handOver(32816);
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0], (std::pair<int, std::string>{32816, (folder() / "门 单扇.dwg").string()}));
  EXPECT_EQ(host.pending, 32816u);
  // The same command coming back from the host only ends the request.
  list_->handOver(32816);
  EXPECT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.pending, 0u);
  // Nothing or two selected: nothing is handed over.
  list_->selectNames({});
  list_->handOver(32813);
  list_->selectNames({"单扇门", "gate"});
  list_->handOver(32813);
  EXPECT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.pending, 0u);
}

TEST_F(ItemsListViewTest, OnlyDrawingsTheHostReadsAreHandedOver) {
  // As a plain R14 host (capped) and as this host with its reader for later releases: a
  // drawing newer than the host reads, or no drawing at all, is refused with 61218 naming
  // the newest release it reads; DXF parts go to its own DXF reader whatever their release.
  struct Case {
    const char* file;
    const char* stamp;  // nullptr: a DXF part of release 2000
    bool underR14;
    bool underHostLimit;
  };
  // Each case gives the file, its stamp, and whether the host takes it when capped at R14 and
  // under its own limit; the unknown stamp is refused in both and the DXF part taken in both.
  const Case cases[] = {{"r14.dwg", "AC1014", true, true},       {"r12.dwg", "AC1009", true, true},
                        {"r2000.dwg", "AC1015", false, true},    {"r2018.dwg", "AC1032", false, true},
                        {"unknown.dwg", "XX1014", false, false}, {"part.dxf", nullptr, true, true}};
  for (const Case& c : cases) {
    if (!c.stamp) {
      // A minimal DXF text naming AC1015 in its header.
      writeFile(folder() / c.file, "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n  0\nEOF\n");
      continue;
    }
    dvtest::DwgFixture f;
    f.stamp = c.stamp;
    writeFile(folder() / c.file, f.build());
  }
  RecordingHost host(home_.path());
  list_->setHostRequests(&host);
  show();
  ReaderLimitCap limit(0);
  for (const int cap : {1014, 0}) {
    limit.set(cap);
    // Without a reader for AC1032 the uncapped host cannot take r2018.dwg, so underHostLimit would
    // not hold and that pass is skipped.
    const bool helper = cadhost::readerLimit() >= 1032;
    if (cap == 0 && !helper) break;  // without the reading helper the host is an R14 host anyway
    for (const Case& c : cases) {
      const bool expected = cap == 1014 ? c.underR14 : c.underHostLimit;
      host.sent.clear();
      // pending is reset so each hand-over is a new request, not the return of the previous one,
      // which would only end it.
      host.pending = 0;
      // Messages shown before this case, so exactly one new warning is expected for a refusal and
      // none for an accepted drawing.
      const std::size_t shown = prompter_.records().size();
      selectFile(c.file);
      list_->handOver(32813);
      EXPECT_EQ(host.sent.size(), expected ? 1u : 0u) << c.file << " cap " << cap;
      EXPECT_EQ(host.pending, expected ? 32813u : 0u) << c.file << " cap " << cap;
      ASSERT_EQ(prompter_.records().size(), shown + (expected ? 0 : 1)) << c.file << " cap " << cap;
      if (!expected) {
        EXPECT_EQ(prompter_.records().back().stringId, 61218);
        // The warning names R14.0 under the cap and R2018 under the host's own limit.
        EXPECT_EQ(prompter_.records().back().text,
                  cap == 1014 ? "未知图块文件或者其版本高于 R14.0。" : "未知图块文件或者其版本高于 R2018。");
        EXPECT_EQ(prompter_.records().back().icon, os::Icon::Warning);
      }
    }
  }
}

TEST_F(ItemsListViewTest, RequestTheHostRefusedIsNotLeftPending) {
  writeFile(folder() / "door.dwg", drawingNamed("door"));
  RecordingHost host(home_.path());
  // A refusing host still receives the one send, but the request is not left pending.
  host.accepts = false;
  list_->setHostRequests(&host);
  show();
  list_->selectNames({"door"});
  list_->handOver(32817);
  EXPECT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.pending, 0u);
}

TEST_F(ItemsListViewTest, PackageMemberIsExtractedBeforeItIsHandedOver) {
  const fs::path zip = home_ / "parts.zip";
  {
    // door.dwg is an R14 drawing and new.dwg carries AC1018.
    dvtest::DwgFixture tooNew;
    tooNew.stamp = "AC1018";
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zip, CMyZipArchive::zipCreate));
    for (auto [name, bytes] : {std::pair<std::string, std::string>{"Doors\\door.dwg", drawingNamed("door")},
                               std::pair<std::string, std::string>{"Doors\\new.dwg", tooNew.build()}}) {
      CZipFileHeader h;
      h.name = name;
      ASSERT_TRUE(a.AddPreparedFile(h, prepareBytes(bytes, -1), -1));
    }
    ASSERT_TRUE(a.Close());
  }
  RecordingHost host(home_.path());
  list_->setHostRequests(&host);
  list_->showFolder(zip.string() + ">Doors\\");
  ASSERT_EQ(list_->model().rowCount(), 2);
  list_->selectNames({"door"});
  list_->handOver(32813);
  ASSERT_EQ(host.sent.size(), 1u);
  // The member is extracted as door.dwg into a ~blocks folder and existed when it was sent.
  const fs::path extracted = host.sent[0].second;
  EXPECT_EQ(extracted.filename(), "door.dwg");
  EXPECT_EQ(extracted.parent_path().filename(), "~blocks");
  EXPECT_TRUE(host.sentExisted[0]);
  // The extracted file stays for the host, which reads it after the window may have closed.
  list_->showFolder(folder().string());
  EXPECT_TRUE(fs::exists(extracted));

  // The earlier request is cleared so the next hand-over is not taken as its return.
  host.pending = 0;
  // Capped at R14, new.dwg is refused with 61218 before it is extracted, and nothing more is sent.
  const ReaderLimitCap plainR14(1014);
  list_->showFolder(zip.string() + ">Doors\\");
  selectFile("new.dwg");
  list_->handOver(32813);
  EXPECT_EQ(host.sent.size(), 1u);
  EXPECT_FALSE(fs::exists(extracted.parent_path() / "new.dwg"));
  EXPECT_EQ(messageIds(), std::vector<int>{61218});
}

}  // namespace
