#pragma once
// The small services through which other parts reach packages: the is-package test, entry
// lookup, top-level names, reading one member into memory, extracting one member to the
// temporary folder, deleting one member, and testing an entry's password with the shared
// package password and its prompt.
//
// Each opens, uses and closes its own archive unless it is given one. Functions that may ask
// the user run on the main thread; the others are thread-safe on separate archives.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/prompter.h"
#include "packages/member_path.h"
#include "packages/my_zip_archive.h"
#include "packages/temp_block_folder.h"

namespace pkg {

// The file exists and starts with the local-header signature.
bool isPackage(const std::filesystem::path& path);

// First entry whose name equals `name` (leading and trailing "\" ignored, ASCII case
// ignored), or -1.
int findEntryByName(const CMyZipArchive& archive, std::string_view name);

enum ListMode { kListFolders = 1, kListFiles = 2 };
// The first components of the entries under the folder part of `pattern` (as in
// "Pumps\*.dwg"): folders (directory entries and deeper entries) with kListFolders, plain
// files directly in that folder with kListFiles; filtered by the extension of the name part
// unless it is "*.*"; duplicates (ASCII case ignored) dropped; directory order. Appends to
// `out`.
void listTopLevelNames(const CMyZipArchive& archive, std::vector<std::string>& out,
                       std::string_view pattern, int mode);

// Reads entry `index` with `password`: up to `length` bytes into `buffer`, the rest read and
// dropped so the CRC is checked. Answers the entry's size as read in all, 0 when it cannot
// be opened (a wrong password); on a container or file error the count read so far.
std::size_t readMemberIntoMemory(CMyZipArchive& archive, int index, char* buffer,
                                 std::size_t length, std::string_view password);
// The whole entry, for callers that want it all (previews, image export); nullopt when it
// cannot be opened or read, or is larger than `maxBytes`.
std::optional<std::string> readMember(CMyZipArchive& archive, int index, std::string_view password,
                                      std::size_t maxBytes);

// Extracts the member into `folder` without its folder part and answers the file's path
// (which `folder` deletes when released). nullopt when the member is missing or its password
// is wrong (silently), or on a container error (reported with the internal-error message
// through `prompter`).
std::optional<std::filesystem::path> extractMemberToTemp(std::string_view memberPath,
                                                         TempBlockFolder& folder, os::Prompter& prompter);

// Deletes the member; true when it was found and deleted.
bool deleteMember(std::string_view memberPath);

enum class PasswordTest { Passed = 1, Cancelled = 2 };
// Tests entry `index` with `password`; while the test fails asks for the shared package
// password through `prompter` and tries that. Cancelled when the user cancels the prompt.
PasswordTest testEntryPassword(CMyZipArchive& archive, int index, std::string& password,
                               os::Prompter& prompter);

// ASCII case-insensitive comparison of names (the platform's for code-page text).
bool sameNameIgnoringCase(std::string_view a, std::string_view b);
int compareNamesIgnoringCase(std::string_view a, std::string_view b);

}  // namespace pkg
