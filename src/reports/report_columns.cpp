/*
 * Holds the column table and the list stored in an IniFile. kDefaults gives each id its two
 * captions and the default order. isColumnId, defaultCaption, defaultColumns and
 * columnIdForCaption all search it. readColumns parses each row with parseColumnRow and falls back
 * to defaultColumns. writeColumns writes rows in the same "caption,id,checked" form inside one
 * IniFile::Edit.
 */
#include "reports/report_columns.h"

#include <charconv>
#include <set>

#include "library/text_compare.h"

namespace reports {

namespace {

struct Default {
  int id;
  const char* chinese;
  const char* english;
};

// The order of this array is the order of the default list.
constexpr Default kDefaults[] = {
    {kName, "文件名", "File Name"},        {kCreated, "创建时间", "Created"},
    {kAccessed, "访问时间", "Accessed"},   {kModified, "修改时间", "Modified"},
    {kSize, "大小", "Size"},               {kThumbnail, "缩略图", "Thumbnail"},
    {kTitle, "标题", "Title"},             {kSubject, "主题", "Subject"},
    {kAuthor, "作者", "Author"},           {kKeywords, "关键字", "Keywords"},
    {kComments, "注释", "Comments"},       {kHyperlink, "超链接", "Hyperlink Base"},
    {kCustom, "自定义", "Custom"},         {kLastSavedBy, "最后保存者", "Last Saved By"},
    {kRevision, "修改版本号", "Revision Number"},
};

// A langId whose low byte is 9 picks the English captions; any other value picks the Chinese ones.
bool english(std::uint16_t langId) { return (langId & 0xFF) == 9; }

// Blanks are trimmed, then the whole remainder must be a number: " 7 " parses, "7x" does not.
bool parseInt(std::string_view text, int& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool isColumnId(int id) {
  for (const Default& d : kDefaults)
    if (d.id == id) return true;
  return false;
}

std::string defaultCaption(int id, std::uint16_t langId) {
  for (const Default& d : kDefaults)
    if (d.id == id) return english(langId) ? d.english : d.chinese;
  return {};
}

std::vector<Column> defaultColumns(std::uint16_t langId) {
  std::vector<Column> out;
  for (const Default& d : kDefaults) out.push_back({d.id, english(langId) ? d.english : d.chinese, true});
  return out;
}

int columnIdForCaption(std::string_view caption) {
  for (const Default& d : kDefaults)
    if (library::equalsIgnoreCase(caption, d.chinese) || library::equalsIgnoreCase(caption, d.english)) return d.id;
  return 0;
}

bool parseColumnRow(std::string_view value, Column& out) {
  // The row is split from the right, so the caption may hold commas: "Size, bytes,5,1" gives
  // caption "Size, bytes", id 5, checked.
  const std::size_t second = value.rfind(',');
  // A comma at position 0 leaves no room for a caption-and-id split before it.
  if (second == std::string_view::npos || second == 0) return false;
  const std::size_t first = value.rfind(',', second - 1);
  if (first == std::string_view::npos) return false;
  int id = 0, checked = 0;
  if (!parseInt(value.substr(first + 1, second - first - 1), id)) return false;
  // A bad id rejects the row, but a bad checked field only reads as unchecked.
  if (!parseInt(value.substr(second + 1), checked)) checked = 0;
  out.caption = std::string(value.substr(0, first));
  out.id = id;
  out.checked = checked != 0;
  return true;
}

std::vector<Column> readColumns(const os::IniFile& ini, std::uint16_t langId) {
  std::vector<Column> out;
  std::set<int> seen;
  for (int row = 0; row < kMaxColumnRows; ++row) {
    const auto value = ini.value(kAttributesSection, std::to_string(row));
    // A missing row ends the list. An unknown or repeated id only skips its row and reading goes
    // on.
    if (!value || value->empty()) break;
    Column column;
    if (!parseColumnRow(*value, column)) break;
    if (column.id == 0) break;
    if (!isColumnId(column.id) || !seen.insert(column.id).second) continue;
    out.push_back(std::move(column));
  }
  return out.empty() ? defaultColumns(langId) : out;
}

bool writeColumns(os::IniFile& ini, const std::vector<Column>& columns) {
  os::IniFile::Edit edit(ini);
  if (!edit.ok() || !edit.emptySection(kAttributesSection)) return false;
  int row = 0;
  for (const Column& c : columns) {
    // Rows are numbered from 0 in list order, the keys that readColumns reads back.
    const std::string value = c.caption + "," + std::to_string(c.id) + "," + (c.checked ? "1" : "0");
    if (!edit.write(kAttributesSection, std::to_string(row++), value)) return false;
  }
  return edit.commit();
}

}  // namespace reports
