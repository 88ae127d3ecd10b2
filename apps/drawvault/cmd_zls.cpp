// drawvault zls ARCHIVE [FOLDER] [--password P]: a folder inside a package, listed as the
// library lists a folder: sub-folders, then each entry with its drawing version and block name.
#include <cerrno>
#include <cstring>
#include <iomanip>
#include <iostream>

#include "drawing/dwg_version.h"
#include "packages/my_zip_archive.h"
#include "packages/package_failure.h"
#include "packages/package_listing.h"
#include "packages/package_password.h"
#include "packages/package_services.h"
#include "resources/string_ids.h"
#include "subcommand.h"

namespace {

// "--password" stores its value in the shared slot pkg::sharedPassword() rather than passing it
// down. Any other argument starting with "--" is a usage error. One or two positionals (archive,
// then an optional folder) are accepted.
int run(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--password" && i + 1 < args.size()) pkg::sharedPassword() = args[++i];
    else if (args[i].rfind("--", 0) == 0) return dvtool::usageError("zls", "unknown option " + args[i]);
    else positional.push_back(args[i]);
  }
  if (positional.empty() || positional.size() > 2) return dvtool::usageError("zls", "an archive is needed");
  std::string folder = positional.size() == 2 ? positional[1] : std::string();
  // Forward slashes become backslashes, the separator the patterns below are built with. For
  // example, "parts/bolts" gives the pattern "parts\bolts\*.*". An empty folder lists the
  // archive's top level with "*.*".
  for (char& c : folder)
    if (c == '/') c = '\\';
  CMyZipArchive archive;
  try {
    if (!archive.Open(positional[0], CMyZipArchive::zipOpenReadOnly)) {
      std::cerr << "drawvault zls: " << pkg::messageText(strid::kZipReadFailed, {positional[0], std::strerror(errno)})
                << "\n";
      return 1;
    }
    std::vector<std::string> folders;
    std::string pattern = folder.empty() ? "*.*" : folder + "\\*.*";
    pkg::listTopLevelNames(archive, folders, pattern, pkg::kListFolders);
    // Sub-folders are printed first, each ending in a backslash, before the entries of the folder.
    for (const auto& f : folders) std::cout << f << "\\\n";
    std::vector<dwg::DrawingItem> items;
    pkg::ListingStop stop;
    // The listing can stop early with stop.cause and stop.entry set. Whatever was gathered before
    // the stop is still printed, and the cause then decides the exit code.
    pkg::listPackageFolder(os::prompter(), archive, folder, items, "*", nullptr, &stop);
    for (const auto& item : items) {
      // The columns are: name left-aligned in 32, size right-aligned in 10, release name
      // left-aligned in 7, then the block name. A version of 0 prints "-".
      std::cout << std::left << std::setw(32) << item.fileName << std::right << std::setw(10) << item.fileSize
                << "  " << std::left << std::setw(7) << (item.version ? std::string(dwg::releaseName(item.version)) : "-")
                << "  " << item.blockName << "\n";
    }
    // The archive is closed before the stop cause is reported.
    archive.Close();
    switch (stop.cause) {
      case pkg::ListingStop::Cause::None: return 0;
      case pkg::ListingStop::Cause::NoPassword:
        std::cerr << "drawvault zls: " << pkg::messageText(strid::kZipNoPassword, {stop.entry}) << "\n";
        return 1;
      case pkg::ListingStop::Cause::WrongPassword:
        std::cerr << "drawvault zls: " << pkg::messageText(strid::kZipWrongPassword, {stop.entry}) << "\n";
        return 1;
      case pkg::ListingStop::Cause::Damaged:
        std::cerr << "drawvault zls: " << pkg::messageText(strid::kZipDamagedData, {stop.entry}) << "\n";
        return 1;
    }
  } catch (const CZipException& e) {
    // A CZipException thrown while opening, listing or closing lands here. The archive is closed
    // with Close(true), and the text comes from pkg::failureText.
    archive.Close(true);
    std::cerr << "drawvault zls: " << pkg::failureText(e, positional[0]) << "\n";
    return 1;
  }
  // Reached only if stop.cause holds a value outside the four cases of the switch.
  return 0;
}

const dvtool::Registration reg({"zls", "zls ARCHIVE [FOLDER] [--password P]",
                                "list a folder inside a ZIP package with drawing versions and block names", run});

}  // namespace
