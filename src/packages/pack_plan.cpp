/*
 * Turns the selected paths into the ordered steps packFiles writes, giving each selected path its
 * own group number from 1. listFolder lists a folder recursively, files first, then each
 * sub-folder's directory step followed at once by its contents. With filter 2 each drawing is
 * followed by its slide.
 */
#include "packages/pack_plan.h"

#include <algorithm>
#include <system_error>

#include "packages/pack_engine.h"

namespace fs = std::filesystem;

namespace pkg {

namespace {

bool isExcluded(const fs::path& p, const std::vector<fs::path>& exclude) {
  std::error_code ec;
  for (const auto& e : exclude)
    if (fs::equivalent(p, e, ec)) return true;
  return false;
}

void listFolder(const fs::path& folder, const std::string& prefix, int filter, int group,
                const std::vector<fs::path>& exclude, std::vector<PackStep>& steps, int depth) {
  // Directory order is arbitrary here; names in byte order keep packages reproducible.
  std::vector<fs::path> files, folders;
  std::error_code ec;
  // An error opening or advancing the listing ends it quietly, keeping what was collected so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const auto& entry = *it;
    std::error_code typeError;
    // Linked folders are not followed: a link to a parent would never end.
    if (entry.is_directory(typeError) && !entry.is_symlink(typeError)) folders.push_back(entry.path());
    else if (entry.is_regular_file(typeError)) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const auto& f : files) {
    const std::string name = f.filename().string();
    if (!passesFilter(name, filter) || isExcluded(f, exclude)) continue;
    steps.push_back({PackStep::Kind::File, f, prefix + name, group, false, false});
    if (filter == static_cast<int>(PackFilter::DrawingsAndSlides)) {
      const fs::path slide = slidePath(f);
      std::error_code slideError;
      // Inside a folder a slide is added only when it exists; a ".sld" file never passes filter 2
      // on its own, so it is not listed twice.
      if (!slide.empty() && fs::is_regular_file(slide, slideError))
        steps.push_back({PackStep::Kind::File, slide, prefix + slide.filename().string(), group, false, false});
    }
  }
  // Past depth 256 the folder's files are still listed but its sub-folders are not.
  if (depth > 256) return;
  for (const auto& d : folders) {
    const std::string name = prefix + d.filename().string();
    steps.push_back({PackStep::Kind::Directory, d, name, group, false, false});
    listFolder(d, name + "\\", filter, group, exclude, steps, depth + 1);
  }
}

}  // namespace

std::vector<PackStep> planPack(const std::vector<fs::path>& paths, int filter,
                               const std::vector<fs::path>& exclude) {
  std::vector<PackStep> steps;
  int group = 0;
  for (const auto& p : paths) {
    ++group;
    std::error_code ec;
    // A path that is not a folder, including one whose type cannot be read, is taken as a selected
    // file.
    if (fs::is_directory(p, ec)) {
      fs::path folder = p;
      if (!folder.has_filename()) folder = folder.parent_path();  // "Pumps/" names Pumps
      listFolder(p, folder.filename().string() + "\\", filter, group, exclude, steps, 0);
      continue;
    }
    steps.push_back({PackStep::Kind::File, p, p.filename().string(), group, true, false});
    if (filter == static_cast<int>(PackFilter::DrawingsAndSlides)) {
      const fs::path slide = slidePath(p);
      // Beside a selected drawing the slide is planned without checking that it exists, and it is
      // flagged optional so packFiles skips it when unreadable.
      if (!slide.empty())
        steps.push_back({PackStep::Kind::File, slide, slide.filename().string(), group, true, true});
    }
  }
  return steps;
}

}  // namespace pkg
