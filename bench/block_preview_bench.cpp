// Previews of every block of a drawing, as the block bar makes them:
//   block_preview_bench FILE.dxf OUT_DIR W H
// reads the drawing and writes each block's preview (W x H, on white) as OUT_DIR/NAME.png;
// prints the blocks and the seconds taken (reading included).

#include <QGuiApplication>
#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cad/acdb.h"
#include "cad/db/object_slot.h"
#include "cad/files/dxf_reader.h"
#include "preview/entity_renderer.h"

namespace {

int render(const char* path, const std::filesystem::path& out, int w, int h) {
  const auto start = std::chrono::steady_clock::now();
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  AcDbDatabase db(false);
  if (!cadhost::readDxf(text, db).ok) return 1;
  std::filesystem::create_directories(out);
  int blocks = 0;
  auto* table = cadhost::peek<AcDbBlockTable>(db.blockTableId());
  for (AcDbObjectId id : table ? table->recordIds() : std::vector<AcDbObjectId>{}) {
    auto* block = cadhost::peek<AcDbBlockTableRecord>(id);
    if (!block || block->isLayout() || block->isAnonymous()) continue;
    std::vector<const AcDbEntity*> entities;
    for (AcDbObjectId e : block->entityIds())
      if (auto* entity = cadhost::peek<AcDbEntity>(e)) entities.push_back(entity);
    preview::EntityRenderer renderer;
    renderer.setBackgroundColour(0xFFFFFFu);
    renderer.setSize(preview::EntityRenderer::packSize(w, h));
    renderer.render(entities).save(QString::fromStdString((out / (block->name() + ".png")).string()));
    ++blocks;
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d blocks %.3f s\n", blocks, s);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  if (argc == 5) return render(argv[1], argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  std::fprintf(stderr, "usage: block_preview_bench FILE.dxf OUT_DIR W H\n");
  return 2;
}
