/*
 * Converts between a package member path and its parts. The archive is the text before the first
 * ">", the entry follows it, and a password is whatever comes after the last "|".
 */
#include "packages/member_path.h"

std::optional<PackageMemberPath> parseMemberPath(std::string_view text) {
  const auto gt = text.find('>');
  if (gt == std::string_view::npos) return std::nullopt;
  PackageMemberPath m;
  m.archive.assign(text.substr(0, gt));
  const std::string_view rest = text.substr(gt + 1);
  // "a.zip>d|x|pw" gives entry "d|x" and password "pw".
  const auto bar = rest.rfind('|');
  if (bar == std::string_view::npos) {
    m.entry.assign(rest);
  } else {
    m.entry.assign(rest.substr(0, bar));
    m.password.assign(rest.substr(bar + 1));
  }
  return m;
}

bool isMemberPath(std::string_view text) { return text.find('>') != std::string_view::npos; }

std::string buildMemberPath(std::string_view archive, std::string_view entry, std::string_view password) {
  std::string out(archive);
  out += '>';
  out += entry;
  if (!password.empty()) {
    out += '|';
    out += password;
  }
  return out;
}
