#pragma once
// The summary properties of a drawing: title, subject, author, keywords, comments,
// hyperlink base, last saved by, revision number and custom name=value pairs. A plain value,
// kept by the database and written with the drawing. Texts are UTF-8.

#include <string>
#include <utility>
#include <vector>

#include "cad/db/object.h"

class AcDbDatabaseSummaryInfo {
 public:
  std::string title, subject, author, keywords, comments, hyperlinkBase, lastSavedBy, revisionNumber;
  // In the order they were added; names are unique without regard to case.
  std::vector<std::pair<std::string, std::string>> custom;

  // Adds or replaces a custom property.
  void setCustom(const std::string& name, const std::string& value);
  bool isEmpty() const;
  bool operator==(const AcDbDatabaseSummaryInfo&) const = default;
};

// The summary of `db`, and its replacement.
Acad::ErrorStatus acdbGetSummaryInfo(AcDbDatabase* db, AcDbDatabaseSummaryInfo& info);
Acad::ErrorStatus acdbPutSummaryInfo(const AcDbDatabaseSummaryInfo& info, AcDbDatabase* db);
