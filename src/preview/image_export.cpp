/*
 * Reads and writes the bitmap settings, makes one drawing's picture, and runs the export over a
 * list of files. For each file, exportImages joins the name to the location and derives the image
 * path with imagePathFor. It then applies the existing-image rule and gets a picture from
 * previewBitmap: the embedded preview, else the slide. When asked, it falls back to
 * renderDrawingPicture, and it saves the result with saveBmp, counting each outcome in
 * ExportResult. fitPreview serves both the embedded preview and the rendered fallback, so both are
 * scaled and recoloured alike.
 */
#include "preview/image_export.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

#include "drawing/drawing_file_reader.h"
#include "drawing/slide_view.h"
#include "os/file_read.h"
#include "packages/member_path.h"
#include "preview/dib_image.h"
#include "preview/package_source.h"
#include "preview/rendered_picture.h"
#include "preview/thumbnail.h"
#include "resources/string_table.h"

namespace preview {

namespace {

constexpr int kDefaultWidth = 180;
constexpr int kDefaultHeight = 150;
constexpr std::size_t kPathBuffer = 257;  // the location holds at most 256 characters

// Prints "0x" and eight lowercase hex digits; for example, width 180 and height 150 give
// "0x009600b4", eleven characters that fit the 16-byte buffer with its terminator.
std::string hex32(std::uint32_t v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%.8x", v);
  return buffer;
}

// Refuses sides of zero or less and sides above kMaxThumbnailSide, so no empty or oversized bitmap
// is allocated.
bool sizeAllowed(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxThumbnailSide && height <= kMaxThumbnailSide;
}

// The extension is compared lower-cased, so ".DWG" matches; a name without an extension gives an
// empty string, which never matches.
bool hasDrawingExtension(const std::filesystem::path& p, bool withDxf) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".dwg" || (withDxf && ext == ".dxf");
}

// The search resumes after the inserted text, so a replacement that contains `what` is not
// replaced again.
std::string replaceAll(std::string text, std::string_view what, std::string_view with) {
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
    text.replace(at, what.size(), with);
  return text;
}

// The drawing and its slide, read from disk or out of a package.
struct PreviewSources {
  std::optional<std::string> drawing;  // only for members; files are opened by the reader
  std::optional<std::string> slide;
};

}  // namespace

BitmapParameters readBitmapParameters(const os::IniFile& ini) {
  BitmapParameters p;
  // Width in the low 16 bits, height in the high 16; a side outside what the picture maker
  // accepts (a hand edit, a damaged file) reads as its default instead of asking for a
  // picture of gigabytes.
  const auto size = static_cast<std::uint32_t>(ini.readInt(kBitmapSection, "Size", 0x009600B4));
  const auto side = [](int stored, int fallback) {
    return stored >= 1 && stored <= kMaxThumbnailSide ? stored : fallback;
  };
  // The low half is read as a signed 16-bit value and the high half as unsigned; for example, Size
  // 0x00000050 gives width 80 and, its height being 0, height 150.
  p.width = side(static_cast<std::int16_t>(size & 0xFFFFu), kDefaultWidth);
  p.height = side(static_cast<int>(size >> 16), kDefaultHeight);
  const auto background = static_cast<std::uint32_t>(ini.readInt(kBitmapSection, "BkColor", 0));
  // Any bit set above the low 24 means the value is not a colour in this form, and it reads as 0.
  p.background = background <= 0x00FFFFFFu ? background : 0;  // 0x00BBGGRR
  // Kept as the raw integer; exportImages compares it with Skip and Ask only, so any other stored
  // value overwrites.
  p.ask = ini.readInt(kBitmapSection, "Ask", 0);
  p.fixed = ini.readInt(kBitmapSection, "Fixed", 1) != 0;
  p.autoSizeColor = ini.readInt(kBitmapSection, "AutoSizeColor", 1) != 0;
  p.useSlide = ini.readInt(kBitmapSection, "UseSlide", 1) != 0;
  p.path = ini.readString(kBitmapSection, "Path", "", kPathBuffer);
  p.subFolder = ini.readInt(kBitmapSection, "SubFolder", 1) != 0;
  p.selectedOnly = ini.readInt(kBitmapSection, "SelectedOnly", 0) != 0;
  p.outputType = ini.readInt(kBitmapSection, "OutputType", 0);
  return p;
}

