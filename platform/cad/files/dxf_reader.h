#pragma once
// Reads DXF text (ASCII DXF of any release) into a drawing database: the linetype, layer,
// text style and dimension style tables, the blocks with their attribute definitions, and
// the entities of model and paper space. Entity kinds this host does not have, and records
// whose values do not parse, are skipped and counted; a group code that is not a number, or
// text that is not DXF at all, makes the whole text unreadable.
//
// Host main thread only.

#include <map>
#include <string>
#include <string_view>

class AcDbDatabase;

namespace cadhost {

struct DxfReadReport {
  bool ok = false;
  std::string error;                     // why the text is unreadable
  int entities = 0;                      // entities added, in every block
  std::map<std::string, int> skipped;    // entity kinds left out, with their counts
};

// `db` must be empty (made without its default tables); it receives them first.
DxfReadReport readDxf(std::string_view text, AcDbDatabase& db);

// Whether the bytes look like ASCII DXF (a comment or "0" / "SECTION" at their start).
bool looksLikeDxf(std::string_view head);

}  // namespace cadhost
