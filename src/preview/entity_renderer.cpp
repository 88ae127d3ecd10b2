/*
 * Builds one preview in two steps. build() merges the geometric extents of the visible entities
 * into the fit for the set size and reduces every non-null entity into the display list. paint()
 * fills the bitmap with the background and draws that list through the fit. Both render()
 * overloads run build() and then paint(), so the fit and the list painted always come from the
 * same entities.
 */
#include "preview/entity_renderer.h"

#include <QPainter>

#include "preview/display_list_painter.h"
#include "preview/entity_reducer.h"

namespace preview {

void EntityRenderer::build(const std::vector<const AcDbEntity*>& entities) {
  // Cleared first, so a second build replaces the first one's primitives instead of adding to
  // them.
  list_.clear();
  // The union of the entities' extents in X and Y; none at all is the origin.
  AcDbExtents extents;
  for (const AcDbEntity* e : entities) {
    AcDbExtents part;
    if (e && e->visibility() == AcDb::kVisible && e->getGeomExtents(part) == Acad::eOk) extents.addExt(part);
  }
  const AcGePoint3d lo = extents.isValid() ? extents.minPoint() : AcGePoint3d::kOrigin;
  const AcGePoint3d hi = extents.isValid() ? extents.maxPoint() : AcGePoint3d::kOrigin;
  fit_ = PreviewFit::fit(lo.x, lo.y, hi.x, hi.y, width(), height());

  EntityReducer reducer(list_, background_);
  for (const AcDbEntity* e : entities)
    if (e) reducer.reduce(*e);
}

void EntityRenderer::paint(QPainter& painter) const {
  painter.fillRect(0, 0, width(), height(), QColor::fromRgb(background_));
  paintDisplayList(painter, list_, fit_);
}

void EntityRenderer::render(const std::vector<const AcDbEntity*>& entities, QPainter& painter) {
  build(entities);
  paint(painter);
}

QImage EntityRenderer::render(const std::vector<const AcDbEntity*>& entities) {
  build(entities);
  // The picture is drawn only for a positive width and height; the list and fit are still built.
  if (width() <= 0 || height() <= 0) return {};
  QImage image(width(), height(), QImage::Format_RGB32);
  if (image.isNull()) return {};
  QPainter painter(&image);
  paint(painter);
  return image;
}

}  // namespace preview
