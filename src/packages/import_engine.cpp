#include "packages/import_engine.h"

#include <algorithm>
#include <system_error>

#include "packages/my_zip_archive.h"
#include "packages/package_messages.h"
#include "packages/package_password.h"
#include "packages/package_services.h"
#include "packages/package_texts.h"
#include "library/settings_store.h"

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

}  // namespace

ImportResult importPackage(const fs::path& archivePath, const fs::path& target, const std::string& firstPassword) {
  ImportResult result;
  std::error_code ec;
  fs::create_directories(target, ec);
  CMyZipArchive archive;
  try {
    if (!archive.Open(archivePath, CMyZipArchive::zipOpenReadOnly)) {
      showInternalError();
      return result;
    }
  } catch (const CZipException&) {
    showInternalError();
    return result;
  }
  result.opened = true;
  std::string password = firstPassword;
  // Whether `password` decrypted a whole entry; until then a passing check byte alone is
  // not trusted (one wrong password in 256 passes it).
  bool proven = false;
  try {
    for (int i = 0; i < archive.GetCount() && !result.cancelled && !result.failed; ++i) {
      const CZipFileHeader* h = archive.header(i);
      const auto destination = CMyZipArchive::extractTarget(target, h->name, true);
      if (!destination) {
        ++result.refused;
        showMessage(0, replaceArg(pkgtext::kUnsafeName, h->name), os::Icon::Warning);
        continue;
      }
      for (bool done = false; !done && !result.cancelled;) {
        if (h->isEncrypted()) {
          for (;;) {
            archive.SetPassword(password);
            bool passes = false;
            if (proven) {
              // Cheap: the check byte only; extraction below verifies the CRC anyway.
              passes = archive.OpenFile(i);
              archive.CloseFile(true);
            } else {
              try {
                passes = archive.TestFile(i);
              } catch (const CZipException& e) {
                if (!looksLikeWrongPassword(e)) throw;
              }
            }
            if (passes) break;
            proven = false;
            if (!askPackagePassword(archivePath.string())) {
              result.cancelled = true;
              break;
            }
            password = sharedPassword();
          }
          if (result.cancelled) break;
        }
        const bool directory = h->isDirectory();
        if (!directory && fs::exists(fs::symlink_status(*destination, ec))) {
          const std::string question =
              replaceArg(settingsStore().loadString(pkgtext::kFileExists), h->name);
          const os::Answer answer =
              showMessage(pkgtext::kFileExists, question, os::Icon::Question, os::Buttons::YesNoCancel);
          if (answer == os::Answer::Cancel) {
            result.cancelled = true;
            break;
          }
          if (answer != os::Answer::Yes) break;  // skipped
        }
        fs::create_directories(directory ? *destination : destination->parent_path(), ec);
        bool extracted = false;
        try {
          extracted = archive.ExtractFile(i, destination->parent_path(),
                                          false, nullptr, CMyZipArchive::kDefaultBuffer);
        } catch (const CZipException& e) {
          if (h->isEncrypted() && proven && looksLikeWrongPassword(e)) {
            proven = false;  // test this entry in full, then ask
            continue;
          }
          throw;
        }
        if (!extracted) {
          if (h->isEncrypted()) {
            proven = false;
            continue;
          }
          throw CZipException(ZipError::Generic, "entry cannot be opened");
        }
        if (h->isEncrypted()) proven = true;
        if (!directory) ++result.files;
        done = true;
      }
    }
  } catch (const CZipException&) {
    result.failed = true;
    showInternalError();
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

ImportResult runImportCommand(const fs::path& archive, const fs::path& target, const std::string& password) {
  ImportResult result = importPackage(archive, target, password);
  if (result.opened && !result.failed)
    showMessage(0, formatCount(pkgtext::kImported, result.files), os::Icon::Information);
  return result;
}

}  // namespace pkg
