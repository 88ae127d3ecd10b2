/*
 * Turns a report table into delimited lines. delimitedText writes a captions line when there are
 * captions, then one line per record, taking each column's text from table.cell. appendLine joins
 * the values, and delimitedValue quotes each one.
 */
#include "reports/delimited_writer.h"

namespace reports {

namespace {

void appendLine(std::string& out, const std::vector<std::string>& values, char separator) {
  std::size_t used = values.size();
  while (used > 0 && values[used - 1].empty()) --used;
  for (std::size_t i = 0; i < used; ++i) {
    if (i) out += separator;
    out += delimitedValue(values[i], separator);
  }
  out += "\r\n";
}

}  // namespace

std::string delimitedValue(std::string_view value, char separator) {
  // A value with none of the four special characters is copied unquoted. The value a"b with a
  // comma separator becomes "a""b".
  if (value.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos)
    return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string delimitedText(const ReportTable& table, char separator) {
  std::string out;
  if (!table.captions.empty()) appendLine(out, table.captions, separator);
  std::vector<std::string> values(table.columns.size());
  for (const ReportRecord& record : table.records) {
    for (std::size_t i = 0; i < table.columns.size(); ++i) values[i] = table.cell(record, table.columns[i]);
    appendLine(out, values, separator);
  }
  return out;
}

}  // namespace reports
