/*
 * Writes a package: sweeps temporaries left beside it, opens the archive for creation and walks
 * the ordered steps from planPack while a PreparePipeline hands over each file's prepared data by
 * index. Directory steps become empty entries, and file steps are added from prepared memory or
 * streamed by addLargeFile when too large. A failure is settled per step: optional slides are
 * skipped, a failing selected file stops the run, and other failures abandon the step's group.
 * runPackCommand reports the file count only when the package was created.
 */
#include "packages/pack_engine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "os/stale_temporaries.h"
#include "packages/my_zip_archive.h"
#include "packages/pack_plan.h"
#include "packages/package_failure.h"
#include "packages/package_messages.h"
#include "packages/package_texts.h"
#include "packages/prepare_pipeline.h"
#include "resources/language.h"
#include "resources/string_ids.h"

namespace fs = std::filesystem;

namespace pkg {

namespace {

bool endsWithDwg(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view ext = name.substr(name.size() - 4);
  // Setting bit 0x20 folds ASCII upper case onto lower case, so ".DWG", ".Dwg" and ".dwg" all
  // match, while the dot must match exactly.
  return ext[0] == '.' && (ext[1] | 0x20) == 'd' && (ext[2] | 0x20) == 'w' && (ext[3] | 0x20) == 'g';
}

// Written counts the file; Unreadable (not read or not prepared) may lead to the continue
// question; Refused (the archive would not take the entry) is reported as an internal error.
enum class AddOutcome { Written, Unreadable, Refused };

// A file too large to prepare in memory goes in piece by piece.
AddOutcome addLargeFile(CMyZipArchive& archive, const PackStep& step, int level) {
  CZipFileHeader header;
  header.name = step.entryName;
  // The source is opened before the entry, so a file that cannot be opened leaves no entry behind;
  // Closer then closes the descriptor on every later return.
  const int fd = ::open(step.source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return AddOutcome::Unreadable;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (!archive.OpenNewFile(header, level, &step.source)) return AddOutcome::Refused;
  std::vector<char> buffer(CMyZipArchive::kDefaultBuffer);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // A truncated copy must not pass for the file: the entry is dropped.
      archive.AbortNewFile();
      return AddOutcome::Unreadable;
    }
    // A read of zero bytes is end of file, so an empty file still gets a closed, empty entry.
    if (n == 0) break;
    archive.WriteNewFile(buffer.data(), static_cast<std::size_t>(n));
  }
  archive.CloseNewFile();
  return AddOutcome::Written;
}

}  // namespace

bool passesFilter(std::string_view name, int filter) {
  // Filter 0 passes every name; filters 1 and 2 pass only ".dwg" names, because planPack adds the
  // slides of filter 2.
  return filter == static_cast<int>(PackFilter::AllFiles) || endsWithDwg(name);
}

fs::path slidePath(const fs::path& drawing) {
  std::string text = drawing.string();
  if (!endsWithDwg(text)) return {};
  text.replace(text.size() - 3, 3, "sld");
  return text;
}

PackResult packFiles(const PackRequest& request, os::Prompter& prompter) {
  PackResult result;
  // What a killed earlier run left beside its package.
  const fs::path folder = request.archive.parent_path();
  // A bare file name has an empty parent, so the current folder "." is swept instead.
  os::removeStaleTemporaries(folder.empty() ? fs::path(".") : folder, os::SweepDepth::Folder);
  CMyZipArchive archive;
  try {
    if (!archive.Open(request.archive, CMyZipArchive::zipCreate)) {
      showMessage(prompter, strid::kZipCreateFailed,
                  messageText(strid::kZipCreateFailed, {request.archive.string(), std::strerror(errno)}),
                  os::Icon::Error);
      return result;
    }
  } catch (const CZipException& e) {
    showMessage(prompter, 0, failureText(e, request.archive.string()), os::Icon::Error);
    return result;
  }
  archive.SetPassword(request.password);
  // The package must not pack itself when it is written inside a packed folder.
  std::vector<fs::path> exclude{request.archive, archive.GetWritingPath()};
  const std::vector<PackStep> steps = planPack(request.paths, request.filter, exclude);
  // planPack numbers groups from 1, so 0 matches no step and means nothing is abandoned yet.
  int abandonedGroup = 0;
  bool stopped = false;
  try {
    PreparePipeline pipeline(steps, request.level, request.threads);
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const PackStep& step = steps[i];
      // Each index is taken in order before the skip test, so a skipped step's prepared data is
      // still taken from the pipeline.
      PreparedStep prepared = pipeline.take(i);
      if (stopped || step.group == abandonedGroup) continue;
      if (step.kind == PackStep::Kind::Directory) {
        CZipFileHeader header;
        header.name = step.entryName;
        header.externalAttributes = 0x10;
        if (!archive.OpenNewFile(header, request.level, &step.source)) {
          showInternalError(prompter);
          abandonedGroup = step.group;
          continue;
        }
        archive.CloseNewFile();
        ++result.directories;
        continue;
      }
      // Any prepare status other than Ok and TooLarge leaves the outcome Unreadable.
      AddOutcome outcome = AddOutcome::Unreadable;
      if (prepared.status == PrepareStatus::Ok) {
        CZipFileHeader header;
        header.name = step.entryName;
        outcome = archive.AddPreparedFile(header, prepared.data, request.level, &step.source)
                      ? AddOutcome::Written
                      : AddOutcome::Refused;
      } else if (prepared.status == PrepareStatus::TooLarge) {
        outcome = addLargeFile(archive, step, request.level);
      }
      if (outcome == AddOutcome::Written) {
        ++result.files;
        continue;
      }
      // This is tested before selectedFile because a slide beside a selected drawing carries both
      // flags, so a missing slide is skipped instead of stopping the run.
      if (step.optional) continue;
      if (step.selectedFile) {
        // A selected file that cannot be added stops the packing, and nothing counts.
        stopped = true;
        result.files = 0;
        continue;
      }
      // Only files from folders reach here: a refused entry abandons the rest of that folder's
      // group, and an unreadable one asks whether to go on, where any answer but Yes abandons the
      // group.
      if (outcome == AddOutcome::Refused) {
        showInternalError(prompter);
        abandonedGroup = step.group;
        continue;
      }
      const std::string question = replaceArg(pkgtext::kOpenFailedContinue, step.source.string());
      if (showMessage(prompter, 0, question, os::Icon::Question, os::Buttons::YesNo) != os::Answer::Yes)
        abandonedGroup = step.group;
    }
    if (!request.comment.empty()) archive.SetGlobalComment(request.comment);
    result.created = archive.Close();
    if (!result.created)
      showMessage(prompter, strid::kZipCreateFailed,
                  messageText(strid::kZipCreateFailed, {request.archive.string(), std::strerror(errno)}),
                  os::Icon::Error);
  } catch (const CZipException& e) {
    archive.Close(true);
    result.created = false;
    showMessage(prompter, 0, failureText(e, request.archive.string()), os::Icon::Error);
  }
  return result;
}

PackResult runPackCommand(const PackRequest& request, os::Prompter& prompter) {
  const PackResult result = packFiles(request, prompter);
  // The count is result.files, which is 0 when a selected file stopped the run.
  if (result.created) showMessage(prompter, 0, formatCount(pkgtext::kPacked, result.files), os::Icon::Information);
  return result;
}

}  // namespace pkg
