// libFuzzer target for the ZIP container: the input is an archive's bytes. Opens it, then
// tests, reads into memory and extracts every entry (with and without a password). Besides
// not crashing, nothing may appear outside the extraction folder and a failed extraction
// must leave no file behind.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "os/module_path.h"
#include "os/scripted_prompter.h"
#include "packages/import_engine.h"
#include "packages/my_zip_archive.h"
#include "packages/package_services.h"

namespace fs = std::filesystem;

namespace {

const fs::path& workFolder() {
  static const fs::path path = [] {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : os::tempDirectory();
    std::string pattern = (base / "zip_fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    static const std::string folder = pattern;
    atexit([] {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    });
    return fs::path(folder);
  }();
  return path;
}

void check(bool condition) {
  if (!condition) __builtin_trap();
}

std::size_t countFiles(const fs::path& folder) {
  std::size_t n = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path archivePath = workFolder() / "in.zip";
  const fs::path out = workFolder() / "out";
  {
    std::ofstream file(archivePath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::error_code ec;
  fs::remove_all(out, ec);
  fs::create_directories(out, ec);

  CMyZipArchive archive;
  try {
    if (!archive.Open(archivePath, CMyZipArchive::zipOpenReadOnly)) return 0;
  } catch (const CZipException&) {
    check(archive.IsClosed());
    return 0;
  }
  (void)archive.GetGlobalComment();
  for (int i = 0; i < archive.GetCount(); ++i) {
    CZipFileHeader h;
    check(archive.GetFileInfo(h, i));
    for (const char* password : {"", "pw"}) {
      archive.SetPassword(password);
      try {
        (void)archive.TestFile(i);
      } catch (const CZipException&) {
      }
      char head[256];
      (void)pkg::readMemberIntoMemory(archive, i, head, sizeof head, password);
      (void)pkg::readMember(archive, i, password, 1u << 20);
      archive.SetPassword(password);
      const std::size_t before = countFiles(out);
      bool extracted = false;
      try {
        extracted = archive.ExtractFile(i, out, i % 2 == 1);
      } catch (const CZipException&) {
        archive.CloseFile(true);
      }
      // A failed extraction of a file leaves nothing behind (folders may have been made).
      if (!extracted && !h.isDirectory() && i % 2 == 0) check(countFiles(out) == before);
    }
  }
  // The layers on their own, as the import's workers read them.
  for (int i = 0; i < archive.GetCount(); ++i) {
    try {
      OpenedEntry opened = archive.OpenStream(i, "pw");
      char buffer[4096];
      std::uint64_t total = 0;
      if (opened.stream)
        for (std::size_t n; (n = opened.stream->read(buffer, sizeof buffer)) > 0;) total += n;
      if (opened.stream) check(total == archive.header(i)->uncompressedSize);
    } catch (const CZipException&) {
    }
  }
  archive.Close();
  // The whole import, on two threads: it answers its questions from an empty script.
  {
    os::ScriptedPrompter prompter;
    (void)pkg::importPackage(archivePath, out / "import", prompter, "pw", 2);
  }
  // Nothing escaped the extraction folder.
  check(countFiles(workFolder()) == countFiles(out) + 2);
  return 0;
}
