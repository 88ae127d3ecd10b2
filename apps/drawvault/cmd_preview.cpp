// drawvault preview FILE -o OUT.png|.bmp: the drawing's embedded preview bitmap.
#include <QImage>
#include <iostream>

#include "drawing/drawing_file_reader.h"
#include "subcommand.h"

namespace {

// The first argument that is not "-o" names the drawing, and any further one is rejected. The
// reader is silent, so each failure below is reported on stderr here, with exit status 1.
int run(const std::vector<std::string>& args) {
  std::string file, out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size()) {
      out = args[++i];
    } else if (file.empty()) {
      file = args[i];
    } else {
      return dvtool::usageError("preview", "unexpected argument '" + args[i] + "'");
    }
  }
  if (file.empty() || out.empty()) return dvtool::usageError("preview", "a file and -o OUT are needed");
  dwg::DrawingFileReader reader(dwg::DrawingMessages::silent());
  // A version of 0 from open covers both a file that cannot be read and one that is not a drawing.
  if (reader.open(file) == 0) {
    std::cerr << "drawvault preview: " << file << ": cannot be opened or is not a drawing\n";
    return 1;
  }
  const QImage image = reader.previewBitmap();
  if (image.isNull()) {
    std::cerr << "drawvault preview: " << file << ": no preview bitmap\n";
    return 1;
  }
  // QImage::save chooses the format from the suffix of OUT, so a name without a known image suffix
  // fails here.
  if (!image.save(QString::fromStdString(out))) {
    std::cerr << "drawvault preview: cannot write " << out << " (use .png or .bmp)\n";
    return 1;
  }
  return 0;
}

const dvtool::Registration reg({"preview", "preview FILE -o OUT.png|OUT.bmp",
                                "write a drawing's embedded preview bitmap", run});

}  // namespace
