// The tab-separated, comma-separated and HTML forms of a report table.
#include <gtest/gtest.h>

#include "reports/delimited_writer.h"
#include "reports/html_writer.h"
#include "reports/report_columns.h"
#include "reports/report_file.h"

namespace {

using reports::ReportRecord;
using reports::ReportTable;

// Builds a table with the given column ids and header captions and no records.
ReportTable tableOf(std::vector<int> columns, std::vector<std::string> captions) {
  ReportTable t;
  t.columns = std::move(columns);
  t.captions = std::move(captions);
  return t;
}

ReportRecord record(const std::string& name, const std::string& title = {}, const std::string& comments = {}) {
  ReportRecord r;
  r.name = name;
  r.drawingPath = name;
  // The image path swaps the last extension for .bmp, so "a.dwg" gives "a.bmp"; a name without a
  // dot keeps its whole text, since substr up to npos takes everything.
  r.imagePath = name.substr(0, name.rfind('.')) + ".bmp";
  // The summary array is indexed by column id minus 10, so title and comments land in their own
  // slots.
  r.summary[reports::kTitle - 10] = title;
  r.summary[reports::kComments - 10] = comments;
  return r;
}

TEST(DelimitedWriter, QuotesValuesThatWouldBreakTheRow) {
  // Each case holds the raw value, the separator in use and the exact text expected.
  const struct {
    std::string value;
    char separator;
    std::string written;
  } cases[] = {
      {"plain", ',', "plain"},
      {"a,b", ',', "\"a,b\""},
      {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
      {"two\r\nlines", ',', "\"two\r\nlines\""},
      {"a,b", '\t', "a,b"},
      {"a\tb", '\t', "\"a\tb\""},
      {"two\nlines", '\t', "\"two\nlines\""},
      {"中文", '\t', "中文"},
  };
  // A value is quoted when it holds the separator, a quote or a line break, and inner quotes are
  // doubled, so say "hi" becomes "say ""hi""". A comma under the tab separator stays bare.
  for (const auto& c : cases) EXPECT_EQ(reports::delimitedValue(c.value, c.separator), c.written) << c.value;
}

TEST(DelimitedWriter, TwoLineCommentIsOneQuotedValueAndTrailingEmptiesLeaveNoSeparator) {
  ReportTable t = tableOf({reports::kName, reports::kComments, reports::kTitle}, {"文件名", "注释", "标题"});
  t.records = {record("a.dwg", "", "first\r\nsecond"), record("b.dwg", "T", ""), record("c.dwg")};
  // Row b has an empty comment between name and title, hence two tabs; row c has only empties
  // after its name, so it ends right there, and row a stops after its comment.
  EXPECT_EQ(reports::delimitedText(t, '\t'),
            "文件名\t注释\t标题\r\n"
            "a.dwg\t\"first\r\nsecond\"\r\n"
            "b.dwg\t\tT\r\n"
            "c.dwg\r\n");
}

TEST(HtmlWriter, EscapesEveryValueAndJoinsLinesWithBr) {
  // The caption with a space and the empty caption test how header cells are filled.
  ReportTable t = tableOf({reports::kName, reports::kTitle, reports::kComments, reports::kSize},
                          {"File Name", "<b>", "", "大小"});
  t.records = {record("a&b.dwg", "<script>alert(1)</script>", "one\r\ntwo"), record("c.dwg")};
  // The second argument is the report file name, which goes into the page title escaped.
  const std::string html = reports::htmlText(t, "r<1>.htm");
  EXPECT_NE(html.find("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"), std::string::npos);
  EXPECT_NE(html.find("<title>Attribute Report: r&lt;1&gt;.htm</title>"), std::string::npos);
  // A space in a caption becomes &nbsp; and an empty caption becomes a lone &nbsp;, so no header
  // cell is left empty.
  EXPECT_NE(html.find("    <td>File&nbsp;Name</td>\r\n    <td>&lt;b&gt;</td>\r\n    <td>&nbsp;</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<td>a&amp;b.dwg</td>"), std::string::npos);
  EXPECT_NE(html.find("<td>&lt;script&gt;alert(1)&lt;/script&gt;</td>"), std::string::npos);
  // No raw script tag survives anywhere in the page.
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_NE(html.find("<td>one<br>two</td>"), std::string::npos);
  // c.dwg has no title, and its empty value is also written as &nbsp;.
  EXPECT_NE(html.find("  <tr>\r\n    <td>c.dwg</td>\r\n    <td>&nbsp;</td>"), std::string::npos);
  EXPECT_TRUE(html.ends_with("</table>\r\n</body>\r\n\r\n</html>\r\n"));
}

TEST(HtmlWriter, ThumbnailCellLinksEncodedPaths) {
  ReportTable t = tableOf({reports::kThumbnail}, {});
  ReportRecord r = record("门 \"1\".dwg");
  // A space, a Chinese character and quotes in the paths exercise the encoding of links.
  r.drawingPath = "sub dir/门 \"1\".dwg";
  r.imagePath = "sub dir/门 \"1\".bmp";
  t.records = {r};
  const std::string plain = reports::htmlText(t, "r.htm");
  // Link paths are percent-encoded byte by byte in UTF-8, a space as %20 and a quote as %22, and
  // prefixed with "./", while the alt text keeps the name with HTML escapes.
  EXPECT_NE(plain.find("<td><img src=\"./sub%20dir/%E9%97%A8%20%221%22.bmp\" alt=\"门 &quot;1&quot;.dwg\" "
                       "border=\"0\"></td>"),
            std::string::npos);
  // With reference links on, the image is wrapped in a link to the drawing itself, encoded the
  // same way.
  t.referenceLinks = true;
  EXPECT_NE(reports::htmlText(t, "r.htm").find("<td><a href=\"./sub%20dir/%E9%97%A8%20%221%22.dwg\"><img "),
            std::string::npos);
}

TEST(ReportFile, FormatFollowsTheExtension) {
  // The extension is compared without regard to case; any other extension, or none, gives
  // tab-separated text.
  EXPECT_EQ(reports::formatForPath("r.txt"), reports::ReportFormat::TabSeparated);
  EXPECT_EQ(reports::formatForPath("r.CSV"), reports::ReportFormat::CommaSeparated);
  EXPECT_EQ(reports::formatForPath("r.Htm"), reports::ReportFormat::Html);
  EXPECT_EQ(reports::formatForPath("r.xls"), reports::ReportFormat::TabSeparated);
  EXPECT_EQ(reports::formatForPath("report"), reports::ReportFormat::TabSeparated);
}

TEST(ReportFile, TextInCodePage936UnlessACharacterHasNoPlaceThere) {
  ReportTable t = tableOf({reports::kName}, {});
  t.records = {record("门.dwg")};
  // With no captions there is no header row, so the bytes are the single record, with 门 as its two
  // code page 936 bytes.
  EXPECT_EQ(reports::reportBytes(t, reports::ReportFormat::CommaSeparated, "r.csv"), "\xC3\xC5.dwg\r\n");
  t.records = {record("门\xF0\x9F\x98\x80.dwg")};  // an emoji code page 936 lacks
  // Once one character cannot be encoded in code page 936, the whole report is written as UTF-8
  // with a byte-order mark instead.
  EXPECT_EQ(reports::reportBytes(t, reports::ReportFormat::CommaSeparated, "r.csv"),
            "\xEF\xBB\xBF门\xF0\x9F\x98\x80.dwg\r\n");
}

}  // namespace
