#pragma once
// ItemStore: where the drawings of the folder shown in the item list live, and the list's
// operations on them — a folder of the file system, or a folder inside a ZIP package
// ("ARCHIVE>FOLDER\"). The item list asks the store instead of telling the two apart.
//
// A store is opened for one folder and owned by whoever shows it; it keeps no rows, only
// the folder's path. Operations take the row's DrawingItem as the listing produced it.
// Questions go through the prompter the caller hands in; package stores read and may set
// the shared package password. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing_item.h"
#include "os/prompter.h"

class TempBlockFolder;

namespace library {

// What a listing takes from the settings.
struct ListSettings {
  int fileFilter = 1;            // General/FileFilter: 0 every file, otherwise drawings only
  std::uint32_t optionBits = 0;  // General/Options (settings::option::kShowHidden)
};

// A drawing as the host can read it.
struct HostFile {
  std::string path;
  // A copy extracted for the host; the caller deletes it when it does not hand it over.
  bool extracted = false;
};

class ItemStore {
 public:
  virtual ~ItemStore() = default;

  // True for a folder inside a package: its entries have no summary tip and the properties
  // dialog shows them as package members.
  virtual bool isPackage() const = 0;

  // The folder's rows, numbered from 1. A folder or package that cannot be read answers no
  // rows; a damaged package answers what was listed before the damage.
  virtual std::vector<dwg::DrawingItem> list(const ListSettings& settings, os::Prompter& prompter) const = 0;

  // The folder joined with a row's file name ("ARCHIVE>FOLDER\ENTRY" inside a package).
  virtual std::string pathOf(std::string_view fileName) const = 0;

  // Writes `name` (UTF-8, already checked) as the block name in the drawing's record; true
  // when the drawing holds the new name or has no record to hold one.
  virtual bool renameBlock(const dwg::DrawingItem& item, std::string_view name) = 0;
  // Deletes the drawing; true when it is gone.
  virtual bool remove(const dwg::DrawingItem& item) = 0;
  // Keeps only the block name in the drawing's record.
  virtual void clearSummary(const dwg::DrawingItem& item) = 0;

  // The drawing as a plain file for the host: the file itself, or the package member
  // extracted into `folder` (which deletes it when released). nullopt when the member could
  // not be extracted; a container error has been reported through `prompter`.
  virtual std::optional<HostFile> fileForHost(const dwg::DrawingItem& item, TempBlockFolder& folder,
                                              os::Prompter& prompter) = 0;
};

// The store for a display path: a package store for "ARCHIVE>FOLDER\", else a folder store.
std::unique_ptr<ItemStore> openItemStore(const std::string& path);

}  // namespace library
