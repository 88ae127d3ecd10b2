// A new library block from objects of the current drawing. The drawing is changed on the way
// (everything but the selection erased, so that the zoom to the extents shows only what is
// written, and the written objects taken out by WBLOCK); one undo group around the work and
// an UNDO BACK at the end take all of it back.

#include "blockops/make_new_block.h"

#include <filesystem>
#include <system_error>

#include "blockops/selection_set.h"
#include "blockops/undo_group.h"
#include "bridge/request_state.h"
#include "bridge/sysvar_guards.h"
#include "cad/ads.h"
#include "resources/language.h"

namespace blockops {
namespace {

namespace fs = std::filesystem;

// "\n指定插入点: "
constexpr int kBasePointPrompt = 61278;

// A name beside `target` that no file has: WBLOCK writes there first, so that the target is
// only replaced by a drawing that was written completely.
fs::path scratchNameFor(const fs::path& target) {
  const fs::path folder = target.parent_path();
  const std::string base = ".~" + target.stem().string();
  std::error_code ec;
  for (int i = 0; i < 1000; ++i) {
    fs::path candidate = folder / (base + (i ? "-" + std::to_string(i) : std::string()) + ".dwg");
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
  return {};
}

// Writes the user's selection around `base` into `target`; true when the target now holds
// the new drawing.
bool writeBlock(const fs::path& target, const ads_point base, const SelectionSet& selection) {
  const fs::path scratch = scratchNameFor(target);
  if (scratch.empty()) return false;
  const std::string scratchText = scratch.string();
  const int rc = ads_command(RTSTR, ".WBLOCK", RTSTR, scratchText.c_str(), RTSTR, "", RT3DPOINT, base, RTPICKS,
                             selection.name(), RTSTR, "", RTNONE);
  std::error_code ec;
  if (rc != RTNORM || !fs::is_regular_file(scratch, ec)) {
    fs::remove(scratch, ec);
    return false;
  }
  // A rename replaces the old drawing whatever its permission bits say; the new one is
  // writable again.
  fs::rename(scratch, target, ec);
  if (ec) {
    fs::remove(scratch, ec);
    return false;
  }
  return true;
}

}  // namespace

std::string makeNewBlock(const std::string& path, const std::function<void()>& returnToWindow) {
  SysVarGuard variables;
  variables.set("FILEDIA", 0);
  variables.set("CMDECHO", 0);
  variables.set("RASTERPREVIEW", 1);
  beginUndoGroup();
  bool written = false;
  {
    SelectionSet chosen;
    if (chosen.select(nullptr)) {
      SelectionSet everything;
      everything.select("X");
      const std::string prompt = res::loadString(kBasePointPrompt);
      if (chosen.length() < everything.length()) {
        // Everything else becomes the previous selection, and goes.
        ads_command(RTSTR, ".SELECT", RTSTR, "ALL", RTSTR, "REMOVE", RTPICKS, chosen.name(), RTSTR, "", RTNONE);
        ads_command(RTSTR, ".erase", RTSTR, "P", RTSTR, "", RTNONE);
      }
      ads_command(RTSTR, ".zoom", RTSTR, "e", 0);
      ads_point base = {0, 0, 0};
      if (ads_getpoint(nullptr, prompt.c_str(), base) == RTNORM) written = writeBlock(fs::path(path), base, chosen);
    }
  }
  bridge::requestState().lastWrittenBlockPath = written ? path : std::string();
  // Whatever happened, the user goes back to the library window.
  if (returnToWindow) returnToWindow();
  endUndoGroup();
  ads_command(RTSTR, ".UNDO", RTSTR, "BACK", RTNONE);
  return written ? path : std::string();
}

}  // namespace blockops
