#pragma once
// Listing a folder inside a package as the item list lists a plain folder: one DrawingItem
// per matching entry, its drawing details read straight from the entry's bytes in memory.
//
// Encrypted entries take their password from `entryPasswords` (entry name to password) when
// it has one, else from the shared package password, asking for it when that does not
// open the entry; a cancelled prompt ends the listing. A damaged entry asks whether to go
// on (61386). Questions go through the process-wide prompter: main thread only.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing_item.h"
#include "os/prompter.h"
#include "packages/my_zip_archive.h"

namespace pkg {

// Why a listing stopped before its end: the entry it stopped at and the cause.
struct ListingStop {
  enum class Cause { None, NoPassword, WrongPassword, Damaged };
  Cause cause = Cause::None;
  std::string entry;
};

// Entries larger than this are listed with their entry-derived values only.
constexpr std::size_t kMaxProbedEntry = 256u << 20;

// Appends the entries of `folder` ("" for the top level, "\" separated) whose names match
// `pattern` (wildcards, ASCII case ignored; ";" separates alternatives), numbered after the
// records in `items`, and answers how many were added. Passwords and the question about a damaged entry are asked
// through `prompter`. When the listing stops early (a cancelled password, a damaged entry not
// gone past) and `stop` is given, it says where and why.
std::size_t listPackageFolder(os::Prompter& prompter, CMyZipArchive& archive, std::string_view folder,
                              std::vector<dwg::DrawingItem>& items,
                              std::string_view pattern = "*.dwg",
                              const std::map<std::string, std::string>* entryPasswords = nullptr,
                              ListingStop* stop = nullptr);

}  // namespace pkg
