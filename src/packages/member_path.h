#pragma once
// Package member paths: "ARCHIVE>ENTRY" or "ARCHIVE>ENTRY|PASSWORD", naming one entry inside
// a package. Pure; thread-safe.

#include <optional>
#include <string>
#include <string_view>

struct PackageMemberPath {
  std::string archive;   // text before the first ">"
  std::string entry;     // between that ">" and the last "|" (or the rest)
  std::string password;  // after the last "|"; empty when there is none
  friend bool operator==(const PackageMemberPath&, const PackageMemberPath&) = default;
};

// nullopt for a text without ">" (an ordinary file path).
std::optional<PackageMemberPath> parseMemberPath(std::string_view text);
bool isMemberPath(std::string_view text);
// The text form; the "|" part only with a password.
std::string buildMemberPath(std::string_view archive, std::string_view entry,
                            std::string_view password = {});
