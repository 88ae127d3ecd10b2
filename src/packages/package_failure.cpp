/*
 * Builds the texts shown for failures: fillArgs fills numbered placeholders, messageText fills a
 * string-table text by id, and failureText maps each ZipError code to its string id and arguments.
 * Most codes name the chosen subject, while BadArchive and ReadError name the archive.
 */
#include "packages/package_failure.h"

#include <vector>

#include "resources/language.h"
#include "resources/string_ids.h"

namespace pkg {

std::string fillArgs(std::string_view text, std::initializer_list<std::string_view> values) {
  const std::vector<std::string_view> args(values);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only %1 to %9 are placeholders, and a number beyond the values given stays in the text: "%3
    // of %1" with the values "x" and "y" gives "%3 of x".
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const auto n = static_cast<std::size_t>(text[i + 1] - '1');
      if (n < args.size()) {
        out += args[n];
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string messageText(int id, std::initializer_list<std::string_view> values) {
  return fillArgs(res::loadString(id), values);
}

// Adding 2^20 - 1 before the shift rounds up: 1 byte gives "1", 1048577 bytes give "2" and 0 gives
// "0".
std::string megabytes(std::uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20); }

std::string failureText(const CZipException& e, std::string_view archive, std::string_view subject) {
  const std::string_view who = !e.subject().empty() ? std::string_view(e.subject())
                               : !subject.empty()    ? subject
                                                     : archive;
  switch (e.code()) {
    case ZipError::BadArchive: return messageText(strid::kZipNotAPackage, {archive});
    case ZipError::Overlap: return messageText(strid::kZipOverlap, {who});
    case ZipError::OutsidePlace: return messageText(strid::kZipOutsidePlace, {who});
    case ZipError::AesEncryption: return messageText(strid::kZipAes, {who});
    case ZipError::UnsupportedMethod: {
      // The container puts the method's number last in its text.
      const std::string_view what = e.what();
      // The text after the last space is taken, so "unsupported method 12" gives "12"; a text
      // without a space is used whole.
      const auto space = what.rfind(' ');
      return messageText(strid::kZipMethod, {who, space == std::string_view::npos ? what : what.substr(space + 1)});
    }
    case ZipError::BadCrc: return messageText(strid::kZipCrc, {who});
    case ZipError::SizeMismatch: return messageText(strid::kZipSize, {who});
    case ZipError::DataError: return messageText(strid::kZipDamagedData, {who});
    case ZipError::WrongPassword: return messageText(strid::kZipWrongPassword, {who});
    case ZipError::DiskFull: return messageText(strid::kZipDiskFull, {who});
    case ZipError::AccessDenied: return messageText(strid::kZipAccessDenied, {who});
    case ZipError::NameClash: return messageText(strid::kZipNameClash, {who});
    case ZipError::LinkInPath: return messageText(strid::kZipLinkInPath, {who});
    case ZipError::UnsafeName: return messageText(strid::kZipUnsafeName, {who});
    case ZipError::EntryTooLarge: return messageText(strid::kZipEntryTooLarge, {who});
    // Write failures also carry the exception text as a second argument.
    case ZipError::WriteError: return messageText(strid::kZipWriteFailed, {who, e.what()});
    case ZipError::ReadError: return messageText(strid::kZipReadFailed, {archive, e.what()});
    // Unlisted codes fall back to a general message carrying the exception text.
    default: return messageText(strid::kZipOtherFailure, {who, e.what()});
  }
}

}  // namespace pkg
