// drawvault setname FILE NAME [--keep-times]: writes the block name into the drawing's
// block record, every other field kept.
#include <iostream>

#include "drawing/drawing_folder.h"
#include "os/codepage.h"
#include "subcommand.h"

namespace {

// Arguments may come in any order: "--keep-times" anywhere sets the flag, and every other argument
// is positional. Exactly two positionals (file, then name) are accepted. The exit code is 0 when
// the record was written, 1 when the work failed and 2 when usageError reports bad usage.
int run(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  bool keepTimes = false;
  for (const std::string& a : args) {
    if (a == "--keep-times") {
      keepTimes = true;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return dvtool::usageError("setname", "a file and a name are needed");
  const std::string& file = positional[0];
  const std::string& name = positional[1];
  if (name.empty()) return dvtool::usageError("setname", "the name is empty");
  // The length is measured with os::cp936Length, not by the argument's own bytes. A name over the
  // limit is not refused: only a note goes to standard error, and the full name is still passed
  // on.
  if (os::cp936Length(name) > dwg::DrawingItem::kMaxBlockNameBytes)
    std::cerr << "drawvault setname: note: lists show only the first " << dwg::DrawingItem::kMaxBlockNameBytes << " bytes\n";
  // Each HeaderWriteStatus maps to its own message on standard error.
  switch (dwg::renameBlock(file, name, keepTimes)) {
    case dwg::HeaderWriteStatus::Written: return 0;
    case dwg::HeaderWriteStatus::NoEntry:
      std::cerr << "drawvault setname: " << file << ": the drawing has no block record entry\n";
      return 1;
    case dwg::HeaderWriteStatus::NotSupported:
      std::cerr << "drawvault setname: " << file
                << ": not a drawing of R14 to R2004, or the record would exceed 80 bytes\n";
      return 1;
    case dwg::HeaderWriteStatus::Failed:
      std::cerr << "drawvault setname: " << file << ": cannot be written\n";
      return 1;
  }
  // Reached only if renameBlock returns a value outside the four cases above.
  return 1;
}

const dvtool::Registration reg({"setname", "setname FILE NAME [--keep-times]",
                                "write the block name into a drawing's block record", run});

}  // namespace
