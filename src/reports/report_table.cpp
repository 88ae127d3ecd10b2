/*
 * Builds a ReportTable from a list of relative file paths. buildTable works out which stamps,
 * summary fields and thumbnails the chosen and sort columns need. It sorts the paths first when
 * sorting by name. Each file then becomes a ReportRecord, with a progress call before it and
 * possibly an overwrite question. Sorting by any other column happens after the loop, through
 * compareBy. ReportTable::cell turns a record into a column's text, and the writers and compareBy
 * both use it.
 */
#include "reports/report_table.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "drawing/drawing_file_reader.h"
#include "drawing/drawing_summary.h"
#include "packages/member_path.h"
#include "library/text_compare.h"
#include "preview/dib_image.h"
#include "reports/report_columns.h"
#include "reports/report_format.h"
#include "resources/string_table.h"

namespace reports {

namespace fs = std::filesystem;

namespace {

std::string fileNameOf(const std::string& path) {
  // Either separator counts: "a\\b/c.dwg" gives "c.dwg".
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joinPath(const std::string& folder, const std::string& relative) {
  // A separator is added only when the folder does not already end in one.
  if (folder.empty()) return relative;
  if (folder.back() == '/' || folder.back() == '\\') return folder + relative;
  return folder + "/" + relative;
}

std::string replaceAll(std::string text, std::string_view what, std::string_view with) {
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
    text.replace(at, what.size(), with);
  return text;
}

bool sameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  // fs::equivalent needs both folders to exist, and an empty name stands for ".". When it fails or
  // errors, the normalised paths are compared as text.
  if (fs::equivalent(a.empty() ? "." : a, b.empty() ? "." : b, ec)) return true;
  return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

void fillSummary(const std::string& path, ReportRecord& record) {
  dwg::DrawingSummary s;
  s.load(path, /*readOnly=*/true);
  // The array follows ids kTitle to kRevision, so index column minus 10. The kCustom slot, index
  // 6, starts empty here.
  record.summary = {s.title(), s.subject(), s.author(), s.keywords(), s.comments(), s.hyperlinkBase(),
                    std::string(), s.lastSavedBy(), s.revisionNumber()};
  std::string custom;
  // Each custom property is followed by CR LF, which the HTML writer turns into "<br>".
  for (const std::string& entry : s.customProperties()) custom += entry + "\r\n";
  record.summary[kCustom - kTitle] = std::move(custom);
}

enum class ImageStep { Done, Cancelled };

// The preview bitmap of a drawing file. A file name holding ">" reads as a package member
// path to the shared preview code, so such a file's own picture is read here.
QImage pictureOf(const std::string& source, const preview::BitmapParameters& p) {
  std::error_code ec;
  // Names that do not parse as a member path, or that are not regular files, go to the shared
  // preview code.
  if (!parseMemberPath(source) || !fs::is_regular_file(source, ec))
    return preview::previewBitmap(source, p.width, p.height, p.autoSizeColor, p.background);
  dwg::DrawingFileReader reader(dwg::DrawingMessages::silent());
  reader.open(source, dwg::OpenMode::ReadDenyWrite);
  const QImage embedded = reader.previewBitmap();
  // With autoSizeColor the embedded picture is returned unscaled; otherwise it is fitted to width
  // and height on the background.
  if (embedded.isNull() || p.autoSizeColor) return embedded;
  return preview::fitPreview(embedded, p.width, p.height, p.background);
}

// Writes the BMP file through a temporary name renamed over it, so a reader never sees half
// a picture. Not flushed to disk one by one: a report's thousands of pictures are made
// again by the next report, and a flush each made the report ten times slower.
bool writeImage(const QImage& picture, const fs::path& image) {
  preview::DibImage dib;
  if (!dib.fromBitmap(picture)) return false;
  const std::string bytes = dib.bmpFileBytes();
  fs::path temp = image;
  // The temporary file sits beside the image, so the rename stays within one folder.
  temp += ".~kb";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
      out.close();
      std::error_code ec;
      fs::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, image, ec);
  // A failed rename removes the temporary file.
  if (ec) fs::remove(temp, ec);
  return !ec;
}

// Writes the thumbnail of `source` to `image` under the existing-file rule.
ImageStep writeThumbnail(const std::string& source, const fs::path& image, const preview::BitmapParameters& params,
                         os::Prompter& prompter, const std::function<std::string(int)>& load) {
  std::error_code ec;
  // Errors are ignored here: a folder that cannot be made shows up as a failed image write.
  fs::create_directories(image.parent_path(), ec);
  if (fs::exists(image, ec)) {
    // Skip keeps an existing image. Under Ask, Yes overwrites it, No keeps it, and Cancel stops
    // the whole table.
    if (params.ask == static_cast<int>(preview::ExistingImageRule::Skip)) return ImageStep::Done;
    if (params.ask == static_cast<int>(preview::ExistingImageRule::Ask)) {
      os::Message question;
      question.stringId = strid::kOverwriteQuestion;
      // The "%1" in the loaded question is replaced by the image path.
      question.text = replaceAll(load(strid::kOverwriteQuestion), "%1", image.string());
      question.title = load(strid::kProductName);
      question.icon = os::Icon::Question;
      question.buttons = os::Buttons::YesNoCancel;
      const os::Answer answer = prompter.message(question);
      if (answer == os::Answer::Cancel) return ImageStep::Cancelled;
      if (answer != os::Answer::Yes) return ImageStep::Done;
    }
  }
  const QImage picture = pictureOf(source, params);
  // A drawing without a picture leaves no image; its cell still names one.
  if (!picture.isNull()) writeImage(picture, image);
  return ImageStep::Done;
}

// Negative, zero or positive as `a` sorts before, with or after `b` in `column`.
int compareBy(const ReportTable& table, const ReportRecord& a, const ReportRecord& b, int column) {
  // Yields -1, 0 or 1 from operator< alone.
  const auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (column) {
    case kCreated: return order(a.stamps.created, b.stamps.created);
    case kAccessed: return order(a.stamps.accessed, b.stamps.accessed);
    case kModified: return order(a.stamps.modified, b.stamps.modified);
    case kSize: return order(a.stamps.size, b.stamps.size);
    // Other columns compare their shown text, ignoring case. Times and size above compare raw
    // values, so 2 KB sorts before 10 KB.
    default: return library::compareIgnoreCase(table.cell(a, column), table.cell(b, column));
  }
}

}  // namespace

// Backslashes become "/". An absolute or empty path, or one with any ".." part, is reduced to its
// file name: "../x/a.dwg" gives "a.dwg". Leading "./" is removed: "./sub/a.dwg" gives "sub/a.dwg".
std::string containedPath(const std::string& relative) {
  std::string path = replaceAll(relative, "\\", "/");
  const fs::path p(path);
  bool climbs = p.is_absolute() || path.empty();
  for (const auto& part : p)
    if (part == "..") climbs = true;
  if (climbs) return fileNameOf(path);
  while (path.starts_with("./")) path.erase(0, 2);
  return path;
}

std::string ReportTable::cell(const ReportRecord& r, int column) const {
  switch (column) {
    case kName: return r.name;
    case kCreated: return formatTime(r.stamps.created, dateFormat);
    case kAccessed: return formatAccessTime(r.stamps.accessed, dateFormat);
    case kModified: return formatTime(r.stamps.modified, dateFormat);
    // All-zero stamps, from an unreadable file or stamps never read, give an empty cell rather
    // than "0 bytes".
    case kSize: return r.stamps.modified || r.stamps.size ? formatByteSize(r.stamps.size, langId) : std::string();
    case kThumbnail: return r.imagePath;
    default:
      // kTitle (10) maps to index 0 and kRevision (18) to index 8.
      if (column >= kTitle && column <= kRevision) return r.summary[static_cast<std::size_t>(column - kTitle)];
      return {};
  }
}

TableResult buildTable(const TableRequest& request, os::Prompter& prompter,
                       const std::function<std::string(int id)>& loadString, const TableProgress& progress) {
  const auto load = [&loadString](int id) {
    // With no loadString, texts come from the built-in string table.
    return loadString ? loadString(id) : res::StringTable::builtIn().text(id);
  };
  TableResult result;
  ReportTable& table = result.table;
  table.columns = request.columns;
  table.captions = request.captions;
  table.dateFormat = request.dateFormat;
  table.langId = request.langId;
  table.referenceLinks = request.referenceLinks;
  // Sort column 0 means the first chosen column: the columns {kSize, kName} sort by size.
  const int sortColumn = request.sortColumn == 0 && !request.columns.empty() ? request.columns.front()
                                                                             : request.sortColumn;
  const auto wants = [&](int id) {
    return std::find(request.columns.begin(), request.columns.end(), id) != request.columns.end();
  };
  // The sort column need not be shown, but its values are read all the same.
  const auto needs = [&](int id) { return wants(id) || sortColumn == id; };
  // Stamps are read only when a shown column or the sort column uses them.
  const bool wantsStamps = needs(kCreated) || needs(kAccessed) || needs(kModified) || needs(kSize);
  const bool wantsSummary =
      std::any_of(request.columns.begin(), request.columns.end(), [](int id) { return id >= kTitle && id <= kRevision; }) ||
      (sortColumn >= kTitle && sortColumn <= kRevision);
  // Drawings are copied only for linked thumbnails whose report lies outside the base folder, so
  // each link's relative path finds a copy.
  const bool copyDrawings = request.referenceLinks && wants(kThumbnail) &&
                            !sameFolder(request.baseFolder, request.outputFolder);

  std::vector<std::string> files = request.files;
  // The name sort runs on whole relative paths before the loop, so progress and records follow
  // that order.
  if (sortColumn == kName)
    std::stable_sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
      return library::compareIgnoreCase(a, b) < 0;
    });

  table.records.reserve(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& file = files[i];
    // The progress callback gets the index and the count before each file. Returning false ends
    // the build with Cancelled and the records made so far.
    if (progress && !progress(i, files.size(), file)) {
      result.status = TableStatus::Cancelled;
      return result;
    }
    const std::string source = joinPath(request.baseFolder, file);
    ReportRecord record;
    record.name = fileNameOf(file);
    record.drawingPath = containedPath(file);
    // The image path derives from the contained path, so images sit under the output folder and
    // never climb out of it.
    record.imagePath = preview::imagePathFor(record.drawingPath);
    if (wantsStamps) record.stamps = readFileStamps(source);
    if (wantsSummary) fillSummary(source, record);
    if (wants(kThumbnail)) {
      const fs::path image = fs::path(request.outputFolder) / record.imagePath;
      if (writeThumbnail(source, image, request.thumbnail, prompter, load) == ImageStep::Cancelled) {
        result.status = TableStatus::Cancelled;
        return result;
      }
      if (copyDrawings) {
        std::error_code ec;
        const fs::path copy = fs::path(request.outputFolder) / record.drawingPath;
        fs::create_directories(copy.parent_path(), ec);
        // Copy errors are ignored; the record is still added.
        fs::copy_file(source, copy, fs::copy_options::overwrite_existing, ec);
      }
    }
    table.records.push_back(std::move(record));
  }
  // The stable sort keeps the input order of equal values.
  if (sortColumn != kName && sortColumn != 0)
    std::stable_sort(table.records.begin(), table.records.end(),
                     [&](const ReportRecord& a, const ReportRecord& b) { return compareBy(table, a, b, sortColumn) < 0; });
  return result;
}

}  // namespace reports
