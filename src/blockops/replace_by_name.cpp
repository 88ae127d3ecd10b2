// Redefinition of blocks by name: the user names blocks of the drawing (or lists them with
// "?") and each named block is redefined by the library drawing.

#include <string>

#include "blockops/block_name_list.h"
#include "blockops/block_redefinition.h"
#include "blockops/library_block_commands.h"
#include "blockops/undo_group.h"
#include "cad/ads.h"
#include "resources/language.h"
#include "resources/string_ids.h"
#include "resources/text_format.h"

namespace blockops {
namespace {

std::string text(int id) { return res::loadString(id); }

void print(const std::string& s) { ads_printf("%s", s.c_str()); }

// Asks for a text without blanks; false for anything but a normal answer.
bool askName(const std::string& prompt, std::string& answer) {
  char buffer[kAdsMaxString + 1] = {};
  if (ads_getstring(0, prompt.c_str(), buffer) != RTNORM) return false;
  answer = buffer;
  return true;
}

// The "?" listing; false when the user left the pattern prompt without an answer.
bool listNames(const BlockNameList& list) {
  std::string pattern;
  ads_initget(0, nullptr);
  if (!askName(text(strid::kAskListPattern), pattern)) return false;
  if (pattern.empty()) pattern = "*";
  ads_textscr();
  const std::vector<std::string> names = list.matching(pattern);
  for (const std::string& name : names) ads_printf("%s\n", name.c_str());
  print(res::formatText(text(strid::kListedCount), {static_cast<long long>(names.size())}));
  return true;
}

// Tells the user why a redefinition ended the command (some failures end it silently, as
// the host has already said what went wrong or there is nothing the user could act on).
void reportFailure(RedefineStatus status, const std::string& name) {
  switch (status) {
    case RedefineStatus::NoBlockTable:
      print(text(strid::kInternalError) + ", Fails to open block table.");
      break;
    case RedefineStatus::NoDefinition:
    case RedefineStatus::SelfReference:
      print(res::formatText(text(strid::kOpenBlockFailed), {name}));
      break;
    default:
      break;
  }
}

void redefineLoop(const std::string& path) {
  const BlockNameList list = BlockNameList::fromDatabase(acdbCurDwg());
  BlockRedefinition redefinition(path);
  for (;;) {
    std::string answer;
    if (!askName(text(strid::kAskBlockName), answer)) return;
    if (answer.empty()) {
      print(text(strid::kInvalidBlockName));
      continue;
    }
    if (answer == "?") {
      if (!listNames(list)) return;
      continue;
    }
    const std::string* name = list.find(answer);
    if (!name) {
      print(text(strid::kBlockNotFound));
      continue;
    }
    const RedefineStatus status = redefinition.redefine(*name);
    if (status != RedefineStatus::Redefined) {
      reportFailure(status, *name);
      return;
    }
    ads_command(RTSTR, ".regen", RTNONE);
    print(text(strid::kReplaced));
  }
}

}  // namespace

void replaceBlocksByName(const std::string& path) {
  beginUndoGroup();
  // The kept definition is closed when the loop's scope ends, before the group does.
  redefineLoop(path);
  endUndoGroup();
}

}  // namespace blockops
