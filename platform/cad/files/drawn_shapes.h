#pragma once
// The kinds the drawing helper prints for entities this host has no class of its own for
// (records marked with the group 1001 "CADHOST_SHAPE"): read from the helper's DXF text (or
// DXF that keeps such records) after the DXF reader has read the rest, into AcDbForeignEntity
// objects of their blocks, model space or paper space. Their strokes and their picture block come from the text; a stroke
// whose values do not parse is left out, the entity kept.
//
// Host main thread only.

#include <map>
#include <string>
#include <string_view>

class AcDbDatabase;

namespace cadhost {

// Entities added, by kind.
std::map<std::string, int> addDrawnShapes(std::string_view dxfText, AcDbDatabase& db);

}  // namespace cadhost
