// Drawings saved by the host read back equal, and the library's own readers see in them what
// the host wrote: version, preview, header data, summary. Damaged files are refused.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <fstream>

#include "cad/acdb.h"
#include "cad/files/drawing_container.h"
#include "cad/files/dxf_writer.h"
#include "cad/files/host_file_format.h"
#include "drawing/drawing_file_reader.h"
#include "drawing/drawing_summary.h"
#include "full_drawing.h"
#include "support/temp_dir.h"

namespace {

using cadhost::hostFileFormat;

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DrawingFileTest : public ::testing::Test {
 protected:
  DrawingFileTest() { cadtest::fillFullDrawing(&db_); }
  std::filesystem::path save(const char* name, AcDb::AcDbDwgVersion v = AcDb::kDHL_CURRENT) {
    auto path = dir_ / name;
    EXPECT_EQ(db_.saveAs(path.c_str(), v), Acad::eOk);
    return path;
  }
  dvtest::TempDir dir_;
  AcDbDatabase db_;
};

// Two drawings are equal when their full descriptions are; on a difference the first
// differing line is shown with the group before it.
void expectSameDrawing(AcDbDatabase& a, AcDbDatabase& b) {
  const std::string ta = cadhost::writeDxf(a), tb = cadhost::writeDxf(b);
  if (ta == tb) return;
  std::size_t i = 0;
  while (i < ta.size() && i < tb.size() && ta[i] == tb[i]) ++i;
  const std::size_t from = ta.rfind('\n', i > 60 ? i - 60 : 0);
  ADD_FAILURE() << "drawings differ at byte " << i << ":\n" << ta.substr(from == std::string::npos ? 0 : from, 120)
                << "\n---- read back ----\n" << tb.substr(from == std::string::npos ? 0 : from, 120);
}

int countOf(AcDbDatabase& db, const char* dxfName) {
  int n = 0;
  for (AcDbObjectId id : db.allIds()) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    n += std::string(e->dxfName()) == dxfName;
    e->close();
  }
  return n;
}

TEST_F(DrawingFileTest, SavedDrawingReadsBackEqual) {
  auto path = save("door.dwg");
  AcDbDatabase back(false);
  ASSERT_EQ(back.readDwgFile(path.c_str()), Acad::eOk);
  EXPECT_EQ(hostFileFormat().lastSource(), cadhost::DrawingSource::Own);
  expectSameDrawing(db_, back);
  EXPECT_EQ(back.summaryInfo(), db_.summaryInfo());
  // The writer's text is not empty of what matters: the drawing's kinds are all there.
  for (const char* kind : {"LINE", "CIRCLE", "ARC", "ELLIPSE", "LWPOLYLINE", "TEXT", "MTEXT", "INSERT",
                           "ATTRIB", "ATTDEF", "HATCH", "DIMENSION", "POINT", "SOLID"})
    EXPECT_EQ(countOf(back, kind), countOf(db_, kind)) << kind;
  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(back.getLayerTable(layers, AcDb::kForRead), Acad::eOk);
  AcDbLayerTableRecord* walls = nullptr;
  EXPECT_EQ(layers->getAt("墙体", walls, AcDb::kForRead), Acad::eOk);
  layers->close();
  ASSERT_NE(walls, nullptr);
  EXPECT_EQ(walls->color().colorIndex(), 1);
  walls->close();
}

TEST_F(DrawingFileTest, SummaryRecordIsWhatTheLibraryReads) {
  auto path = save("door.dwg");
  // The text entity spells the cookie; the file still holds exactly one record.
  std::string bytes = slurp(path);
  int cookies = 0;
  for (auto at = bytes.find("DWGPROPS COOKIE"); at != std::string::npos; at = bytes.find("DWGPROPS COOKIE", at + 1)) ++cookies;
  EXPECT_EQ(cookies, 1);
  dwg::DrawingSummary s;
  ASSERT_TRUE(s.load(path));
  EXPECT_EQ(s.title(), "门 Door");
  EXPECT_EQ(s.subject(), "Subject");
  EXPECT_EQ(s.author(), "张三");
  EXPECT_EQ(s.keywords(), "door, 门");
  EXPECT_EQ(s.comments(), "Comments");
  EXPECT_EQ(s.hyperlinkBase(), "http://example.invalid/");
  EXPECT_EQ(s.lastSavedBy(), "cadhost");
  EXPECT_EQ(s.revisionNumber(), "3");
  EXPECT_EQ(s.customProperties(), (std::vector<std::string>{"Owner=Smith", "材料=钢"}));
}

