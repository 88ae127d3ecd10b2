// The preview renderer against the host's own view painter: every block of the sample
// library and of real drawings, drawn by both at the same size over the same extents. Of
// the renderer's ink, at least 80 % must lie within 2 pixels of the painter's ink. The
// figure per drawing is printed.

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "cad/acdb.h"
#include "cad/db/object_slot.h"
#include "cad/files/drawing_files.h"
#include "cad/files/dwg_helper.h"
#include "cad/view/drawing_strokes.h"
#include "cad/view/view_painter.h"
#include "preview/entity_renderer.h"
#include "preview/preview_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 160, kHeight = 120;
constexpr int kReach = 2;  // pixels
constexpr double kThreshold = 0.80;
constexpr QRgb kBackground = 0xFF000000u;

struct Ink {
  long renderer = 0;  // ink pixels of the renderer's picture
  long matched = 0;   // of those, within kReach of the painter's ink
  int pictures = 0;
  double share() const { return renderer ? static_cast<double>(matched) / static_cast<double>(renderer) : 1.0; }
};

bool inked(const QImage& image, int x, int y) { return (image.pixel(x, y) & 0xFFFFFFu) != (kBackground & 0xFFFFFFu); }

// Compares one block's two pictures, adding to `ink`.
void compareBlock(AcDbDatabase& db, AcDbObjectId blockId, Ink& ink) {
  auto* block = cadhost::peek<AcDbBlockTableRecord>(blockId);
  if (!block) return;
  std::vector<const AcDbEntity*> entities;
  AcDbExtents extents;
  for (AcDbObjectId id : block->entityIds()) {
    auto* e = cadhost::peek<AcDbEntity>(id);
    if (!e || e->isErased()) continue;
    entities.push_back(e);
    AcDbExtents part;
    if (e->visibility() == AcDb::kVisible && e->getGeomExtents(part) == Acad::eOk) extents.addExt(part);
  }
  if (entities.empty() || !extents.isValid()) return;

  preview::EntityRenderer renderer;
  renderer.setBackgroundColour(kBackground);
  renderer.setSize(preview::EntityRenderer::packSize(kWidth, kHeight));
  const QImage rendered = renderer.render(entities);
  const preview::PreviewFit& fit = renderer.fit();
  if (!fit.valid()) return;

  // The painter's view puts every drawing point on the pixel the renderer maps it to.
  cadhost::ViewTransform view;
  view.width = kWidth;
  view.height = kHeight;
  view.scale = fit.scale();
  view.centreX = extents.minPoint().x + (kWidth / 2.0 - fit.offsetX()) / fit.scale();
  view.centreY = extents.minPoint().y - (kHeight / 2.0 - (kHeight - 1 - fit.offsetY())) / fit.scale();
  QImage painted(kWidth, kHeight, QImage::Format_RGB32);
  painted.fill(kBackground);
  {
    QPainter painter(&painted);
    cadhost::paintStrokes(painter, cadhost::drawingStrokes(db, blockId), view);
  }

  ++ink.pictures;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (!inked(rendered, x, y)) continue;
      ++ink.renderer;
      bool near = false;
      for (int dy = -kReach; dy <= kReach && !near; ++dy)
        for (int dx = -kReach; dx <= kReach && !near; ++dx) {
          const int px = x + dx, py = y + dy;
          near = px >= 0 && py >= 0 && px < kWidth && py < kHeight && inked(painted, px, py);
        }
      ink.matched += near ? 1 : 0;
    }
}

// Every block definition of the drawing (not layouts, not the anonymous blocks of
// dimensions and tables) and its model space.
Ink compareDrawing(AcDbDatabase& db) {
  Ink ink;
  if (auto* blocks = cadhost::peek<AcDbBlockTable>(db.blockTableId()))
    for (AcDbObjectId id : blocks->recordIds())
      if (auto* b = cadhost::peek<AcDbBlockTableRecord>(id); b && !b->isErased() && !b->isLayout() && !b->isAnonymous())
        compareBlock(db, id, ink);
  compareBlock(db, db.modelSpaceId(), ink);
  return ink;
}

void report(const std::string& name, const Ink& ink) {
  std::printf("[ figure   ] %-28s %3d pictures  %7ld ink pixels  %5.1f %% near the painter's ink\n", name.c_str(),
              ink.pictures, ink.renderer, 100.0 * ink.share());
}

bool helperInstalled() {
  const cadhost::DwgHelperCommand c = cadhost::defaultDwgHelper();
  return !c.script.empty() && std::system((c.node + " --version > /dev/null 2>&1").c_str()) == 0;
}

TEST(RendererVsPainter, SampleLibraryBlocksMatchThePainter) {
  dvtest::GuiAppEnvironment::ensure();
  const fs::path lib = fs::path(DV_BIN_DIR) / "Lib";
  if (!fs::exists(lib)) GTEST_SKIP() << "the sample library is not built";
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(lib))
    if (e.path().extension() == ".dwg") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  Ink all;
  for (const fs::path& f : files) {
    AcDbDatabase db(false);
    if (db.readDwgFile(f.c_str()) != Acad::eOk) continue;  // the old stamped part is not a drawing to read
    const Ink ink = compareDrawing(db);
    all.renderer += ink.renderer;
    all.matched += ink.matched;
    all.pictures += ink.pictures;
    EXPECT_GE(ink.share(), kThreshold) << f;
  }
  report("sample library", all);
  EXPECT_GT(all.pictures, 5);
  EXPECT_GE(all.share(), kThreshold);
}

TEST(RendererVsPainter, RealDrawingsMatchThePainter) {
  dvtest::GuiAppEnvironment::ensure();
  const fs::path corpus = fs::path(DV_CORPUS_DIR);
  if (!fs::exists(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  if (!helperInstalled()) GTEST_SKIP() << "node or the drawing helper is not installed";
  for (const char* file : {"dwg/example_r14.dwg", "dwg/example_2000.dwg", "dwg/2000__Text.dwg", "dwg/2004__HatchG.dwg",
                           "dxf/Relay-2p2w.dxf"}) {
    SCOPED_TRACE(file);
    AcDbDatabase db(false);
    ASSERT_EQ(db.readDwgFile((corpus / file).c_str()), Acad::eOk) << cadhost::drawingFiles().lastError();
    const Ink ink = compareDrawing(db);
    report(fs::path(file).filename().string(), ink);
    EXPECT_GT(ink.renderer, 0);
    EXPECT_GE(ink.share(), kThreshold);
  }
  // Shown, not held to the bound: its one block holds only an attribute definition, which
  // a preview shows by its default text and the host's view by its tag.
  AcDbDatabase db(false);
  ASSERT_EQ(db.readDwgFile((corpus / "dwg/r11__entities-2d.dwg").c_str()), Acad::eOk);
  report("r11__entities-2d.dwg", compareDrawing(db));
}

}  // namespace
