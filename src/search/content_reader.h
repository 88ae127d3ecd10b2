#pragma once
// Reads what a search can find in one drawing file: its summary fields (without the host)
// and, when asked, its objects and tables through a new, empty host drawing database, which
// is deleted before the call returns. Thread-safe: each call reads into its own database
// (drawings of other programs go through the warm reading helpers, one per core).

#include <filesystem>

#include "search/drawing_content.h"

class AcDbDatabase;

namespace search {

// The summary alone (page 0, and the fields of every hit).
SummaryFields readSummaryFields(const std::filesystem::path& path);

// Summary, objects and tables. `readable` is false when the host cannot read the drawing.
DrawingContent readDrawingContent(const std::filesystem::path& path);

// The objects and tables of a database already read: the texts of model space (and of the
// block definitions its references lead to, each entered once) and the names of its tables.
void collectObjects(AcDbDatabase& db, DrawingContent& content);

}  // namespace search
