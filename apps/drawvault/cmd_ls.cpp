// drawvault ls FOLDER: the folder's drawings as the item list sees them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iomanip>
#include <iostream>

#include "drawing/block_header_record.h"
#include "drawing/drawing_folder.h"
#include "drawing/dwg_version.h"
#include "subcommand.h"
#include "text_columns.h"

namespace {

bool isUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = dvtool::utf8SequenceLength(s.substr(i));
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// A JSON string of `s`; bytes that are not UTF-8 (a name written in another encoding) become
// U+FFFD, so the output stays valid JSON.
std::string jsonString(std::string_view s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const std::size_t n = dvtool::utf8SequenceLength(s.substr(i));
      if (n == 0) {
        out += "\xEF\xBF\xBD";
      } else {
        out.append(s.substr(i, n));
        i += n - 1;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string localTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// The whole block name: the list keeps 20 bytes of it, as the library window does, but a
// listing for people shows all of it (the column marks where it has to cut).
std::string wholeBlockName(const dwg::DrawingItem& item) {
  dwg::BlockHeaderRecord record;
  record.setRaw(item.headerData);
  std::string name = item.headerData.empty() ? std::string() : record.blockName();
  if (!name.empty()) return name;
  const auto dot = item.fileName.rfind('.');
  name = dot == std::string::npos || dot == 0 ? item.fileName : item.fileName.substr(0, dot);
  return name.size() >= item.blockName.size() && name.starts_with(item.blockName) ? name : item.blockName;
}

int run(const std::vector<std::string>& args) {
  std::string folder;
  bool json = false;
  dwg::ListOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--json") {
      json = true;
    } else if (args[i] == "--hidden") {
      options.includeHidden = true;
    } else if (args[i] == "--pattern" && i + 1 < args.size()) {
      options.pattern = args[++i];
    } else if (folder.empty() && !args[i].starts_with("--")) {
      folder = args[i];
    } else {
      return dvtool::usageError("ls", "unexpected argument '" + args[i] + "'");
    }
  }
  if (folder.empty()) return dvtool::usageError("ls", "no folder given");
  std::vector<dwg::DrawingItem> items;
  dwg::listFolder(folder, items, options);
  if (json) {
    std::cout << "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
      const dwg::DrawingItem& it = items[i];
      std::cout << (i ? ",\n " : "\n ") << "{\"sequence\": " << it.sequence << ", \"blockName\": " << jsonString(it.blockName)
                << ", \"fileName\": " << jsonString(it.fileName) << ", \"size\": " << it.fileSize
                << ", \"modified\": " << it.modifiedTime << ", \"version\": " << it.version
                << ", \"release\": " << jsonString(dwg::releaseName(it.version))
                << ", \"headerData\": " << jsonString(hex(it.headerData));
      // The name as it is on disk, when it is not UTF-8, so that a script can still reach it.
      if (!isUtf8(it.fileName)) std::cout << ", \"fileNameBytes\": " << jsonString(hex(it.fileName));
      std::cout << "}";
    }
    std::cout << (items.empty() ? "]\n" : "\n]\n");
    return 0;
  }
  // The block column is as wide as the widest name, up to kMaxBlockColumns; a longer name is
  // cut with a mark. Widths count terminal columns, so Chinese names keep the table aligned.
  constexpr std::size_t kMaxBlockColumns = 40;
  std::size_t blockColumns = 5;
  std::vector<std::string> names;
  for (const dwg::DrawingItem& it : items) names.push_back(wholeBlockName(it));
  for (const std::string& name : names) blockColumns = std::max(blockColumns, dvtool::displayWidth(name));
  blockColumns = std::min(blockColumns, kMaxBlockColumns);
  std::cout << std::left << std::setw(5) << "#" << dvtool::fitColumn("BLOCK", blockColumns + 2) << std::setw(10)
            << "VERSION" << std::setw(9) << "RELEASE" << std::setw(12) << "SIZE" << std::setw(21) << "MODIFIED"
            << "FILE\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    const dwg::DrawingItem& it = items[i];
    std::cout << std::left << std::setw(5) << it.sequence << dvtool::fitColumn(names[i], blockColumns) << "  "
              << std::setw(10) << it.version << std::setw(9) << dwg::releaseName(it.version) << std::setw(12)
              << it.fileSize << std::setw(21) << localTime(it.modifiedTime) << it.fileName << "\n";
  }
  std::cout << items.size() << " drawing(s)\n";
  return 0;
}

const dvtool::Registration reg({"ls", "ls FOLDER [--json] [--hidden] [--pattern GLOB]",
                                "list a folder's drawings with block names and versions", run});

}  // namespace
