/*
 * Custom properties are added or replaced by name without regard to case. A summary is empty when
 * it equals a default-built one. The free functions copy a summary out of or into a database.
 */
#include "cad/db/summary_info.h"

#include <strings.h>

#include "cad/db/database.h"

void AcDbDatabaseSummaryInfo::setCustom(const std::string& name, const std::string& value) {
  for (auto& [n, v] : custom) {
    // strcasecmp folds ASCII case only; a match keeps the first spelling and position of the name
    // and replaces just the value.
    if (strcasecmp(n.c_str(), name.c_str()) == 0) {
      v = value;
      return;
    }
  }
  custom.emplace_back(name, value);
}

bool AcDbDatabaseSummaryInfo::isEmpty() const { return *this == AcDbDatabaseSummaryInfo{}; }

Acad::ErrorStatus acdbGetSummaryInfo(AcDbDatabase* db, AcDbDatabaseSummaryInfo& info) {
  if (!db) return Acad::eNoDatabase;
  info = db->summaryInfo();
  return Acad::eOk;
}

Acad::ErrorStatus acdbPutSummaryInfo(const AcDbDatabaseSummaryInfo& info, AcDbDatabase* db) {
  if (!db) return Acad::eNoDatabase;
  db->setSummaryInfo(info);
  return Acad::eOk;
}
