#pragma once
// Writes a drawing database as DXF text (UTF-8): the linetype, layer, text style and
// dimension style tables, every block but the layouts, and the entities of model and paper
// space. Every entity kind of this host is written, so that reading the text back gives an
// equal drawing; coordinates keep their full precision.
//
// Reads the database without opening its objects; host main thread only.

#include <string>

class AcDbDatabase;

namespace cadhost {

std::string writeDxf(AcDbDatabase& db);

}  // namespace cadhost