TEST_F(DrawingFileTest, LibraryReaderListsVersionPreviewAndHeaderData) {
  auto path = save("door.dwg");
  {
    dwg::DrawingFileReader reader;
    ASSERT_EQ(reader.open(path), 1014);
    EXPECT_EQ(reader.releaseName(), "R14");
    EXPECT_EQ(reader.previewStatus(), dwg::PreviewStatus::Present);
    QImage preview = reader.previewBitmap();
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview.width(), cadhost::kPreviewWidth);
    EXPECT_EQ(preview.height(), cadhost::kPreviewHeight);
    // Something was drawn on the black background.
    int lit = 0;
    for (int y = 0; y < preview.height(); ++y)
      for (int x = 0; x < preview.width(); ++x) lit += (preview.pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 50);
    EXPECT_EQ(reader.readHeaderData(), std::string(80, '\0'));
  }
  // The library writes its block record in place; the host keeps it through a save.
  std::string record("Pump\0" "1.5\0" "2\0" "3\0" "note", 17);
  record.resize(20, '\0');
  {
    dwg::DrawingFileReader writer;
    ASSERT_EQ(writer.open(path, dwg::OpenMode::ReadWrite), 1014);
    ASSERT_EQ(writer.writeHeaderData(record), dwg::HeaderWriteStatus::Written);
  }
  AcDbDatabase back(false);
  ASSERT_EQ(back.readDwgFile(path.c_str()), Acad::eOk);
  ASSERT_EQ(back.saveAs((dir_ / "again.dwg").c_str()), Acad::eOk);
  dwg::DrawingFileReader again;
  ASSERT_EQ(again.open(dir_ / "again.dwg"), 1014);
  std::string padded = record;
  padded.resize(80, '\0');
  EXPECT_EQ(again.readHeaderData(), padded);
}

TEST_F(DrawingFileTest, R12DrawingHasNoPreviewAndReadsBack) {
  auto path = save("old.dwg", AcDb::kDHL_1009);
  dwg::DrawingFileReader reader;
  ASSERT_EQ(reader.open(path), 1009);
  EXPECT_EQ(reader.releaseName(), "R12");
  EXPECT_EQ(reader.previewStatus(), dwg::PreviewStatus::Absent);
  EXPECT_TRUE(reader.readHeaderData().empty());
  AcDbDatabase back(false);
  ASSERT_EQ(back.readDwgFile(path.c_str()), Acad::eOk);
  expectSameDrawing(db_, back);
  EXPECT_TRUE(back.summaryInfo().isEmpty());
}

TEST_F(DrawingFileTest, DamagedFilesAreRefusedNeverCrash) {
  const std::string good = cadhost::drawingFileBytes(db_);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string flipped = good;
  flipped[flipped.size() - 40] ^= 0x20;  // inside the content: the CRC no longer fits
  std::string badAddress = good;
  badAddress[17] = '\x7F';
  badAddress[18] = badAddress[19] = badAddress[20] = '\x7F';
  std::string badSummary = good;
  const auto mark = good.find("cadhost drawing");
  badSummary[mark + 16 + 12] = '\xFF';  // the summary address points past the content
  std::vector<Case> cases = {
      {"empty", ""},
      {"stamp only", "AC1014"},
      {"truncated in the preview", good.substr(0, 300)},
      {"truncated in the content", good.substr(0, good.size() - 100)},
      {"content bit flipped", flipped},
      {"summary address out of range", badSummary},
      {"garbage", std::string(5000, '\xA5')},
      {"garbage with a stamp", "AC1014" + std::string(5000, '\x5A')},
  };
  for (const auto& c : cases) {
    AcDbDatabase db(false);
    EXPECT_EQ(hostFileFormat().readBytes(c.bytes, db), Acad::eBadDwgHeader) << c.what;
  }
  // Without the mark it is no file of this host: another program's drawing, for the helper.
  AcDbDatabase db(false);
  EXPECT_EQ(hostFileFormat().readBytes(badAddress, db), Acad::eBadDwgHeader);
}

TEST_F(DrawingFileTest, MissingFileIsNotFoundAndDxfPathWritesDxf) {
  AcDbDatabase missing(false);
  EXPECT_EQ(missing.readDwgFile((dir_ / "nothing.dwg").c_str()), Acad::eFileNotFound);
  auto dxf = dir_ / "door.dxf";
  ASSERT_EQ(db_.saveAs(dxf.c_str()), Acad::eOk);
  EXPECT_EQ(slurp(dxf).substr(0, 11), "999\ncadhost");
  AcDbDatabase back(false);
  ASSERT_EQ(back.readDwgFile(dxf.c_str()), Acad::eOk);
  EXPECT_EQ(hostFileFormat().lastSource(), cadhost::DrawingSource::Dxf);
  expectSameDrawing(db_, back);
}

}  // namespace

int main(int argc, char** argv) {
  // Texts of the preview are drawn with fonts, which need a GUI application; no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
