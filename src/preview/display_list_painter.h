#pragma once
// Draws a display list onto a bitmap with plain raster calls, in the order lines, circles,
// arcs, polygons, ellipses, texts; one-pixel solid pens, filled polygons without outline,
// no anti-aliasing.
//
// Any thread; texts are drawn only while a QGuiApplication exists.

#include "preview/display_list.h"
#include "preview/preview_fit.h"

class QPainter;

namespace preview {

// Draws `list` as `fit` places it. The painter's device is the bitmap the fit was made for;
// its background is the caller's to fill.
void paintDisplayList(QPainter& painter, const DisplayList& list, const PreviewFit& fit);

}  // namespace preview
