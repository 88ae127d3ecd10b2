#pragma once
// The parts of the sample library: each builds its drawing into an empty database (with the
// default tables) and says where it goes and what it carries.

#include <functional>
#include <string>
#include <vector>

#include "cad/acdb.h"

namespace samples {

struct Part {
  std::string folder;     // inside the library, "/" separated
  std::string file;       // with ".dwg"
  std::string blockName;  // the block record's first field; empty: no record
  std::string designText; // the record's free text
  bool r12 = false;       // stamped R12, without preview or summary
  bool preview = true;    // R14: with a preview bitmap
  bool slide = false;     // a slide of the same name beside it
  AcDbDatabaseSummaryInfo summary;
  std::function<void(AcDbDatabase&)> draw;
};

std::vector<Part> sampleParts();

}  // namespace samples
