/*
 * Reads and writes the report dialog settings and the clipboard table settings. Keys under
 * "General" are read with fixed buffer sizes, and the column list comes from readColumns.
 * writeReportSettings commits "General" first and then calls writeColumns. readSortBy is the one
 * parser of SortBy for both files.
 */
#include "reports/report_settings.h"

#include <charconv>

namespace reports {

namespace {

constexpr std::size_t kPathBuffer = 261;
constexpr std::size_t kTextBuffer = 256;

}  // namespace

int readSortBy(const os::IniFile& ini) {
  const auto value = ini.value(kGeneralSection, "SortBy");
  if (!value || value->empty()) return 0;
  int id = 0;
  // from_chars must consume the whole value. "5" gives 5, "99" gives 0, and "Size" or "大小" go to
  // the caption lookup and give 5.
  const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), id);
  if (ec == std::errc() && end == value->data() + value->size()) return isColumnId(id) ? id : 0;
  return columnIdForCaption(*value);
}

ReportSettings readReportSettings(const os::IniFile& ini, std::uint16_t langId) {
  ReportSettings s;
  s.path = ini.readString(kGeneralSection, "Path", "", kPathBuffer);
  s.subFolder = ini.readInt(kGeneralSection, "SubFolder", 1) != 0;
  s.sortBy = readSortBy(ini);
  s.dateType = ini.readString(kGeneralSection, "DateType", "", kTextBuffer);
  s.refLink = ini.readInt(kGeneralSection, "RefLink", 0) != 0;
  // Any nonzero Layout is stored as 1.
  s.layout = ini.readInt(kGeneralSection, "Layout", 0) != 0 ? 1 : 0;
  s.fileFilter = ini.readInt(kGeneralSection, "FileFilter", 0);
  s.columns = readColumns(ini, langId);
  return s;
}

bool writeReportSettings(os::IniFile& ini, const ReportSettings& s) {
  {
    os::IniFile::Edit edit(ini);
    bool ok = edit.ok();
    // Once a write fails, the && chain skips the rest, and nothing is committed.
    ok = ok && edit.write(kGeneralSection, "Path", s.path);
    ok = ok && edit.write(kGeneralSection, "SubFolder", s.subFolder ? "1" : "0");
    ok = ok && edit.write(kGeneralSection, "SortBy", std::to_string(s.sortBy));
    ok = ok && edit.write(kGeneralSection, "DateType", s.dateType);
    ok = ok && edit.write(kGeneralSection, "RefLink", s.refLink ? "1" : "0");
    ok = ok && edit.write(kGeneralSection, "Layout", std::to_string(s.layout));
    ok = ok && edit.write(kGeneralSection, "FileFilter", std::to_string(s.fileFilter));
    if (!ok || !edit.commit()) return false;
  }
  return writeColumns(ini, s.columns);
}

ClipboardTableSettings readClipboardTableSettings(const os::IniFile& ini, std::uint16_t langId) {
  ClipboardTableSettings out;
  for (Column& c : readColumns(ini, langId))
    if (c.checked && c.id != kThumbnail) out.columns.push_back(std::move(c));
  out.sortBy = readSortBy(ini);
  out.dateFormat = ini.readString(kGeneralSection, "DateType", "", kTextBuffer);
  return out;
}

}  // namespace reports
