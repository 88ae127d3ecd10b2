#include "packages/import_engine.h"

#include <algorithm>
#include <system_error>

#include "packages/my_zip_archive.h"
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
    }
    if (passes) return true;
    password.proven = false;
    if (!askPackagePassword(prompter, archivePath.string())) return false;
    password.text = sharedPassword();
  }
}

enum class Overwrite { Write, Skip, Cancel };

// Whether entry `name` may be written to `destination`: an existing file is asked about
// (Yes writes, No skips the entry, Cancel ends the import).
Overwrite overwritePolicy(const fs::path& destination, const std::string& name, os::Prompter& prompter) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(destination, ec))) return Overwrite::Write;
  const std::string question = replaceArg(res::loadString(strid::kFileExists), name);
  switch (showMessage(prompter, strid::kFileExists, question, os::Icon::Question, os::Buttons::YesNoCancel)) {
    case os::Answer::Yes: return Overwrite::Write;
    case os::Answer::Cancel: return Overwrite::Cancel;
    default: return Overwrite::Skip;
  }
}

enum class EntryOutcome { Extracted, Skipped, Cancelled };

// Extracts entry `index` to `destination`. A wrong password that slipped through the cheap
// check shows up while extracting; the entry is then tested in full and the user asked.
// Throws CZipException when the entry cannot be extracted.
EntryOutcome importEntry(CMyZipArchive& archive, int index, const fs::path& archivePath,
                         const fs::path& destination, EntryPassword& password, os::Prompter& prompter) {
  const CZipFileHeader* h = archive.header(index);
  const bool directory = h->isDirectory();
  std::error_code ec;
  for (;;) {
    if (h->isEncrypted() && !unlockEntry(archive, index, archivePath, password, prompter))
      return EntryOutcome::Cancelled;
    if (!directory) {
      const Overwrite overwrite = overwritePolicy(destination, h->name, prompter);
      if (overwrite == Overwrite::Cancel) return EntryOutcome::Cancelled;
      if (overwrite == Overwrite::Skip) return EntryOutcome::Skipped;
    }
    fs::create_directories(directory ? destination : destination.parent_path(), ec);
    bool extracted = false;
    try {
      extracted = archive.ExtractFile(index, destination.parent_path(), false, nullptr, CMyZipArchive::kDefaultBuffer);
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

}  // namespace

ImportResult importPackage(const fs::path& archivePath, const fs::path& target, os::Prompter& prompter,
                           const std::string& firstPassword) {
  ImportResult result;
  std::error_code ec;
  fs::create_directories(target, ec);
  CMyZipArchive archive;
  try {
    if (!archive.Open(archivePath, CMyZipArchive::zipOpenReadOnly)) {
      showInternalError(prompter);
      return result;
    }
  } catch (const CZipException&) {
    showInternalError(prompter);
    return result;
  }
  result.opened = true;
  EntryPassword password{firstPassword};
  try {
    for (int i = 0; i < archive.GetCount() && !result.cancelled; ++i) {
      const CZipFileHeader* h = archive.header(i);
      const auto destination = CMyZipArchive::extractTarget(target, h->name, true);
      if (!destination) {
        ++result.refused;
        showMessage(prompter, 0, replaceArg(pkgtext::kUnsafeName, h->name), os::Icon::Warning);
        continue;
      }
      switch (importEntry(archive, i, archivePath, *destination, password, prompter)) {
        case EntryOutcome::Extracted:
          if (!h->isDirectory()) ++result.files;
          break;
        case EntryOutcome::Cancelled: result.cancelled = true; break;
        case EntryOutcome::Skipped: break;
      }
    }
  } catch (const CZipException&) {
    result.failed = true;
    showInternalError(prompter);
  }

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
                              const std::string& password) {
  ImportResult result = importPackage(archive, target, prompter, password);
  if (result.opened && !result.failed)
    showMessage(prompter, 0, formatCount(pkgtext::kImported, result.files), os::Icon::Information);
  return result;
}

}  // namespace pkg
