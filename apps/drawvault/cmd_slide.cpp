// drawvault slide FILE.sld -o OUT.png [--size WxH] [--background RRGGBB]: a slide drawn as
// the thumbnails draw it.
#include <QColor>
#include <QImage>
#include <cstdio>
#include <iostream>

#include "drawing/slide_records.h"
#include "drawing/slide_view.h"
#include "os/file_read.h"
#include "subcommand.h"

namespace {

// The defaults are 150 x 150 pixels on black. Options may come in any order. An option with no
// value after it falls through to the positional branches, so a trailing "-o" becomes the file
// when none is set yet, and is otherwise rejected as unexpected.
int run(const std::vector<std::string>& args) {
  std::string file, out;
  int width = 150, height = 150;
  QRgb background = qRgb(0, 0, 0);
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size()) {
      out = args[++i];
    } else if (args[i] == "--size" && i + 1 < args.size()) {
      char x = 0;
      // For example, "300x200" gives three fields: 300, 'x', 200. "300X200" and "300" are refused,
      // because the separator must be a lowercase x and all three fields must be read.
      if (std::sscanf(args[++i].c_str(), "%d%c%d", &width, &x, &height) != 3 || x != 'x' || width <= 0 ||
          height <= 0 || width > 8192 || height > 8192)
        return dvtool::usageError("slide", "--size takes WxH, each 1 to 8192");
    } else if (args[i] == "--background" && i + 1 < args.size()) {
      // The "#" is added here, so "ff8000" is parsed as "#ff8000". Any other form that QColor
      // accepts after "#", such as "fff", passes too.
      const QColor c(QString::fromStdString("#" + args[++i]));
      if (!c.isValid()) return dvtool::usageError("slide", "--background takes RRGGBB");
      background = c.rgb();
    } else if (file.empty()) {
      file = args[i];
    } else {
      return dvtool::usageError("slide", "unexpected argument '" + args[i] + "'");
    }
  }
  if (file.empty() || out.empty()) return dvtool::usageError("slide", "a slide and -o OUT are needed");
  // The file is read only up to dwg::kMaxSlideBytes. A missing file gets its own message, and
  // every other status that is not Ok is reported as unreadable.
  const os::FileContent content = os::readFileBounded(file, dwg::kMaxSlideBytes);
  if (content.status == os::FileReadStatus::Missing) {
    std::cerr << "drawvault slide: " << file << ": no such file\n";
    return 1;
  }
  if (content.status != os::FileReadStatus::Ok) {
    std::cerr << "drawvault slide: " << file << ": cannot be read\n";
    return 1;
  }
  // A picture of something that is not a slide would be a blank image passed off as one.
  if (dwg::SlideRecordReader reader(content.bytes); !reader.readHeader()) {
    std::cerr << "drawvault slide: " << file << ": not a slide file\n";
    return 1;
  }
  // The image is filled before drawing, so whatever the slide does not cover keeps the background
  // colour.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(background);
  dwg::drawSlideBytes(content.bytes, image);
  // QImage::save picks the format from the extension of OUT, which is why the message names .png
  // and .bmp.
  if (!image.save(QString::fromStdString(out))) {
    std::cerr << "drawvault slide: cannot write " << out << " (use .png or .bmp)\n";
    return 1;
  }
  return 0;
}

const dvtool::Registration reg({"slide", "slide FILE.sld -o OUT.png [--size WxH] [--background RRGGBB]",
                                "draw a slide file into an image", run});

}  // namespace
