/*
 * Runs a script against the host singleton, acting as both its input source and its output sink:
 * host output goes to stdout and into output_, which @expect searches. run reads lines at the
 * command prompt, executing plain lines and acting on verb lines. When a command asks for input,
 * the host calls next, which serves queued drag points first and then reads further script lines,
 * so a line answers the prompt raised by an earlier line. Each failure is counted and reported
 * with the script name and line number, and run returns the count.
 */
#include "cad/host/script_session.h"

#include <iostream>

#include "cad/host/host.h"
#include "os/ascii_text.h"

namespace cadhost {

// Splits at the last blank, so the point is the final word and the paths before it may hold
// blanks: "a b.dwg | c.dwg 10,20" gives point 10,20 with files "a b.dwg" and "c.dwg". Files are
// appended, and empty entries between bars are skipped.
bool parseDropArgument(const std::string& arg, std::vector<std::string>& files, AcGePoint3d& point) {
  const size_t sp = arg.rfind(' ');
  if (sp == std::string::npos) return false;
  auto p = parsePoint(arg.substr(sp + 1));
  if (!p) return false;
  point = *p;
  const std::string list(os::trimSpace(arg.substr(0, sp)));
  // Using <= lets the segment after the last bar be read; the loop breaks once no further bar is
  // found.
  for (size_t start = 0; start <= list.size();) {
    const size_t bar = list.find('|', start);
    const std::string file(os::trimSpace(list.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
    if (!file.empty()) files.push_back(file);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return !files.empty();
}

ScriptSession::ScriptSession(std::istream& in, std::string name) : in_(in), name_(std::move(name)) {
  Host& host = Host::instance();
  // The sink captures this, so the destructor must remove it before the session goes away.
  host.setOutput([this](std::string_view t) {
    std::cout << t << std::flush;
    output_.append(t);
  });
  host.setInputSource(this);
}

ScriptSession::~ScriptSession() {
  Host& host = Host::instance();
  // Cleared so the host never calls into a destroyed session.
  host.setInputSource(nullptr);
  host.setOutput(nullptr);
}

void ScriptSession::addVerb(const std::string& name, Verb verb) { verbs_[name] = std::move(verb); }

void ScriptSession::fail(const std::string& what) {
  ++failures_;
  std::cerr << "\n" << name_ << ":" << lineNo_ << ": " << what << "\n";
}

bool ScriptSession::nextLine(std::string& line) {
  std::string raw;
  while (std::getline(in_, raw)) {
    // Counts every raw line, including skipped ones, so failure messages name the actual line in
    // the file.
    ++lineNo_;
    line = std::string(os::trimSpace(raw));
    if (line.empty() || line[0] == '#') continue;
    return true;
  }
  return false;
}

int ScriptSession::run() {
  Host& host = Host::instance();
  std::string line;
  while (nextLine(line)) {
    // nextLine never returns an empty line, so reading line[0] is fine.
    if (line[0] == '@') {
      InputEvent e;
      if (runVerb(line, e)) {
        // Input with nothing waiting for it: text runs, Escape cancels, the rest is lost.
        if (e.kind == InputEvent::Text) host.execute(e.text);
        else if (e.kind == InputEvent::Cancel) host.cancel();
        // Leftover drag points are dropped because no drag is running to take them.
        queued_.clear();
      }
    } else {
      host.execute(line);
    }
    // A runner hook replaces runPending rather than running alongside it.
    if (afterLine_) afterLine_();
    else host.runPending();
  }
  return failures_;
}

InputEvent ScriptSession::next(const InputRequest& request) {
  // Order: queued drag points, then End once the script has ended, then the next line. A verb line
  // that is not input, such as @expect, gives Idle, so the host asks again.
  if (!queued_.empty()) {
    InputEvent e = std::move(queued_.front());
    queued_.pop_front();
    return e;
  }
  if (ended_) return InputEvent::make(InputEvent::End);
  std::string line;
  if (nextLine(line)) {
    if (line[0] != '@') return InputEvent::makeText(line);
    InputEvent e;
    if (runVerb(line, e)) return e;
    return InputEvent::make(InputEvent::Idle);
  }
  // Set so that the failure is reported only once; later calls answer End straight away.
  ended_ = true;
  fail("the script ended while a prompt waited: \"" + std::string(os::trimSpace(request.prompt)) + "\"");
  return InputEvent::make(InputEvent::End);
}

bool ScriptSession::runVerb(const std::string& line, InputEvent& event) {
  size_t sp = line.find(' ');
  // The verb is the text between '@' and the first blank: "@esc" alone gives verb "esc" and an
  // empty argument.
  std::string verb = line.substr(1, sp == std::string::npos ? std::string::npos : sp - 1);
  std::string arg = sp == std::string::npos ? std::string() : std::string(os::trimSpace(line.substr(sp + 1)));
  Host& host = Host::instance();
  if (verb == "point") {
    auto p = parsePoint(arg);
    if (!p) {
      fail("@point needs X,Y or X,Y,Z, not \"" + arg + "\"");
      return false;
    }
    event = InputEvent::makePoint(InputEvent::Point, *p);
    return true;
  }
  if (verb == "drag") {
    size_t start = 0;
    while (start < arg.size()) {
      size_t end = arg.find(' ', start);
      // Consecutive blanks produce empty words, which are skipped.
      std::string word = arg.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!word.empty()) {
        auto p = parsePoint(word);
        if (!p) {
          fail("@drag needs points X,Y, not \"" + word + "\"");
          // On a bad word the whole queue is cleared, so no partial drag runs.
          queued_.clear();
          return false;
        }
        queued_.push_back(InputEvent::makePoint(InputEvent::Drag, *p));
      }
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (queued_.empty()) return false;
    // "@drag 0,0 5,5 10,10" returns 0,0 now and leaves two points queued for the following
    // requests.
    event = std::move(queued_.front());
    queued_.pop_front();
    return true;
  }
  if (verb == "enter") {
    event = InputEvent::make(InputEvent::Enter);
    return true;
  }
  if (verb == "esc") {
    event = InputEvent::make(InputEvent::Cancel);
    return true;
  }
  if (verb == "type") {
    // Everything after "@type " exactly, inner blanks kept.
    std::string text = line.size() > 6 ? line.substr(6) : std::string();
    // "@type" alone, or with nothing after its blank, presses Enter.
    event = text.empty() ? InputEvent::make(InputEvent::Enter) : InputEvent::makeText(text);
    return true;
  }
  if (verb == "expect" || verb == "expect-not") {
    size_t at = output_.find(arg);
    bool found = at != std::string::npos;
    // A miss erases all output, so the next @expect only sees later output; @expect-not never
    // consumes any.
    if (verb == "expect" && !found) fail("expected output \"" + arg + "\" not seen");
    if (verb == "expect-not" && found) fail("unexpected output \"" + arg + "\"");
    // Consecutive expectations read on from where the last one matched.
    if (verb == "expect") output_.erase(0, found ? at + arg.size() : output_.size());
    return false;
  }
  if (verb == "getvar") {
    auto v = host.sysvars().get(arg);
    // An unknown variable prints as nil rather than failing.
    host.print("\n" + arg + " = " + (v ? SysVars::format(*v) : std::string("nil")));
    return false;
  }
  if (verb == "preselect") {
    std::vector<AcDbObjectId> ids;
    host.selectWith(arg, ids);
    // Replaces the pickfirst set even when nothing matched.
    host.pickfirst() = ids;
    host.print("\n" + std::to_string(ids.size()) + " object(s) pre-selected");
    return false;
  }
  // Runner verbs are checked after the built-in ones but before @drop and application verbs, so
  // the runner can take over @drop but not @point and the others.
  if (auto it = verbs_.find(verb); it != verbs_.end()) {
    it->second(arg);
    return false;
  }
  if (verb == "drop") {
    // Past the window: the files reach the host as a drop on the drawing view hands them on.
    std::vector<std::string> files;
    AcGePoint3d at;
    if (!parseDropArgument(arg, files, at)) {
      fail("@drop needs FILE[|FILE...] X,Y, not \"" + arg + "\"");
      return false;
    }
    // Z is dropped so the point lies on the UCS's XY plane before it is turned into world
    // coordinates.
    if (!host.drop(files, host.ucsToWorld().apply(AcGePoint3d(at.x, at.y, 0))))
      fail("@drop: the host took no drawing of \"" + arg + "\" (none is one, or the host is modal)");
    return false;
  }
  if (const ScriptVerbs::Handler* h = host.scriptVerbs().find(verb)) {
    // Any reply other than RTNORM counts as a failure of the run.
    if ((*h)(arg) != RTNORM) fail("@" + verb + " failed");
    return false;
  }
  fail("unknown verb @" + verb);
  return false;
}

}  // namespace cadhost
