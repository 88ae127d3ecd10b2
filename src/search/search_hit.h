#pragma once
// SearchHit: one row of the search results: the file name, its location as shown (the
// drawing's folder, or package path + "\" + the entry's folder part), its summary fields and
// the text the row keeps to reach the drawing again (a file's full path, or a package member
// path: archive, ">", entry name and, for an encrypted entry, "|" and its password).

#include <string>

#include "search/drawing_content.h"

namespace search {

struct SearchHit {
  std::string fileName;
  std::string location;
  SummaryFields summary;
  std::string data;
  bool inPackage = false;
};

}  // namespace search
