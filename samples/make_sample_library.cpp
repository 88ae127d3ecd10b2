// Writes the sample library into the folder given on the command line: the drawings of
// sample_parts.cpp, saved by the host stand-in, each with its block record in the preview's
// header data, and the slides of the parts that have one (as MSLIDE makes them).
// Deterministic: the same sources give the same files.

#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cad/acdb.h"
#include "cad/files/host_file_format.h"
#include "cad/view/drawing_strokes.h"
#include "cad/view/slide_writer.h"
#include "os/codepage.h"
#include "sample_parts.h"

namespace {

// The library's block record: five fields separated by zero bytes (name, two numbers, an
// integer, free text), 80 bytes in all, in code page 936 as the library keeps it.
std::string blockRecord(const std::string& name, const std::string& text) {
  std::string r = os::toCp936(name);
  r += '\0';
  r += "0";
  r += '\0';
  r += "0";
  r += '\0';
  r += "0";
  r += '\0';
  r += os::toCp936(text);
  r.resize(80, '\0');
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_library FOLDER\n");
    return 2;
  }
  QGuiApplication app(argc, argv);  // texts of the previews are drawn with fonts
  const std::filesystem::path root = argv[1];
  std::filesystem::create_directories(root);
  int written = 0;
  for (const auto& part : samples::sampleParts()) {
    const auto folder = root / part.folder;
    std::filesystem::create_directories(folder);
    AcDbDatabase db;
    part.draw(db);
    if (!part.r12) db.setSummaryInfo(part.summary);
    if (!part.blockName.empty()) db.setPreviewHeaderData(blockRecord(part.blockName, part.designText));
    const auto path = folder / part.file;
    std::string bytes;
    if (part.r12) {
      bytes = cadhost::drawingFileBytes(db, AcDb::kDHL_1009);
    } else {
      bytes = cadhost::drawingFileBytes(db, AcDb::kDHL_1014, part.preview);
    }
    std::ofstream(path, std::ios::binary) << bytes;
    if (part.slide) {
      std::vector<cadhost::Stroke> strokes = cadhost::drawingStrokes(db);
      auto view = cadhost::ViewTransform::fit(cadhost::strokeExtents(strokes), 640, 480);
      std::ofstream(std::filesystem::path(path).replace_extension(".sld"), std::ios::binary)
          << cadhost::makeSlide(strokes, view);
    }
    ++written;
  }
  std::printf("%d drawings in %s\n", written, root.c_str());
  return 0;
}
