#pragma once
// Image export: the "Bitmap Parameters" section, the preview bitmap of a drawing (also used
// by the report thumbnails), the fitting rule, and the export loop that writes one BMP
// file beside each drawing.
//
// The preview bitmap and fitting are pure and thread-safe (text-free, no QGuiApplication
// needed). The export loop asks through the given Prompter and so runs on the main thread.

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "os/ini_file.h"
#include "os/prompter.h"
#include "resources/string_ids.h"

namespace preview {

inline constexpr const char* kBitmapSection = "Bitmap Parameters";

enum class ExistingImageRule { Overwrite = 0, Skip = 1, Ask = 2 };

struct BitmapParameters {
  int width = 180;
  int height = 150;
  std::uint32_t background = 0;  // 0x00BBGGRR
  int ask = 0;                   // ExistingImageRule as stored
  bool fixed = true;
  bool autoSizeColor = true;
  bool useSlide = true;
  // Export dialog settings.
  std::string path;
  bool subFolder = true;
  bool selectedOnly = false;
  int outputType = 0;
  // Not a stored parameter: drawings without a picture of their own (nor a slide) get one
  // drawn from their geometry instead of no file.
  bool renderMissing = false;
};

// Reads the section: Size's low half negative gives width 180, a value below 0x10000 gives
// height 150.
BitmapParameters readBitmapParameters(const os::IniFile& ini);
// Writes the six parameter keys (Size and BkColor as "0x%.8x", the rest as "%d").
bool writeBitmapParameters(os::IniFile& ini, const BitmapParameters& params);
// Writes SubFolder, Path, SelectedOnly and OutputType, as the export does when it starts.
bool writeExportSettings(os::IniFile& ini, const BitmapParameters& params);

// Fits a w × h preview into W × H: scale by the smaller ratio, margins rounded, a bitmap of
// (W − 2 mx) × (H − 2 my) filled with the background, stretched by nearest neighbour and
// recoloured. Null for a null preview or a target without area or with a side beyond
// kMaxThumbnailSide.
QImage fitPreview(const QImage& preview, int width, int height, std::uint32_t background);

// The preview bitmap of a drawing path or package member path: the embedded preview as it
// is (useOriginal) or fitted; else the same-named slide drawn into exactly width × height
// on the background; else a null image.
QImage previewBitmap(std::string_view path, int width, int height, bool useOriginal,
                     std::uint32_t background);

// The image path: the extension of the file name replaced by "bmp", or ".bmp" appended to
// a name without one.
std::string imagePathFor(std::string_view source);

// The drawing files (extension "dwg", any case, and "dxf" too with `withDxf`) under
// `location`, as paths relative to it with "/" separators, sorted; with `recursive` in
// sub-folders too.
std::vector<std::string> findDrawings(const std::filesystem::path& location, bool recursive,
                                      bool withDxf = false);

struct ExportResult {
  int written = 0;
  int skipped = 0;     // existing images left alone (rule or answer)
  int noPicture = 0;   // unreadable drawings, no preview and no slide
  int failed = 0;      // the BMP file could not be written
  bool cancelled = false;
};

// Exports each file (relative to `location`, or absolute) in order with `params`: the
// image path rule, the existing-file rule (asking through `prompter` under rule 2, the
// question's text from `loadString`, built-in Chinese when empty), the preview bitmap,
// the BMP writer. Files without a picture are skipped silently.
ExportResult exportImages(const std::string& location, const std::vector<std::string>& files,
                          const BitmapParameters& params, os::Prompter& prompter,
                          const std::function<std::string(int id)>& loadString = {});

}  // namespace preview