bool writeBitmapParameters(os::IniFile& ini, const BitmapParameters& p) {
  // Mirrors readBitmapParameters: 180 × 150 is written as 0x009600b4.
  const std::uint32_t size = (static_cast<std::uint32_t>(p.height) << 16) |
                             (static_cast<std::uint32_t>(p.width) & 0xFFFFu);
  // Each write runs even after an earlier one fails, because the call comes before `&& ok`; the
  // result is true only if all six writes succeed.
  bool ok = ini.write(kBitmapSection, "Size", hex32(size));
  ok = ini.write(kBitmapSection, "BkColor", hex32(p.background)) && ok;
  ok = ini.write(kBitmapSection, "Ask", std::to_string(p.ask)) && ok;
  ok = ini.write(kBitmapSection, "Fixed", p.fixed ? "1" : "0") && ok;
  ok = ini.write(kBitmapSection, "AutoSizeColor", p.autoSizeColor ? "1" : "0") && ok;
  ok = ini.write(kBitmapSection, "UseSlide", p.useSlide ? "1" : "0") && ok;
  return ok;
}

bool writeExportSettings(os::IniFile& ini, const BitmapParameters& p) {
  // Same pattern: all four keys are attempted, and the result is their combined success.
  bool ok = ini.write(kBitmapSection, "SubFolder", p.subFolder ? "1" : "0");
  ok = ini.write(kBitmapSection, "Path", p.path) && ok;
  ok = ini.write(kBitmapSection, "SelectedOnly", p.selectedOnly ? "1" : "0") && ok;
  ok = ini.write(kBitmapSection, "OutputType", std::to_string(p.outputType)) && ok;
  return ok;
}

QImage fitPreview(const QImage& preview, int width, int height, std::uint32_t background) {
  if (preview.isNull() || !sizeAllowed(width, height)) return {};
  const int w = preview.width(), h = preview.height();
  // Example: a 360 × 200 preview into 180 × 150 gives a scale of min(0.5, 0.75) = 0.5 and content
  // of 180 × 100. That makes marginX 0, marginY 25, and the output 180 × 100.
  const double scale = std::min(static_cast<double>(width) / w, static_cast<double>(height) / h);
  // Rounded margins, where the list's thumbnails truncate: the export has always made
  // pictures one pixel larger in those cases.
  const int marginX = static_cast<int>(std::lround((width - w * scale) / 2));
  const int marginY = static_cast<int>(std::lround((height - h * scale) / 2));
  const int outW = width - 2 * marginX, outH = height - 2 * marginY;
  if (outW <= 0 || outH <= 0) return {};
  QImage out(outW, outH, QImage::Format_RGB32);
  if (out.isNull()) return {};
  // The same converted colour fills the bitmap behind the stretched preview and is handed to the
  // recolouring.
  const QRgb bk = colorRefToRgb(background);
  out.fill(bk);
  stretchNearest(preview, out);
  recolourForBackground(out, bk);
  return out;
}

QImage previewBitmap(std::string_view path, int width, int height, bool useOriginal,
                     std::uint32_t background) {
  dwg::DrawingFileReader reader(dwg::DrawingMessages::silent());
  PreviewSources sources;
  std::string drawingPath(path);
  // For a package member, the drawing's bytes are read into sources.drawing, which stays in scope
  // as long as the reader opened on them.
  const auto member = parseMemberPath(path);
  PackageSource package;
  if (member) {
    if (!package.open(member->archive)) return {};
    sources.drawing = package.read(member->entry, member->password);
    if (sources.drawing) reader.openMemory(*sources.drawing);
  } else {
    reader.open(drawingPath, dwg::OpenMode::ReadDenyWrite);
  }
  const QImage embedded = reader.previewBitmap();
  // The embedded preview comes first; with useOriginal it is returned at its own size, and width
  // and height are not checked.
  if (!embedded.isNull()) return useOriginal ? embedded : fitPreview(embedded, width, height, background);

  // The slide is named after the member entry for a package and after the file path otherwise; it
  // is read from the same package with the same password.
  const std::string slideName =
      dwg::DrawingFileReader::slideName(member ? std::string_view(member->entry) : std::string_view(drawingPath));
  // The size is checked only here because the slide is drawn into a bitmap of exactly width ×
  // height.
  if (slideName.empty() || !sizeAllowed(width, height)) return {};
  if (member) {
    sources.slide = package.read(slideName, member->password);
  } else {
    // Read with a limit of dwg::kMaxSlideBytes; any status other than Ok leaves no slide, and the
    // result is a null image.
    os::FileContent content = os::readFileBounded(slideName, dwg::kMaxSlideBytes);
    if (content.status == os::FileReadStatus::Ok) sources.slide = std::move(content.bytes);
  }
  if (!sources.slide) return {};
  QImage out(width, height, QImage::Format_RGB32);
  if (out.isNull()) return {};
  out.fill(colorRefToRgb(background));
  dwg::drawSlideBytes(*sources.slide, out);
  return out;
}

