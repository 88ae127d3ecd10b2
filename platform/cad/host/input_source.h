#pragma once
// Where the host's input comes from while a command or a prompt waits: the host window
// (mouse and command line) or a script. The host asks for one event at a time and says what
// it waits for; a source answers with typed text, a picked point, a cursor move during a
// drag, Enter, Escape, or that it has nothing more.

#include <string>
#include <vector>

#include "cad/acge.h"
#include "cad/db/object.h"

namespace cadhost {

struct InputRequest {
  enum Kind { Command, Point, Real, Integer, Text, TextWithBlanks, Keyword, Drag, Objects, Dialog };
  Kind kind = Command;
  std::string prompt;
  // The keywords ads_initget gave this request, as listed there (what a window offers as
  // options; typing one answers the prompt with it).
  std::vector<std::string> keywords = {};
};

struct InputEvent {
  enum Kind {
    Text,     // typed text (a whole line; the host splits it at blanks where a user's space would end an answer)
    Point,    // a picked point, in the current UCS
    Drag,     // the cursor moved to `point` (UCS); only drags listen
    Enter,
    Cancel,   // Escape
    Objects,  // objects handed over by a program (an entity name or a selection set)
    Idle,     // nothing yet; the host looks again (a script verb ran in between)
    End,      // no more input will come
  };
  Kind kind = End;
  std::string text;
  AcGePoint3d point;
  std::vector<AcDbObjectId> objects;

  static InputEvent makeText(std::string t) {
    InputEvent e;
    e.kind = Text;
    e.text = std::move(t);
    return e;
  }
  static InputEvent makePoint(Kind k, const AcGePoint3d& p) {
    InputEvent e;
    e.kind = k;
    e.point = p;
    return e;
  }
  static InputEvent make(Kind k) {
    InputEvent e;
    e.kind = k;
    return e;
  }
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual InputEvent next(const InputRequest& request) = 0;
  // Another window typed text for the command line (Host::type): the source has the host run
  // it (Host::runPending) once the host is idle. A script runner does so after every line.
  virtual void textTyped() {}
  // Another window pressed Escape while this source waits in next(): the wait ends (the host
  // then answers the prompt with a cancel).
  virtual void interrupted() {}
};

}  // namespace cadhost
