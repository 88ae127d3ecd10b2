/*
 * Builds the HTML page for a report table. htmlText writes a fixed head, a caption row when there
 * are captions, and one row per record. Cell text comes from table.cell and is escaped through
 * escapeHtml. The thumbnail column is the exception: thumbnailCell builds an image tag, with its
 * paths passed through encodeUrlPath and then escaped.
 */
#include "reports/html_writer.h"

#include <cstdio>

#include "reports/report_columns.h"

namespace reports {

namespace {

// The search resumes after the inserted text, so a replacement is never scanned again.
std::string replaceAll(std::string text, std::string_view what, std::string_view with) {
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
    text.replace(at, what.size(), with);
  return text;
}

std::string withLineBreaks(std::string text) {
  // CR LF is replaced first, so the pair gives one "<br>" rather than two.
  text = replaceAll(std::move(text), "\r\n", "<br>");
  text = replaceAll(std::move(text), "\r", "<br>");
  return replaceAll(std::move(text), "\n", "<br>");
}

std::string thumbnailCell(const ReportTable& table, const ReportRecord& r) {
  std::string img = "<img src=\"./" + escapeHtml(encodeUrlPath(r.imagePath)) + "\" alt=\"" + escapeHtml(r.name) +
                    "\" border=\"0\">";
  if (!table.referenceLinks) return img;
  return "<a href=\"./" + escapeHtml(encodeUrlPath(r.drawingPath)) + "\">" + img + "</a>";
}

}  // namespace

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string encodeUrlPath(std::string_view path) {
  std::string out;
  for (char ch : path) {
    // The byte is read as unsigned, so UTF-8 bytes above 127 get two hex digits: "é" (C3 A9)
    // becomes "%C3%A9".
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '/') {
      out += ch;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string htmlText(const ReportTable& table, std::string_view reportName) {
  std::string out =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n<head>\r\n"
      "<title>Attribute Report: " + escapeHtml(reportName) + "</title>\r\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
      "</head>\r\n\r\n<body>\r\n"
      "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\">\r\n";
  if (!table.captions.empty()) {
    out += "  <tr align=\"center\">\r\n";
    for (const std::string& caption : table.captions) {
      // Escaping runs before the blanks become "&nbsp;", so the "&" of each "&nbsp;" is not
      // escaped again.
      const std::string text = replaceAll(escapeHtml(caption), " ", "&nbsp;");
      out += "    <td>" + (text.empty() ? std::string("&nbsp;") : text) + "</td>\r\n";
    }
    out += "  </tr>\r\n";
  }
  for (const ReportRecord& record : table.records) {
    out += "  <tr>\r\n";
    for (int column : table.columns) {
      std::string text;
      if (column == kThumbnail) {
        text = thumbnailCell(table, record);
      } else {
        text = withLineBreaks(escapeHtml(table.cell(record, column)));
        // Ids 2 to 5 are the three times and the size, so their blanks become "&nbsp;" and those
        // cells do not wrap.
        if (column >= kCreated && column <= kSize) text = replaceAll(std::move(text), " ", "&nbsp;");
      }
      // An empty cell gets "&nbsp;" so that the cell still shows in the table.
      out += "    <td>" + (text.empty() ? std::string("&nbsp;") : text) + "</td>\r\n";
    }
    out += "  </tr>\r\n";
  }
  out += "</table>\r\n</body>\r\n\r\n</html>\r\n";
  return out;
}

}  // namespace reports
