#include "packages/import_engine.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "os/stale_temporaries.h"
#include "packages/expansion_guard.h"
#include "packages/extract_folder.h"
#include "packages/extract_workers.h"
#include "packages/my_zip_archive.h"
#include "packages/package_failure.h"
#include "packages/package_messages.h"
#include "packages/package_password.h"
#include "packages/package_services.h"
#include "packages/package_texts.h"
#include "resources/language.h"
#include "resources/string_ids.h"

namespace fs = std::filesystem;

namespace pkg {

namespace {

// Errors that a wrong password produces once it slipped through the one-byte check.
bool looksLikeWrongPassword(const CZipException& e) {
  return e.code() == ZipError::BadCrc || e.code() == ZipError::DataError || e.code() == ZipError::SizeMismatch;
}

bool usableTopName(const std::string& name) {
  return name != "." && name != ".." && name.find(':') == std::string::npos;
}

// The password tried on encrypted entries, carried from entry to entry.
struct EntryPassword {
  std::string text;
  // Whether `text` decrypted a whole entry; until then a passing check byte alone is not
  // trusted (one wrong password in 256 passes it).
  bool proven = false;
  // Whether any password was tried and refused: a cancelled prompt then means a wrong
  // password rather than a missing one.
  bool refused = false;
};

// Sets a password on `archive` that opens entry `index`, asking for another until one does.
// False when the user cancels the prompt.
bool unlockEntry(CMyZipArchive& archive, int index, const fs::path& archivePath, EntryPassword& password,
                 os::Prompter& prompter) {
  for (;;) {
    archive.SetPassword(password.text);
    bool passes = false;
    if (password.proven) {
      // Cheap: the check byte only; extraction verifies the CRC anyway.
      passes = archive.OpenFile(index);
      archive.CloseFile(true);
    } else {
      try {
        passes = archive.TestFile(index);
      } catch (const CZipException& e) {
        if (!looksLikeWrongPassword(e)) throw;
      }
      // A whole entry decrypted and matched its CRC: the password is the right one.
      password.proven = passes;
    }
    if (passes) return true;
    password.proven = false;
    if (!password.text.empty()) password.refused = true;
    if (!askPackagePassword(prompter, archivePath.string())) return false;
    password.text = sharedPassword();
  }
}

enum class Overwrite { Write, Skip, Cancel };

// Whether entry `name` may be written to `destination`: an existing file is asked about
// (Yes writes, No skips the entry, Cancel ends the import).
Overwrite overwritePolicy(const fs::path& destination, const std::string& name, os::Prompter& prompter) {
  std::error_code ec;
  const auto status = fs::symlink_status(destination, ec);
  if (!fs::exists(status)) return Overwrite::Write;
  // Only a file (or a link, which is replaced, never written through) can be overwritten.
  if (fs::is_directory(status))
    throw CZipException(ZipError::NameClash, "a folder is in the way", destination.string());
  const std::string question = replaceArg(res::loadString(strid::kFileExists), name);
  switch (showMessage(prompter, strid::kFileExists, question, os::Icon::Question, os::Buttons::YesNoCancel)) {
    case os::Answer::Yes: return Overwrite::Write;
    case os::Answer::Cancel: return Overwrite::Cancel;
    default: return Overwrite::Skip;
  }
}

enum class EntryOutcome { Extracted, Skipped, Cancelled, NoPassword, Ready };

// The questions about entry `index`, asked on the calling thread in entry order: the password
// of an encrypted entry and whether to overwrite an existing file. Ready when the entry may
// be written to `destination`.
EntryOutcome settleEntry(CMyZipArchive& archive, int index, const fs::path& archivePath, const fs::path& destination,
                         EntryPassword& password, os::Prompter& prompter) {
  const CZipFileHeader* h = archive.header(index);
  if (h->isEncrypted() && !unlockEntry(archive, index, archivePath, password, prompter)) return EntryOutcome::NoPassword;
  switch (overwritePolicy(destination, h->name, prompter)) {
    case Overwrite::Cancel: return EntryOutcome::Cancelled;
    case Overwrite::Skip: return EntryOutcome::Skipped;
    case Overwrite::Write: break;
  }
  return EntryOutcome::Ready;
}

// Extracts entry `index` to `destination`. A wrong password that slipped through the cheap
// check shows up while extracting; the entry is then tested in full and the user asked.
// Throws CZipException when the entry cannot be extracted.
EntryOutcome importEntry(CMyZipArchive& archive, int index, const fs::path& archivePath, const fs::path& target,
                         const fs::path& destination, EntryPassword& password, os::Prompter& prompter) {
  const CZipFileHeader* h = archive.header(index);
  const bool directory = h->isDirectory();
  for (;;) {
    if (h->isEncrypted() && !unlockEntry(archive, index, archivePath, password, prompter))
      return EntryOutcome::NoPassword;
    if (!directory) {
      const Overwrite overwrite = overwritePolicy(destination, h->name, prompter);
      if (overwrite == Overwrite::Cancel) return EntryOutcome::Cancelled;
      if (overwrite == Overwrite::Skip) return EntryOutcome::Skipped;
    }
    bool extracted = false;
    try {
      // From the target down, so that no link planted below it is followed.
      extracted = archive.ExtractFile(index, target, true, nullptr, CMyZipArchive::kDefaultBuffer);
    } catch (const CZipException& e) {
      if (h->isEncrypted() && password.proven && looksLikeWrongPassword(e)) {
        password.proven = false;  // test this entry in full, then ask
        continue;
      }
      throw;
    }
    if (!extracted) {
      if (!h->isEncrypted()) throw CZipException(ZipError::Generic, "entry cannot be opened");
      password.proven = false;
      continue;
    }
    if (h->isEncrypted()) password.proven = true;
    return EntryOutcome::Extracted;
  }
}

// Refuses, with a message, an import that would expand too far or fill the target's disk.
bool checkRoom(const CMyZipArchive& archive, const fs::path& archivePath, const fs::path& target,
               os::Prompter& prompter) {
  std::uint64_t total = 0;
  for (int i = 0; i < archive.GetCount(); ++i) {
    const CZipFileHeader* h = archive.header(i);
    // Declared sizes are the package's word: add them without letting the sum wrap.
    if (!h->isDirectory()) total = h->uncompressedSize > UINT64_MAX - total ? UINT64_MAX : total + h->uncompressedSize;
  }
  std::error_code ec;
  const std::uint64_t archiveSize = fs::file_size(archivePath, ec);
  if (expandsTooFar(ec ? 0 : archiveSize, total)) {
    showMessage(prompter, strid::kZipExpansion,
                messageText(strid::kZipExpansion, {archivePath.string(), megabytes(total)}), os::Icon::Error);
    return false;
  }
  const auto available = freeBytes(target);
  if (available && !leavesReserve(total, *available)) {
    showMessage(prompter, strid::kZipNoRoom,
                messageText(strid::kZipNoRoom, {target.string(), megabytes(total + kFreeSpaceReserve),
                                                megabytes(*available)}),
                os::Icon::Error);
    return false;
  }
  return true;
}

void showFailure(os::Prompter& prompter, const CZipException& e, const fs::path& archive, std::string_view entry) {
  showMessage(prompter, 0, failureText(e, archive.string(), entry), os::Icon::Error);
}

}  // namespace

ImportResult importPackage(const fs::path& archivePath, const fs::path& target, os::Prompter& prompter,
                           const std::string& firstPassword, int threads) {
  ImportResult result;
  CMyZipArchive archive;
  try {
    if (!archive.Open(archivePath, CMyZipArchive::zipOpenReadOnly)) {
      showMessage(prompter, strid::kZipReadFailed,
                  messageText(strid::kZipReadFailed, {archivePath.string(), std::strerror(errno)}), os::Icon::Error);
      return result;
    }
  } catch (const CZipException& e) {
    showFailure(prompter, e, archivePath, {});
    return result;
  }
  result.opened = true;
  if (!checkRoom(archive, archivePath, target, prompter)) {
    result.failed = true;
    return result;
  }
  // Half-extracted files of a killed earlier import into the same folder.
  if (std::error_code ec; fs::is_directory(target, ec)) os::removeStaleTemporaries(target, os::SweepDepth::Tree);
  if (threads <= 0) threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  EntryPassword password{firstPassword};
  std::string current;
  // Applies what became of one entry to the result; false when the import stops there.
  auto apply = [&](EntryOutcome outcome, const CZipFileHeader& h) {
    switch (outcome) {
      case EntryOutcome::Extracted:
        if (!h.isDirectory()) ++result.files;
        return true;
      case EntryOutcome::Cancelled: result.cancelled = true; return false;
      case EntryOutcome::NoPassword:
        result.cancelled = true;
        result.failed = true;
        showMessage(prompter, 0,
                    messageText(password.refused ? strid::kZipWrongPassword : strid::kZipNoPassword, {h.name}),
                    os::Icon::Error);
        return false;
      case EntryOutcome::Skipped:
        ++result.kept;
        return true;
      case EntryOutcome::Ready: return true;
    }
    return true;
  };
  try {
    const ExtractFolder root(target);
    ExtractWorkers workers(archive, root, threads);
    std::optional<std::pair<int, CZipException>> failure;  // the first in entry order
    std::vector<int> retry;
    std::unordered_set<std::string> written;  // destinations handed to the workers
    auto settleDone = [&](std::vector<ExtractWorkers::Done> done) {
      for (auto& d : done) {
        const CZipFileHeader* h = archive.header(d.index);
        if (!d.error) {
          ++result.files;
        } else if (h->isEncrypted() && (looksLikeWrongPassword(*d.error) || d.error->code() == ZipError::WrongPassword)) {
          retry.push_back(d.index);  // a wrong password that passed the check byte
        } else if (!failure || d.index < failure->first) {
          failure.emplace(d.index, *d.error);
        }
      }
    };
    // Entries whose password turned out wrong while extracting: tested in full and asked
    // about again here, one by one.
    auto runRetries = [&] {
      std::sort(retry.begin(), retry.end());
      for (const int index : retry) {
        if (result.cancelled || failure) break;
        const CZipFileHeader* h = archive.header(index);
        current = h->name;
        password.proven = false;
        apply(importEntry(archive, index, archivePath, target, *CMyZipArchive::extractTarget(target, h->name, true),
                          password, prompter),
              *h);
      }
      retry.clear();
    };
    for (int i = 0; i < archive.GetCount() && !result.cancelled && !failure; ++i) {
      settleDone(workers.collect());
      runRetries();
      if (result.cancelled || failure) break;
      const CZipFileHeader* h = archive.header(i);
      current = h->name;
      const auto parts = CMyZipArchive::extractParts(h->name, true);
      if (!parts) {
        ++result.refused;
        showMessage(prompter, 0, replaceArg(pkgtext::kUnsafeName, h->name), os::Icon::Warning);
        continue;
      }
      if (h->isDirectory()) {
        root.makeFolders(*parts);
        continue;
      }
      const fs::path destination = *CMyZipArchive::extractTarget(target, h->name, true);
      // A name the package holds twice: the first copy is written before the second is
      // asked about, as one at a time would.
      if (!written.insert(destination.string()).second) {
        settleDone(workers.finish());
        runRetries();
        if (result.cancelled || failure) break;
      }
      const EntryOutcome outcome = settleEntry(archive, i, archivePath, destination, password, prompter);
      if (outcome == EntryOutcome::Ready)
        workers.submit({i, *parts, h->isEncrypted() ? password.text : std::string(), CMyZipArchive::entryMode(*h),
                        h->modificationTime()});
      else
        apply(outcome, *h);
    }
    settleDone(workers.finish());
    runRetries();
    if (failure) {
      result.failed = true;
      showFailure(prompter, failure->second, archivePath, archive.header(failure->first)->name);
    }
  } catch (const CZipException& e) {
    result.failed = true;
    showFailure(prompter, e, archivePath, current);
  }

  std::error_code ec;
  std::vector<std::string> folders, files;
  listTopLevelNames(archive, folders, "*.*", kListFolders);
  listTopLevelNames(archive, files, "*.*", kListFiles);
  archive.Close(result.failed);
  // Refused and skipped names are not shown as if they had been imported.
  std::erase_if(folders, [&](const std::string& n) { return !usableTopName(n) || !fs::is_directory(target / n, ec); });
  std::erase_if(files, [&](const std::string& n) { return !usableTopName(n) || !fs::is_regular_file(target / n, ec); });
  std::sort(folders.begin(), folders.end(),
            [](const std::string& a, const std::string& b) { return compareNamesIgnoringCase(a, b) < 0; });
  result.topFolders = folders;
  for (const auto& f : files) result.topFiles.push_back(target / f);
  if (folders.size() == 1 && result.files > 0) result.folderToSelect = target / folders.front();
  else result.filesToShow = result.topFiles;
  return result;
}

ImportResult runImportCommand(const fs::path& archive, const fs::path& target, os::Prompter& prompter,
                              const std::string& password, int threads) {
  ImportResult result = importPackage(archive, target, prompter, password, threads);
  if (result.opened && !result.failed)
    showMessage(prompter, 0, formatCount(pkgtext::kImported, result.files), os::Icon::Information);
  return result;
}

}  // namespace pkg
