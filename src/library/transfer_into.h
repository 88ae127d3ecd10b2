#pragma once
// Copying or moving drawings and folders into a library folder: what a paste and a drop do.
//
// Each source goes into the folder under its own name. Where that name is taken the user is
// asked first, for every clash before anything is touched: "overwrite the file?" (61361) or
// "overwrite the folder?" (61415), Yes, No (skip it) or Cancel (nothing happens at all). A
// drawing that is overwritten is kept as NAME.bak (an older .bak goes); another file is put
// aside until its replacement is complete; a folder is merged into, the same rules applying
// to what it holds. Then the whole transfer runs with one progress, and whatever fails, no
// file is lost or left half-written: what was put aside comes back for what did not arrive.

#include <filesystem>
#include <optional>
#include <vector>

#include "os/file_transfer.h"
#include "os/prompter.h"

namespace library {

struct TransferIntoResult {
  // The sources that arrived, and where (a merged folder counts once, by its own name).
  std::vector<os::TransferItem> arrived;
  bool cancelled = false;  // Cancel at a question (nothing was done) or a stop during the transfer
  std::optional<os::TransferFailure> failure;
};

TransferIntoResult transferInto(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& folder,
                                os::TransferMode mode, os::Prompter& prompter,
                                const os::FileTransfer::Progress& progress = {});

}  // namespace library
