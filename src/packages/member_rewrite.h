#pragma once
// Rewriting the block record of one drawing stored inside a package, so that renaming a
// block in a package folder changes the entry and nothing else.
//
// The entry is read (decrypted with `password` when it is encrypted), its block name set in
// the header-data entry of the drawing's preview directory, and the entry stored again with
// the same method, name, extra field, time and encryption. Every other entry's bytes, the
// global comment and the order are kept as they were; only offsets in the central directory
// and its end record move by the change in size. The archive is replaced atomically.
// Archives with ZIP64 records or several disks are refused. Thread-safe for distinct
// archives; shows no message.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace pkg {

enum class MemberRewriteStatus {
  Rewritten,
  NotFound,       // no such entry, or the archive could not be opened
  WrongPassword,  // the entry could not be read with the password given
  NotADrawing,    // the entry has no header-data entry, or the name does not fit the record
  Damaged,        // the archive's records do not agree with its bytes
  Unsupported,    // ZIP64, spanning, or a method other than stored or deflated
  WriteFailed,
};

// Entries larger than this are not rewritten (Unsupported).
constexpr std::size_t kMaxRewrittenEntry = 256u << 20;

MemberRewriteStatus rewriteMemberBlockName(const std::filesystem::path& archive, std::string_view entryName,
                                           std::string_view blockName, std::string_view password);

// The byte-level step, for tests and for callers that hold the archive in memory: answers
// the new archive in `out`, with entry bytes `plain` (uncompressed) replacing the entry whose
// local header starts at `localOffset`.
MemberRewriteStatus replaceEntryData(std::string_view archiveBytes, std::uint32_t localOffset, std::string_view plain,
                                     std::string_view password, std::string& out);

}  // namespace pkg
