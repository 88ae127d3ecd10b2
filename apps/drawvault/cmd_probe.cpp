// drawvault probe FILE...: what the library reads from each drawing without the host.
#include <QImage>
#include <iostream>

#include "drawing/block_header_record.h"
#include "drawing/drawing_file_reader.h"
#include "subcommand.h"

namespace {

// Maps each preview status to the text printed after "has preview:". The empty string after the
// switch covers a value outside the four named cases.
std::string_view statusText(dwg::PreviewStatus s) {
  switch (s) {
    case dwg::PreviewStatus::Present: return "yes";
    case dwg::PreviewStatus::Absent: return "no";
    case dwg::PreviewStatus::Unknown: return "unknown drawing or newer than R2004";
    case dwg::PreviewStatus::Error: return "read error";
  }
  return "";
}

// Field bytes are code page 936 on disk; printable as UTF-8 after conversion.
std::string quoted(const std::string& cp936) {
  // The field bytes are loaded as the raw data of a record and read back through blockName(),
  // which gives them in printable form.
  dwg::BlockHeaderRecord r;
  r.setRaw(cp936);
  return "\"" + r.blockName() + "\"";
}

int run(const std::vector<std::string>& args) {
  if (args.empty()) return dvtool::usageError("probe", "no file given");
  // Becomes 1 only when some file fails to open. A drawing without a preview or a block record
  // still counts as read, and the loop goes on to the next file either way.
  int status = 0;
  for (const std::string& file : args) {
    dwg::DrawingFileReader reader(dwg::DrawingMessages::silent());
    const std::int16_t version = reader.open(file);
    std::cout << file << "\n";
    if (version == 0) {
      // openError() separates a file that could not be opened (non-zero) from one that opened but
      // is not a drawing.
      std::cout << "  version: 0 (" << (reader.openError() != 0 ? "cannot be opened" : "not a drawing") << ")\n";
      status = 1;
      continue;
    }
    std::cout << "  version: " << version << "\n  release: " << reader.releaseName() << "\n";
    std::cout << "  has preview: " << statusText(reader.previewStatus()) << "\n";
    std::string metafile;
    // Passing a string lets the reader also hand back the preview metafile. The bitmap and the
    // metafile are reported on separate lines, and the metafile line appears only when it has
    // bytes.
    const QImage image = reader.previewBitmap(&metafile);
    std::cout << "  preview bitmap: ";
    if (image.isNull()) {
      std::cout << "none\n";
    } else {
      std::cout << image.width() << "x" << image.height() << "\n";
    }
    if (!metafile.empty()) std::cout << "  preview metafile: " << metafile.size() << " bytes\n";
    const std::string header = reader.readHeaderData();
    // An empty header means the drawing has no block record, so its name and fields are not
    // printed.
    if (header.empty()) {
      std::cout << "  block record: none\n";
      continue;
    }
    dwg::BlockHeaderRecord record;
    record.setRaw(header);
    std::cout << "  block record: " << header.size() << " bytes\n";
    std::cout << "    block name: \"" << record.blockName() << "\"\n";
    const char* labels[] = {"first number", "second number", "integer", "free text"};
    // Fields 1 to 4 pair with labels[0] to labels[3]; for example, i = 1 prints "first number".
    // Each field is converted through quoted().
    for (int i = 1; i < 5; ++i) std::cout << "    " << labels[i - 1] << ": " << quoted(record.field(i)) << "\n";
  }
  return status;
}

const dvtool::Registration reg({"probe", "probe FILE...",
                                "version, release, preview size and block record of each drawing", run});

}  // namespace
