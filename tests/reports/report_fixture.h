/*
 * ReportDrawing gathers the summary texts and the picture choice, bytes turns them into one
 * drawing file, and writeDrawing places that file under a TempDir.
 */
#pragma once
// Drawings for the report tests: a preview picture and summary texts as chosen, written
// into a temporary folder.

#include <filesystem>
#include <string>

#include "drawing/summary_fixture.h"
#include "os/codepage.h"
#include "preview/preview_fixture.h"
#include "support/temp_dir.h"

namespace dvtest {

struct ReportDrawing {
  std::string title, author, comments;
  std::vector<std::string> custom;
  bool picture = true;

  // comments stays empty and picture stays true.
  static ReportDrawing with(std::string title, std::string author = {}, std::vector<std::string> custom = {}) {
    ReportDrawing d;
    d.title = std::move(title);
    d.author = std::move(author);
    d.custom = std::move(custom);
    return d;
  }
  static ReportDrawing withoutPicture() {
    ReportDrawing d;
    d.picture = false;
    return d;
  }

  // Title, author and comments go in as texts 2, 4 and 6, and at most ten custom lines as texts
  // 300 to 309; the drawing is zero-padded to at least 3000 bytes so the summary starts at or
  // after that offset, and 64 zero bytes close the file.
  std::string bytes() const {
    std::string out = drawingWithPreview(picture ? whitePictureWithLines(60, 40) : QImage());
    SummaryRecord r;
    // Code page index 0: the system's own, code page 936.
    if (!title.empty()) r.text(2, os::toCp936(title));
    if (!author.empty()) r.text(4, os::toCp936(author));
    if (!comments.empty()) r.text(6, os::toCp936(comments));
    for (std::size_t i = 0; i < custom.size() && i < 10; ++i)
      r.text(static_cast<std::uint16_t>(300 + i), os::toCp936(custom[i]));
    r.end();
    if (out.size() < 3000) out.resize(3000, '\0');
    return out + r.bytes() + std::string(64, '\0');
  }
};

inline std::filesystem::path writeDrawing(const TempDir& dir, const std::string& relative, const ReportDrawing& d) {
  const auto path = dir / relative;
  // Creates the parent folders so paths such as sub/门.dwg can be written.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << d.bytes();
  return path;
}

}  // namespace dvtest
