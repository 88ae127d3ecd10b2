#pragma once
// MSLIDE: the current view as a slide file: the 31-byte header, then colour records,
// vectors (clipped to the view) and solid fills in slide coordinates, which run from the
// view's lower left pixel (0, 0) to its upper right (width − 1, height − 1).
// Plain functions; any thread.

#include <string>
#include <vector>

#include "cad/view/view_painter.h"

namespace cadhost {

std::string makeSlide(const std::vector<Stroke>& strokes, const ViewTransform& view);

}  // namespace cadhost
