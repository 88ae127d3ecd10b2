#pragma once
// The display list of a block preview: the simple primitives that entities are reduced to,
// one array per kind, each filled in the order the entities are visited. Coordinates are
// drawing units; colours are resolved already (opaque QRgb).
//
// Plain data; any thread.

#include <QRgb>
#include <cstddef>
#include <string>
#include <vector>

#include "cad/acge.h"

namespace preview {

struct LinePrimitive {
  AcGePoint3d start, end;
  QRgb colour = 0;
};

struct CirclePrimitive {
  AcGePoint3d centre;
  double radius = 0;
  QRgb colour = 0;
};

// Angles in radians, counter-clockwise about `normal` from the X axis of its plane; the
// centre is in world coordinates. A normal of (0, 0, -1) mirrors the plane's X axis.
struct ArcPrimitive {
  AcGePoint3d centre;
  double radius = 0;
  double startAngle = 0, endAngle = 0;
  AcGeVector3d normal{0, 0, 1};
  QRgb colour = 0;
};

// The point at parameter t is centre + major·cos t + minor·sin t.
struct EllipsePrimitive {
  AcGePoint3d centre;
  AcGeVector3d majorAxis, minorAxis;
  double startParam = 0, endParam = 0;
  QRgb colour = 0;
};

// Horizontal mode: 0 left, 1 centre, 2 right, 3 aligned, 4 middle, 5 fitted. Vertical
// mode: 0 baseline, 1 bottom, 2 middle, 3 top. The text is UTF-8 with its control codes
// ("%%p" ...) still in it.
struct TextPrimitive {
  AcGePoint3d position;
  std::string text;
  double height = 0;
  double widthFactor = 1;
  double rotation = 0;
  int horizontalMode = 0;
  int verticalMode = 0;
  QRgb colour = 0;
};

// One closed boundary of a filled polygon: the vertices in the plane of the polygon's
// normal, and per vertex the bulge of the edge to the next one (the last closes back to
// the first; bulge = tan(included angle / 4), positive counter-clockwise).
struct PolygonRing {
  std::vector<AcGePoint3d> vertices;  // z unused
  std::vector<double> bulges;         // one per vertex
};

// A filled region of one or more rings; where rings nest, the inner ones are holes.
struct PolygonPrimitive {
  std::vector<PolygonRing> rings;
  AcGeVector3d normal{0, 0, 1};
  QRgb colour = 0;
};

struct DisplayList {
  std::vector<LinePrimitive> lines;
  std::vector<CirclePrimitive> circles;
  std::vector<ArcPrimitive> arcs;
  std::vector<PolygonPrimitive> polygons;
  std::vector<EllipsePrimitive> ellipses;
  std::vector<TextPrimitive> texts;

  std::size_t size() const {
    return lines.size() + circles.size() + arcs.size() + polygons.size() + ellipses.size() + texts.size();
  }
  void clear() { *this = DisplayList(); }
};

}  // namespace preview
