/*
 * Lists one folder of a package into DrawingItems, adding an item for each file entry directly in
 * that folder whose name matches a pattern alternative. Encrypted entries are unlocked first.
 * Entries small enough are read into memory and probed with a silent DrawingFileReader. A
 * cancelled password prompt or a No to the damaged-entry question ends the loop, and the optional
 * ListingStop records which one.
 */
#include "packages/package_listing.h"

#include <algorithm>

#include "drawing/drawing_file_reader.h"
#include "drawing/drawing_folder.h"
#include "packages/package_messages.h"
#include "packages/package_password.h"
#include "packages/package_services.h"
#include "packages/package_texts.h"
#include "packages/zip_wildcard.h"
#include "resources/language.h"
#include "resources/string_ids.h"

namespace pkg {

namespace {

std::string_view trimSeparators(std::string_view s) {
  while (!s.empty() && (s.front() == '\\' || s.front() == '/')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == '\\' || s.back() == '/')) s.remove_suffix(1);
  return s;
}

// Whether `password` opens the entry completely (the one-byte check is not enough).
bool opensWith(CMyZipArchive& archive, int index, const std::string& password) {
  // The password stays set on the archive after the test, so the last one tried is the one in
  // effect.
  archive.SetPassword(password);
  try {
    return archive.TestFile(index);
  } catch (const CZipException&) {
    return false;
  }
}

// `pattern` holds alternatives separated by ";" ("*.dwg;*.dxf").
bool matchesAny(std::string_view pattern, std::string_view name) {
  while (true) {
    const std::size_t bar = pattern.find(';');
    // substr(0, npos) is the whole rest, so the last alternative is tested before the loop ends:
    // "*.dwg;*.dxf" against "a.dxf" fails the first, drops "*.dwg;" and matches the second.
    if (wildcardMatch(pattern.substr(0, bar), name)) return true;
    if (bar == std::string_view::npos) return false;
    pattern.remove_prefix(bar + 1);
  }
}

}  // namespace

std::size_t listPackageFolder(os::Prompter& prompter, CMyZipArchive& archive, std::string_view folder,
                              std::vector<dwg::DrawingItem>& items,
                              std::string_view pattern,
                              const std::map<std::string, std::string>* entryPasswords,
                              ListingStop* stop) {
  auto stopAt = [&](ListingStop::Cause cause, const std::string& entry) {
    if (stop) *stop = ListingStop{cause, entry};
  };
  const std::string_view wanted = trimSeparators(folder);
  std::size_t added = 0;
  for (int i = 0; i < archive.GetCount(); ++i) {
    const CZipFileHeader* h = archive.header(i);
    if (h->isDirectory()) continue;
    const auto cut = h->name.rfind('\\');
    const std::string_view entryFolder =
        cut == std::string::npos ? std::string_view() : std::string_view(h->name).substr(0, cut);
    const std::string_view fileName =
        cut == std::string::npos ? std::string_view(h->name) : std::string_view(h->name).substr(cut + 1);
    // Only direct children match: for the folder "A", the entry "A\B\x.dwg" has the folder "A\B"
    // and is skipped. Leading and trailing separators are ignored on both sides.
    if (!sameNameIgnoringCase(trimSeparators(entryFolder), wanted)) continue;
    if (!matchesAny(pattern, fileName)) continue;

    dwg::DrawingItem item;
    // Numbering continues after the records already in items, so appending to a list of 5 starts
    // at 6.
    item.sequence = static_cast<std::uint16_t>(items.size() + 1);
    const auto dot = fileName.rfind('.');
    // Only the last extension is cut: "Pump.v2.dwg" gives the block name "Pump.v2".
    item.setBlockName(dot == std::string_view::npos ? fileName : fileName.substr(0, dot));
    item.fileName.assign(fileName);
    item.fileSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(h->uncompressedSize, 0xFFFFFFFFu));
    item.modifiedTime = static_cast<std::int64_t>(h->modificationTime());

    std::string password;
    if (h->isEncrypted()) {
      // Without a map the iterator is only value-initialized, and the next line tests
      // entryPasswords before comparing it.
      const auto known = entryPasswords ? entryPasswords->find(h->name) : decltype(entryPasswords->end()){};
      if (entryPasswords && known != entryPasswords->end()) password = known->second;
      else password = sharedPassword();
      if (!opensWith(archive, i, password)) {
        const bool tried = !password.empty();
        if (testEntryPassword(archive, i, password, prompter) == PasswordTest::Cancelled) {
          // An empty password means none was known, so the stop is NoPassword; otherwise it is
          // WrongPassword.
          stopAt(tried ? ListingStop::Cause::WrongPassword : ListingStop::Cause::NoPassword, h->name);
          break;
        }
      }
      item.packagePassword = password;
    }
    std::optional<std::string> bytes;
    bool damaged = false;
    // Entries above kMaxProbedEntry are never read, so they keep only the values taken from the
    // header and are never reported as damaged.
    if (h->uncompressedSize <= kMaxProbedEntry) {
      bytes = readMember(archive, i, password, kMaxProbedEntry);
      damaged = !bytes;
    }
    if (bytes) {
      dwg::DrawingFileReader reader(dwg::DrawingMessages::silent());
      if (reader.openMemory(*bytes) != 0) dwg::applyDrawingDetails(reader, item);
      reader.detach();
    }
    items.push_back(std::move(item));
    // A damaged entry is appended and counted before the question, so answering No still leaves it
    // in items and in the count.
    ++added;
    if (damaged) {
      const std::string question =
          replaceArg(res::loadString(strid::kDamagedContinue), h->name);
      if (showMessage(prompter, strid::kDamagedContinue, question, os::Icon::Question, os::Buttons::YesNo) !=
          os::Answer::Yes) {
        stopAt(ListingStop::Cause::Damaged, h->name);
        break;
      }
    }
  }
  return added;
}

}  // namespace pkg
