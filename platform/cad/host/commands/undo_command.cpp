// UNDO and U: over the drawing's undo journal.

#include <charconv>

#include "cad/db/database.h"
#include "cad/db/undo_journal.h"
#include "cad/host/commands/command_support.h"

namespace cadhost {
namespace {

// undo answers how many steps it undid. Fewer steps than asked means the journal ran out, and that
// is reported.
int undoSteps(Host& host, int count) {
  UndoJournal& j = host.currentDatabase()->undoJournal();
  if (j.undo(count) < count) host.prompt("\nEverything has been undone");
  return RTNORM;
}

int undoCommand(Host& host) {
  if (!host.currentDatabase()) return RTERROR;
  UndoJournal& j = host.currentDatabase()->undoJournal();
  std::string option;
  host.initget(128, "Auto Control BEgin End Mark Back");
  int rc = host.getKword("\nAuto/Control/BEgin/End/Mark/Back/<Number>: ", option);
  if (rc == RTCAN) return RTCAN;
  // An empty answer undoes one step, like U.
  if (rc != RTNORM || option.empty()) return undoSteps(host, 1);
  if (option == "BEgin") j.beginGroup();
  else if (option == "End") j.endGroup();
  else if (option == "Mark") j.mark();
  else if (option == "Back") {
    bool hadMark = false;
    // hadMark tells whether a mark stopped the undo, and the message reports that.
    j.back(&hadMark);
    host.prompt(hadMark ? "\nMark encountered" : "\nEverything has been undone");
  } else if (option == "Auto" || option == "Control") {
    // Accepted and kept as they are: this host's undo is always complete.
    std::string ignored;
    // The answer is read and discarded, and the prompt's result code is returned.
    return host.getString(false, option == "Auto" ? "\nON/OFF <On>: " : "\nAll/None/One <All>: ", ignored);
  } else {
    int n = 0;
    // The whole text must be an integer from 1 to 32767: "5" undoes five steps, while "5a" or "0"
    // is refused.
    auto [p, ec] = std::from_chars(option.data(), option.data() + option.size(), n);
    if (ec != std::errc() || p != option.data() + option.size() || n < 1 || n > 32767) {
      host.prompt("\nRequires an integer between 1 and 32767, or an option keyword.");
      return RTERROR;
    }
    return undoSteps(host, n);
  }
  return RTNORM;
}

}  // namespace

void registerUndoCommands(Host& host) {
  host.addBuiltin("UNDO", undoCommand);
  // U needs a current drawing.
  host.addBuiltin("U", [](Host& h) { return h.currentDatabase() ? undoSteps(h, 1) : RTERROR; });
}

}  // namespace cadhost
