#pragma once
// What the user is told when a package operation fails: the entry or file that failed and
// why, from the string table of the process's language (ids 61500 and up).
//
// Pure functions of their arguments and the language in use; thread-safe.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "packages/zip_error.h"

namespace pkg {

// `text` with "%1", "%2", "%3" replaced by the values in order.
std::string fillArgs(std::string_view text, std::initializer_list<std::string_view> values);

// The message for `e`, raised while working on the package `archive`. It names e.subject(),
// else `subject` (the entry being worked on), else the archive.
std::string failureText(const CZipException& e, std::string_view archive, std::string_view subject = {});

// A message with the string `id` and its arguments, for failures found outside the container.
std::string messageText(int id, std::initializer_list<std::string_view> values);

// Bytes as whole megabytes, rounded up, for the messages.
std::string megabytes(std::uint64_t bytes);

}  // namespace pkg
