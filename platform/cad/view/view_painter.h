#pragma once
// The host's view painter: draws strokes through a view (world to pixel) with a QPainter,
// and makes the preview bitmap a drawing file carries (8 bits, the colour-index palette,
// drawn without smoothing on black, as the host's own previews are).
//
// Needs a QGuiApplication only for texts (through the strokes). Main thread.

#include <QColor>
#include <QPointF>
#include <set>
#include <string>
#include <vector>

#include "cad/view/drawing_strokes.h"

class QPainter;

namespace cadhost {

// pixel = ((x - centre x) × scale + width / 2, height / 2 − (y − centre y) × scale)
struct ViewTransform {
  double centreX = 0, centreY = 0;
  double scale = 1;  // pixels per drawing unit, > 0
  int width = 1, height = 1;

  QPointF toPixel(const AcGePoint3d& p) const;
  AcGePoint3d toWorld(const QPointF& pixel) const;
  // The view that shows `ext` whole in width × height pixels with `margin` (a fraction of
  // the size) around it; an invalid or empty box centres the origin at scale 1.
  static ViewTransform fit(const AcDbExtents& ext, int width, int height, double margin = 0.05);
  // Zooms by `factor` keeping the world point under `pixel` where it is.
  void zoomAt(const QPointF& pixel, double factor);
  void panBy(const QPointF& pixelDelta);
};

struct PaintOptions {
  const std::set<AcDbObjectId>* highlighted = nullptr;  // drawn dashed
  bool antialias = false;
};

void paintStrokes(QPainter& painter, const std::vector<Stroke>& strokes, const ViewTransform& view,
                  const PaintOptions& options = {});

// The bitmap entry of a preview: a 40-byte header, 256 palette entries and the rows, bottom
// row first, each padded to 4 bytes.
std::string previewDib(const std::vector<Stroke>& strokes, int width, int height);

}  // namespace cadhost