std::string imagePathFor(std::string_view source) {
  // A dot counts only when it follows the last separator: "a/plan.dwg" becomes "a/plan.bmp", but
  // "dir.v2/plan" becomes "dir.v2/plan.bmp".
  const std::size_t nameStart = source.find_last_of("/\\");
  const std::size_t dot = source.rfind('.');
  std::string out(source);
  if (dot != std::string_view::npos && (nameStart == std::string_view::npos || dot > nameStart))
    out.resize(dot);
  return out + ".bmp";
}

std::vector<std::string> findDrawings(const std::filesystem::path& location, bool recursive, bool withDxf) {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  std::error_code ec;
  // Each entry's type is checked with its own error code, so an unreadable entry is skipped
  // without ending the walk.
  const auto visit = [&](const fs::directory_entry& e) {
    std::error_code fileEc;
    if (e.is_regular_file(fileEc) && hasDrawingExtension(e.path(), withDxf))
      out.push_back(e.path().lexically_relative(location).generic_string());
  };
  if (recursive) {
    fs::recursive_directory_iterator it(location, fs::directory_options::skip_permission_denied, ec), end;
    // The walk stops at the first iterator error, including failure to open location, and keeps
    // what was found so far.
    for (; !ec && it != end; it.increment(ec)) visit(*it);
  } else {
    fs::directory_iterator it(location, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) visit(*it);
  }
  // Sorted so the result does not depend on the order the directory returns.
  std::sort(out.begin(), out.end());
  return out;
}

ExportResult exportImages(const std::string& location, const std::vector<std::string>& files,
                          const BitmapParameters& params, os::Prompter& prompter,
                          const std::function<std::string(int id)>& loadString) {
  // An empty loadString falls back to the built-in string table.
  const auto load = [&loadString](int id) {
    return loadString ? loadString(id) : res::StringTable::builtIn().text(id);
  };
  ExportResult result;
  for (const std::string& file : files) {
    std::string source;
    // A name starting with '/', or any name when location is empty, is used as it is. Otherwise
    // exactly one separator is added, unless location already ends in '/' or '\\'.
    if (file.starts_with('/') || location.empty()) {
      source = file;
    } else {
      source = location;
      if (source.back() != '\\' && source.back() != '/') source += '/';
      source += file;
    }
    const std::string image = imagePathFor(source);
    std::error_code ec;
    // An error from exists() counts as no existing image, and the file is exported.
    if (std::filesystem::exists(image, ec)) {
      if (params.ask == static_cast<int>(ExistingImageRule::Skip)) {
        ++result.skipped;
        continue;
      }
      if (params.ask == static_cast<int>(ExistingImageRule::Ask)) {
        os::Message question;
        question.stringId = strid::kOverwriteQuestion;
        // Every "%1" in the loaded question is replaced by the image path.
        question.text = replaceAll(load(strid::kOverwriteQuestion), "%1", image);
        question.title = load(strid::kProductName);
        question.icon = os::Icon::Question;
        question.buttons = os::Buttons::YesNoCancel;
        const os::Answer answer = prompter.message(question);
        // Cancel ends the whole export with cancelled set; any answer other than Yes skips only
        // this file.
        if (answer == os::Answer::Cancel) {
          result.cancelled = true;
          break;
        }
        if (answer != os::Answer::Yes) {
          ++result.skipped;
          continue;
        }
      }
    }
    QImage picture =
        previewBitmap(source, params.width, params.height, params.autoSizeColor, params.background);
    // The geometry fallback runs only when renderMissing is set, and only for plain files, not
    // package members.
    if (picture.isNull() && params.renderMissing && !parseMemberPath(source)) {
      const QImage rendered = renderDrawingPicture(source);
      picture = params.autoSizeColor ? fitPreview(rendered, params.width, params.height, params.background)
                                     : rendered;
    }
    // Nothing is written for a drawing with no picture; it is only counted.
    if (picture.isNull()) {
      ++result.noPicture;
      continue;
    }
    // Every file that reaches this point counts once, as written or as failed.
    if (saveBmp(picture, image))
      ++result.written;
    else
      ++result.failed;
  }
  return result;
}

}  // namespace preview
