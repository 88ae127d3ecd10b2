/*
 * Builds the cut-or-copy record and judges pastes against it. takeDrawings and takeFolder fill the
 * record; folderPasteRefusal and pasteEnabled compare its source folder with a target after both
 * pass through normal, so a trailing separator or ".." steps do not make one folder look like two.
 */
#include "library/transfer_record.h"

#include <system_error>

#include "os/ascii_text.h"

namespace library {

namespace fs = std::filesystem;

namespace {

constexpr int kMoveSameFolder = 61225;
constexpr int kCopySameFolder = 61226;
constexpr int kMoveIntoSubfolder = 61227;
constexpr int kCopyIntoSubfolder = 61228;

// Both made absolute and lexically normal, without a trailing separator.
fs::path normal(const fs::path& p) {
  fs::path n = fs::absolute(p).lexically_normal();
  // lexically_normal keeps a trailing separator as an empty filename; dropping it lets "/lib/A/"
  // equal "/lib/A", while the root stays as it is.
  if (!n.has_filename() && n.has_parent_path() && n != n.root_path()) n = n.parent_path();
  return n;
}

bool isInside(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
    if (i == inner.end() || *i != *o) return false;
  // True only when inner has components beyond all of outer's: "/lib/A/x" is inside "/lib/A", but
  // "/lib/A" itself is not.
  return i != inner.end();
}

}  // namespace

std::vector<fs::path> withSlides(const std::vector<fs::path>& drawings) {
  std::vector<fs::path> out;
  for (const fs::path& drawing : drawings) {
    out.push_back(drawing);
    if (os::lowerAscii(drawing.extension().string()) != ".dwg") continue;
    fs::path slide = drawing;
    slide.replace_extension(".sld");
    std::error_code ec;
    if (fs::is_regular_file(slide, ec)) out.push_back(slide);
  }
  return out;
}

TransferRecord takeDrawings(const fs::path& folder, const std::vector<fs::path>& drawings, bool copy) {
  return TransferRecord{copy, false, folder, withSlides(drawings)};
}

TransferRecord takeFolder(const fs::path& folder, bool copy) { return TransferRecord{copy, true, folder, {folder}}; }

int folderPasteRefusal(const TransferRecord& record, const fs::path& target) {
  if (!record.folder) return 0;
  const fs::path source = normal(record.sourceFolder), into = normal(target);
  // The same-folder test comes first, so a target equal to the source gets that text rather than
  // the subfolder one.
  if (source == into) return record.copy ? kCopySameFolder : kMoveSameFolder;
  if (into == source.parent_path() || isInside(into, source)) return record.copy ? kCopyIntoSubfolder : kMoveIntoSubfolder;
  return 0;
}

bool pasteEnabled(const std::optional<TransferRecord>& record, const fs::path& target, bool targetAcceptsPaste,
                  bool treeHasFocus) {
  if (!record || !targetAcceptsPaste || record->sourcePaths.empty()) return false;
  if (record->folder) return treeHasFocus && normal(record->sourceFolder) != normal(target);
  return normal(record->sourceFolder) != normal(target);
}

}  // namespace library
