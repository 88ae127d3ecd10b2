/*
 * Renders a drawing file's model space into an image shaped like an embedded preview.
 * renderDrawingPicture() reads the file into a database of its own and opens every model-space
 * entity for read. It sizes the picture through pictureSize() from the visible entities' extents,
 * draws on black with EntityRenderer, closes the entities and then swaps black and white.
 * renderModeFromName() maps the three option names to RenderMode.
 */
#include "preview/rendered_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/acdb.h"
#include "cad/aced.h"
#include "preview/entity_renderer.h"

namespace preview {

namespace {

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// Drawn on black (where colour 7 is white and the reducer keeps every colour visible), then
// black and white swap places: the preview's form, which thumbnails recolour for their
// background.
void swapBlackAndWhite(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // OR-ing in full alpha makes pixels compare by colour alone. Only pure black and pure white
      // are exchanged; every other colour stays as drawn.
      const QRgb p = row[x] | kBlack;
      if (p == kBlack) row[x] = kWhite;
      else if (p == kWhite) row[x] = kBlack;
    }
  }
}

// Width and height whose larger side is maxSide and whose ratio follows the extents.
QSize pictureSize(const std::vector<const AcDbEntity*>& entities, int maxSide) {
  AcDbExtents extents;
  for (const AcDbEntity* e : entities) {
    AcDbExtents part;
    if (e->visibility() == AcDb::kVisible && e->getGeomExtents(part) == Acad::eOk) extents.addExt(part);
  }
  // Example: maxSide 256 with extents 100 wide and 10 high gives a height of lround(25.6) = 26,
  // raised to the floor of 64, so the picture is 256 by 64.
  const int minSide = std::max(1, maxSide / 4);
  if (!extents.isValid()) return {maxSide, maxSide};
  const double dx = extents.maxPoint().x - extents.minPoint().x;
  const double dy = extents.maxPoint().y - extents.minPoint().y;
  // No visible extents, a flat box or a non-finite size all fall back to a square picture.
  if (!std::isfinite(dx) || !std::isfinite(dy) || dx <= 0 || dy <= 0) return {maxSide, maxSide};
  if (dx >= dy) return {maxSide, std::clamp(static_cast<int>(std::lround(maxSide * dy / dx)), minSide, maxSide)};
  return {std::clamp(static_cast<int>(std::lround(maxSide * dx / dy)), minSide, maxSide), maxSide};
}

}  // namespace

std::optional<RenderMode> renderModeFromName(std::string_view name) {
  if (name == "never") return RenderMode::Never;
  if (name == "missing") return RenderMode::Missing;
  if (name == "always") return RenderMode::Always;
  return std::nullopt;
}

QImage renderDrawingPicture(const std::filesystem::path& path, int maxSide, std::string* error) {
  if (maxSide <= 0) return {};
  AcDbDatabase db(false, true);
  if (!acedReadDrawingAnyThread(path.c_str(), db, error)) return {};

  AcDbBlockTableRecord* space = nullptr;
  if (acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk || space == nullptr) {
    if (error) *error = "the drawing has no model space";
    return {};
  }
  // `opened` keeps the non-const pointers needed for close(); `entities` is the const view that
  // sizing and the renderer take.
  std::vector<AcDbEntity*> opened;
  std::vector<const AcDbEntity*> entities;
  for (auto it = space->newIterator(); !it->done(); it->step()) {
    AcDbEntity* entity = nullptr;
    if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk || entity == nullptr) continue;
    opened.push_back(entity);
    entities.push_back(entity);
  }
  space->close();

  const QSize size = pictureSize(entities, maxSide);
  EntityRenderer renderer;
  renderer.setBackgroundColour(kBlack);
  renderer.setSize(EntityRenderer::packSize(size.width(), size.height()));
  QImage picture = renderer.render(entities);
  // Entities stay open throughout rendering and are closed afterwards, even when the render
  // produced nothing.
  for (AcDbEntity* e : opened) e->close();
  if (picture.isNull()) return {};
  swapBlackAndWhite(picture);
  return picture;
}

}  // namespace preview
