// drawvault export-images FOLDER [--recursive] [--ask overwrite|skip] [--size WxH]
// [--bk COLOR] [--fit] [--render never|missing]: the preview of each drawing written as a BMP file beside it, with
// the "Bitmap Parameters" of image export.
#include <cstdio>
#include <iostream>

#include "os/prompter.h"
#include "preview/image_export.h"
#include "preview/rendered_picture.h"
#include "preview/thumbnail.h"
#include "subcommand.h"

namespace {

int run(const std::vector<std::string>& args) {
  std::string folder;
  preview::BitmapParameters params;
  params.subFolder = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--recursive") {
      params.subFolder = true;
    } else if (a == "--ask" && hasValue) {
      const std::string rule = args[++i];
      if (rule == "overwrite") params.ask = 0;
      else if (rule == "skip") params.ask = 1;
      else return dvtool::usageError("export-images", "--ask takes overwrite or skip");
    } else if (a == "--size" && hasValue) {
      char x = 0;
      if (std::sscanf(args[++i].c_str(), "%d%c%d", &params.width, &x, &params.height) != 3 || x != 'x' ||
          params.width <= 0 || params.height <= 0 || params.width > preview::kMaxThumbnailSide ||
          params.height > preview::kMaxThumbnailSide)
        return dvtool::usageError("export-images", "--size takes WxH, each side 1 to " +
                                                       std::to_string(preview::kMaxThumbnailSide));
    } else if (a == "--bk" && hasValue) {
      char* end = nullptr;
      params.background = static_cast<std::uint32_t>(std::strtoul(args[++i].c_str(), &end, 0)) & 0xFFFFFFu;
    } else if (a == "--render" && hasValue) {
      const auto mode = preview::renderModeFromName(args[++i]);
      if (!mode || *mode == preview::RenderMode::Always)
        return dvtool::usageError("export-images", "--render takes never or missing");
      params.renderMissing = *mode == preview::RenderMode::Missing;
    } else if (a == "--fit") {
      params.autoSizeColor = false;
    } else if (folder.empty()) {
      folder = a;
    } else {
      return dvtool::usageError("export-images", "unexpected argument '" + a + "'");
    }
  }
  if (folder.empty()) return dvtool::usageError("export-images", "a folder is needed");
  // DXF parts have no picture of their own: they are exported only when pictures are drawn.
  const auto files = preview::findDrawings(folder, params.subFolder, params.renderMissing);
  // The console prompter answers every question as cancelled, so asking is not offered.
  const preview::ExportResult r = preview::exportImages(folder, files, params, os::prompter());
  std::cout << r.written << " written, " << r.skipped << " skipped, " << r.noPicture
            << " without a picture";
  if (r.failed) std::cout << ", " << r.failed << " failed";
  std::cout << "\n";
  return r.failed ? 1 : 0;
}

const dvtool::Registration reg({"export-images",
                                "export-images FOLDER [--recursive] [--ask overwrite|skip] [--size WxH] [--bk COLOR] [--fit] "
                                "[--render never|missing]",
                                "write each drawing's preview as a BMP file beside it (--render missing: "
                                "drawn from the geometry when it has none)", run});

}  // namespace
