/*
 * Gives other code single-call access to packages: ASCII case folding for entry names, a signature
 * check on a file's first bytes, a listing of first path components, reading one entry into
 * memory, and extracting or deleting one member. It also runs a password-test loop. Functions
 * given a member path parse it into archive, entry and password and open their own CMyZipArchive;
 * the others use an archive the caller opened. Each sets the password through SetPassword before
 * opening or testing an entry.
 */
#include "packages/package_services.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "packages/package_messages.h"
#include "packages/package_password.h"
#include "packages/package_texts.h"

namespace pkg {

namespace {

// Only A to Z are folded; bytes outside ASCII, such as multibyte code-page text, compare as they
// are.
char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && sameNameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && sameNameIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  return compareNamesIgnoringCase(a, b) == 0;
}

// Folded bytes compare as unsigned, so bytes at or above 0x80 sort after ASCII; when one name is a
// prefix of the other the shorter sorts first: "abc" against "ABCD" gives -1.
int compareNamesIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(fold(a[i]));
    const auto y = static_cast<unsigned char>(fold(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool isPackage(const std::filesystem::path& path) {
  // O_NONBLOCK keeps the open from hanging on a FIFO; a path that cannot be opened is not a
  // package.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  unsigned char head[4] = {};
  // A file shorter than four bytes gives n below 4 and fails the test.
  const ssize_t n = ::pread(fd, head, sizeof head, 0);
  ::close(fd);
  return n == 4 && head[0] == 0x50 && head[1] == 0x4b && head[2] == 0x03 && head[3] == 0x04;
}

int findEntryByName(const CMyZipArchive& archive, std::string_view name) { return archive.FindFile(name); }

void listTopLevelNames(const CMyZipArchive& archive, std::vector<std::string>& out,
                       std::string_view pattern, int mode) {
  // The pattern splits at its last backslash: "Pumps\*.dwg" gives folder "Pumps" and, once the
  // leading stars go, name part ".dwg"; "*.*" leaves ".*", which accepts any name.
  const auto cut = pattern.rfind('\\');
  std::string_view folder = cut == std::string_view::npos ? std::string_view() : pattern.substr(0, cut);
  std::string_view namePart = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
  while (!folder.empty() && folder.front() == '\\') folder.remove_prefix(1);
  while (!namePart.empty() && namePart.front() == '*') namePart.remove_prefix(1);
  const bool anyExtension = namePart.empty() || namePart == ".*";
  // Duplicates are looked for only among names this call appends, not among what `out` already
  // held.
  const std::size_t first = out.size();
  for (int i = 0; i < archive.GetCount(); ++i) {
    const CZipFileHeader* h = archive.header(i);
    std::string_view rest = h->name;
    while (!rest.empty() && rest.front() == '\\') rest.remove_prefix(1);
    if (!folder.empty()) {
      // The character after the folder prefix must be a backslash, so folder "Pumps" does not take
      // "Pumps2\a.dwg".
      if (!startsWithIgnoringCase(rest, folder) || rest.size() <= folder.size() || rest[folder.size()] != '\\')
        continue;
      rest.remove_prefix(folder.size() + 1);
    }
    while (!rest.empty() && rest.front() == '\\') rest.remove_prefix(1);
    if (rest.empty()) continue;
    const auto sep = rest.find('\\');
    // An entry deeper than the first component counts as a folder even without its own directory
    // entry: "Pumps\Sub\x.dwg" under folder "Pumps" yields "Sub". The extension filter below
    // applies to folder names too.
    const bool isFolder = sep != std::string_view::npos || h->isDirectory();
    const std::string_view component = rest.substr(0, sep);
    if (isFolder ? !(mode & kListFolders) : !(mode & kListFiles)) continue;
    if (!anyExtension && !endsWithIgnoringCase(component, namePart)) continue;
    const bool duplicate = std::any_of(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                                       [&](const std::string& s) { return sameNameIgnoringCase(s, component); });
    if (!duplicate) out.emplace_back(component);
  }
}

std::size_t readMemberIntoMemory(CMyZipArchive& archive, int index, char* buffer, std::size_t length,
                                 std::string_view password) {
  // A password the archive rejects, or an entry that cannot be opened, answers 0.
  if (!archive.SetPassword(password)) return 0;
  std::size_t total = 0;
  try {
    if (!archive.OpenFile(index)) return 0;
    while (total < length) {
      const std::size_t n = archive.ReadFile(buffer + total, length - total);
      if (n == 0) break;
      total += n;
    }
    // The rest is read and dropped so that closing checks the CRC of the whole entry.
    char rest[4096];
    // The dropped bytes are counted too, so the answer can exceed `length`: a 5000-byte entry read
    // with length 100 fills 100 bytes and answers 5000.
    for (std::size_t n; (n = archive.ReadFile(rest, sizeof rest)) > 0;) total += n;
    archive.CloseFile();
  } catch (const CZipException&) {
    // After an error the entry is dropped, and the bytes counted so far are still answered.
    archive.CloseFile(true);
  }
  return total;
}

std::optional<std::string> readMember(CMyZipArchive& archive, int index, std::string_view password,
                                      std::size_t maxBytes) {
  const CZipFileHeader* h = archive.header(index);
  // The declared size is checked before anything is allocated, so an entry declared larger than
  // maxBytes allocates nothing.
  if (!h || h->uncompressedSize > maxBytes || !archive.SetPassword(password)) return std::nullopt;
  // The declared size was bounded by maxBytes; reading stops with an error beyond it.
  std::string data(h->uncompressedSize, '\0');
  try {
    if (!archive.OpenFile(index)) return std::nullopt;
    std::size_t total = 0;
    for (std::size_t n; total < data.size() && (n = archive.ReadFile(data.data() + total, data.size() - total)) > 0;)
      total += n;
    char probe[1];
    // Reading on until ReadFile answers 0 drives the stream to its end, where the entry is
    // checked.
    while (archive.ReadFile(probe, 1) > 0) {
    }
    archive.CloseFile();
    // Fewer bytes than declared also count as failure.
    if (total != data.size()) return std::nullopt;
  } catch (const CZipException&) {
    archive.CloseFile(true);
    return std::nullopt;
  }
  return data;
}

std::optional<std::filesystem::path> extractMemberToTemp(std::string_view memberPath, TempBlockFolder& folder,
                                                         os::Prompter& prompter) {
  const auto member = parseMemberPath(memberPath);
  if (!member) return std::nullopt;
  CMyZipArchive archive;
  try {
    if (!archive.Open(member->archive, CMyZipArchive::zipOpenReadOnly)) return std::nullopt;
    const int index = archive.FindFile(member->entry);
    if (index < 0) return std::nullopt;
    // An empty password in the member path leaves the archive's password unchanged.
    if (!member->password.empty()) archive.SetPassword(member->password);
    const auto target = folder.ensure();
    // A missing or refused temporary folder and an unsafe entry name are raised as CZipException,
    // so they take the same report path as container errors.
    if (!target) throw CZipException(ZipError::WriteError, "no temporary folder");
    // With fullPath false only the name's last component is kept, so the file lands directly in
    // the folder.
    const auto file = CMyZipArchive::extractTarget(*target, archive.header(index)->name, false);
    if (!file) throw CZipException(ZipError::UnsafeName, "unsafe entry name");
    if (!archive.ExtractFile(index, *target)) return std::nullopt;
    // The file is tracked only after extraction succeeds, so the folder deletes it on release.
    folder.track(*file);
    archive.Close();
    return file;
  } catch (const CZipException&) {
    archive.Close(true);
    showInternalErrorAt(prompter, __LINE__, pkgtext::kArchiveSourceName);
    return std::nullopt;
  }
}

bool deleteMember(std::string_view memberPath) {
  const auto member = parseMemberPath(memberPath);
  if (!member) return false;
  CMyZipArchive archive;
  try {
    // Opened for update; the deletion reaches the file only through Close, whose result is the
    // answer.
    if (!archive.Open(member->archive, CMyZipArchive::zipOpen)) return false;
    archive.SetPassword(member->password);
    const int index = archive.FindFile(member->entry);
    if (index < 0) return false;
    if (!archive.DeleteFile(index)) return false;
    return archive.Close();
  } catch (const CZipException&) {
    archive.Close(true);
    return false;
  }
}

PasswordTest testEntryPassword(CMyZipArchive& archive, int index, std::string& password,
                               os::Prompter& prompter) {
  // Each round sets `password` and tests the whole entry. A failed open answers false and
  // damaged-looking data throw, and both lead to the prompt. After OK the shared password is
  // copied into `password`, so the caller ends with the one that passed.
  for (;;) {
    archive.SetPassword(password);
    bool passed = false;
    try {
      passed = archive.TestFile(index);
    } catch (const CZipException&) {
      // A wrong password that passes the one-byte check shows up as damaged data.
      passed = false;
    }
    if (passed) return PasswordTest::Passed;
    if (!askPackagePassword(prompter, archive.GetArchivePath().string())) return PasswordTest::Cancelled;
    password = sharedPassword();
  }
}

}  // namespace pkg
