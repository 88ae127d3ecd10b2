/*
 * Converts between UTF-8 and the platform's numbered code pages. Each number is looked up in a
 * fixed table of iconv names, except 936, which goes to the separate codec so its user-defined
 * areas round-trip. decode and encode are strict and report the offset of the first fault. The 936
 * helpers below use the lenient codec to convert text and to measure or cut it by its 936 byte
 * length.
 */
#include "os/codepage.h"

#include <optional>

#include "os/cp936_codec.h"
#include "os/iconv_converter.h"

namespace os {

namespace {

struct CodePageName {
  int codePage;
  const char* iconvName;
};

// The platform's code page numbers and glibc's names for them. 950 is glibc's BIG5 and 949
// its UHC; 1200 carries no byte-order mark, as the platform's code page 1200 never does.
constexpr CodePageName kCodePages[] = {
    {437, "CP437"},   {850, "CP850"},   {852, "CP852"},   {855, "CP855"},   {857, "CP857"},
    {860, "CP860"},   {861, "CP861"},   {863, "CP863"},   {864, "CP864"},   {865, "CP865"},
    {866, "CP866"},   {869, "CP869"},   {874, "CP874"},   {932, "CP932"},   {936, "CP936"},
    {949, "CP949"},   {950, "CP950"},   {1200, "UTF-16LE"}, {1250, "CP1250"}, {1251, "CP1251"},
    {1252, "CP1252"}, {1253, "CP1253"}, {1254, "CP1254"}, {1255, "CP1255"}, {1256, "CP1256"},
    {1257, "CP1257"}, {1258, "CP1258"}, {1361, "JOHAB"},  {65001, "UTF-8"},
};

constexpr int kCp936 = 936;
constexpr char kUtf8[] = "UTF-8";

const char* iconvName(int codePage) {
  for (const auto& entry : kCodePages) {
    if (entry.codePage == codePage) return entry.iconvName;
  }
  return nullptr;
}

// Also returned when iconv cannot open a listed name, so callers see one status for both cases.
CodePageResult unknownCodePage() { return CodePageResult{{}, CodePageStatus::UnknownCodePage, 0}; }

CodePageResult convertStrict(std::string_view in, const char* to, const char* from) {
  auto converter = detail::IconvConverter::open(to, from);
  if (!converter) return unknownCodePage();
  CodePageResult result;
  const auto step = converter->convert(in, result.text);
  if (!step.complete) {
    result.status = CodePageStatus::Unconvertible;
    // The offset is the number of input bytes iconv consumed, and text keeps what was converted up
    // to there.
    result.errorOffset = step.consumed;
  }
  return result;
}

}  // namespace

// Both directions must open, since decode and encode each need one of them.
bool isValidCodePage(int codePage) {
  const char* name = iconvName(codePage);
  return name != nullptr && detail::IconvConverter::open(kUtf8, name) &&
         detail::IconvConverter::open(name, kUtf8);
}

CodePageResult decode(std::string_view bytes, int codePage) {
  // Strict even for 936: the codec runs with lenient off.
  if (codePage == kCp936) return detail::decodeCp936(bytes, false);
  const char* name = iconvName(codePage);
  return name ? convertStrict(bytes, kUtf8, name) : unknownCodePage();
}

CodePageResult encode(std::string_view utf8, int codePage) {
  if (codePage == kCp936) return detail::encodeCp936(utf8, false);
  const char* name = iconvName(codePage);
  return name ? convertStrict(utf8, name, kUtf8) : unknownCodePage();
}

std::string fromCp936(std::string_view bytes) {
  return detail::decodeCp936(bytes, true).text;
}

std::string toCp936(std::string_view utf8) {
  return detail::encodeCp936(utf8, true).text;
}

// Runs a full lenient encode, so each character missing from 936 counts 1 byte, for its '?'.
std::size_t cp936Length(std::string_view utf8) { return toCp936(utf8).size(); }

std::string cutToCp936Bytes(std::string_view utf8, std::size_t maxBytes) {
  return std::string(utf8.substr(0, detail::cp936FittingPrefix(utf8, maxBytes)));
}

std::string_view cutCp936Bytes(std::string_view bytes, std::size_t maxBytes) {
  if (bytes.size() <= maxBytes) return bytes;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t unit =
        pos + 1 < bytes.size() && detail::isCp936Pair(bytes[pos], bytes[pos + 1]) ? 2 : 1;
    if (pos + unit > maxBytes) break;
    pos += unit;
  }
  return bytes.substr(0, pos);
}

}  // namespace os
