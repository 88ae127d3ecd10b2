// libFuzzer target for block previews of drawings from outside: the entities the DXF reader
// builds (splines, polylines, hatches with patterns, multiline texts, references ...) are
// reduced and drawn by the preview renderer, and drawn by the host's view, for model space
// and every block. Whatever the entities, both finish without a fault.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "cad/acdb.h"
#include "cad/db/object_slot.h"
#include "cad/files/dxf_reader.h"
#include "cad/view/drawing_strokes.h"
#include "preview/entity_renderer.h"

namespace {

// Text needs a GUI application; one for the whole run.
std::unique_ptr<QGuiApplication>& app() {
  static std::unique_ptr<QGuiApplication> instance;
  return instance;
}

void previewBlock(AcDbObjectId blockId) {
  auto* block = cadhost::peek<AcDbBlockTableRecord>(blockId);
  if (!block) return;
  std::vector<const AcDbEntity*> entities;
  for (AcDbObjectId id : block->entityIds())
    if (auto* e = cadhost::peek<AcDbEntity>(id); e && !e->isErased()) entities.push_back(e);
  preview::EntityRenderer renderer;
  renderer.setSize(preview::EntityRenderer::packSize(64, 48));
  const QImage picture = renderer.render(entities);
  if (picture.isNull()) abort();
}

}  // namespace

// The font configuration library keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  app() = std::make_unique<QGuiApplication>(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  AcDbDatabase db(false);
  if (!cadhost::readDxf(text, db).ok) return 0;
  std::vector<AcDbObjectId> blocks{db.modelSpaceId()};
  if (auto* table = cadhost::peek<AcDbBlockTable>(db.blockTableId()))
    for (AcDbObjectId id : table->recordIds()) blocks.push_back(id);
  for (AcDbObjectId id : blocks) {
    previewBlock(id);
    (void)cadhost::drawingStrokes(db, id);
  }
  return 0;
}
