// drawvault thumbnail INPUT OUTPUT SIZE: the desktop's thumbnailer. Writes a PNG of at most
// SIZE × SIZE pixels: the drawing's own picture, or one drawn from its geometry (DXF parts,
// old releases, drawings saved without a preview). INPUT may be a path or a file URI.
#include <QImage>
#include <QBuffer>
#include <QImageWriter>
#include <QUrl>
#include <cstdlib>
#include <iostream>

#include "drawing/drawing_file_reader.h"
#include "os/atomic_file.h"
#include "preview/rendered_picture.h"
#include "preview/thumbnail.h"
#include "subcommand.h"

namespace {

int run(const std::vector<std::string>& args) {
  if (args.size() != 3) return dvtool::usageError("thumbnail", "INPUT OUTPUT SIZE are needed");
  std::string input = args[0];
  if (input.rfind("file://", 0) == 0) input = QUrl(QString::fromStdString(input)).toLocalFile().toStdString();
  const std::string& output = args[1];
  char* end = nullptr;
  const long size = std::strtol(args[2].c_str(), &end, 10);
  if (end == args[2].c_str() || *end != '\0' || size < 1 || size > preview::kMaxThumbnailSide)
    return dvtool::usageError("thumbnail", "SIZE is a number of pixels, 1 to " +
                                               std::to_string(preview::kMaxThumbnailSide));
  const int side = static_cast<int>(size);

  QImage picture;
  {
    dwg::DrawingFileReader reader(dwg::DrawingMessages::silent());
    if (reader.open(input) == 0 && !reader.isDxf()) {
      std::cerr << "drawvault thumbnail: " << input << ": cannot be opened or is not a drawing\n";
      return 1;
    }
    picture = reader.previewBitmap();
  }
  if (picture.isNull()) {
    std::string why;
    picture = preview::renderDrawingPicture(input, std::max(side, preview::kRenderedPictureSide), &why);
    if (picture.isNull()) {
      std::cerr << "drawvault thumbnail: " << input << ": " << (why.empty() ? "no picture" : why) << "\n";
      return 1;
    }
  }
  if (picture.width() > side || picture.height() > side)
    picture = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(picture.convertToFormat(QImage::Format_RGB32))) {
      std::cerr << "drawvault thumbnail: cannot encode the picture\n";
      return 1;
    }
  }
  // Whole or not at all: the desktop may read the output as soon as it appears.
  if (!os::replaceFileContent(output, std::string_view(png.constData(), static_cast<std::size_t>(png.size())),
                              std::nullopt)) {
    std::cerr << "drawvault thumbnail: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}

const dvtool::Registration reg({"thumbnail", "thumbnail INPUT OUTPUT SIZE",
                                "write a PNG thumbnail of a drawing or DXF part (the desktop's thumbnailer)", run});

}  // namespace
