#pragma once
// Reduces host entities to the primitives of a display list, with their colours resolved:
// lines, circles, arcs, ellipses and texts as they are; solid hatches as filled polygons;
// lightweight polylines segment by segment (wide straight segments as filled
// quadrilaterals), 2D and 3D polylines converted to lightweight ones first; multiline
// texts, block references (and their attributes), dimensions, leaders, multilines, splines
// and patterned hatches through the host's explode, piece by piece.
// Other kinds add nothing, nor do invisible entities and attributes; a reference shows its
// attributes in place of the (non-constant) attribute definitions of its block.
//
// Reads the entities and opens their layers and attributes for read: run it where the
// entities' database may be read (the host's main thread for the current drawing). The
// entities themselves are the caller's to open and close.

#include <QRgb>
#include <map>
#include <string_view>

#include "cad/acdb.h"
#include "preview/display_list.h"

namespace preview {

// The palette entry a colour index takes when it cannot be resolved (a by-layer colour whose
// layer cannot be opened): 7, as the host shows unknown colours.
inline constexpr int kUnresolvedColourIndex = 7;

class EntityReducer {
 public:
  // Nested explosions deeper than this, pieces beyond this many in all, and primitives
  // beyond this many are not added: a drawing's blocks cannot make a preview endless.
  static constexpr int kMaxDepth = 16;
  static constexpr std::size_t kMaxPieces = 200'000;
  static constexpr std::size_t kMaxPrimitives = 1'000'000;

  // Appends to `out`; a colour equal to `background` is drawn white instead.
  EntityReducer(DisplayList& out, QRgb background) : out_(out), background_(background) {}

  void reduce(const AcDbEntity& entity) { reduce(entity, 0); }

  // The colour an entity's primitives take: its colour index (0, by block, stays 0; 256, by
  // layer, is its layer's), looked up in the palette.
  QRgb colourOf(const AcDbEntity& entity);

 private:
  void reduce(const AcDbEntity& entity, int depth);
  void reduceText(const AcDbText& text, QRgb colour);
  void reducePolyline(const AcDbPolyline& polyline, QRgb colour);
  void reduceSolidHatch(const AcDbHatch& hatch, QRgb colour);
  void explodeAndReduce(const AcDbEntity& entity, int depth);
  int layerColourIndex(AcDbObjectId layer);

  DisplayList& out_;
  QRgb background_;
  std::map<AcDbObjectId, int> layerColours_;
  std::size_t pieces_ = 0;
};

// Whether a hatch pattern name is the solid fill ("SOLID" in any case).
bool isSolidPattern(std::string_view name);

}  // namespace preview
