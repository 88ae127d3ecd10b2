#pragma once
// What was cut or copied in the library window, waiting to be pasted: one per process,
// absent when nothing was taken.
//
// Drawings taken from the list bring their same-named slides along; a folder taken from the
// tree goes as a whole. A copy can be pasted again and again; a move is spent by its paste.

#include <filesystem>
#include <optional>
#include <vector>

namespace library {

struct TransferRecord {
  bool copy = false;    // copy, else cut (move)
  bool folder = false;  // a folder of the tree, else drawings of the list
  // The folder taken, or for drawings the folder they were listed in.
  std::filesystem::path sourceFolder;
  // The drawings taken with their slides; for a folder, the folder itself.
  std::vector<std::filesystem::path> sourcePaths;
};

// `drawings` with, after each whose name ends in ".dwg" (any case), its same-named slide
// (extension "sld") when that exists as a file.
std::vector<std::filesystem::path> withSlides(const std::vector<std::filesystem::path>& drawings);

// The record for drawings of the list taken from `folder`, or for the tree's folder `folder`.
TransferRecord takeDrawings(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& drawings,
                            bool copy);
TransferRecord takeFolder(const std::filesystem::path& folder, bool copy);

// Why a folder may not be pasted into `target`: the id of "the destination folder is the
// same as the source folder" or "... is a subfolder of the source folder" (the move's or
// the copy's text; the source's parent counts as inside, as the window always said), or 0.
int folderPasteRefusal(const TransferRecord& record, const std::filesystem::path& target);

// Whether paste may be offered for `target` (a folder that accepts pasting): there is
// something to paste, drawings are not pasted where they came from, and a folder only
// while the tree has the focus and never into itself.
bool pasteEnabled(const std::optional<TransferRecord>& record, const std::filesystem::path& target,
                  bool targetAcceptsPaste, bool treeHasFocus);

}  // namespace library
