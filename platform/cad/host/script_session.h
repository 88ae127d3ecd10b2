#pragma once
// The script of `cadhost --script`: the input source that drives the host headless.
//
// A script is read line by line. Blank lines and lines starting with '#' are skipped. A line
// starting with '@' is a verb; any other line is typed on the command line: at the command
// prompt it runs, while a prompt waits it answers it (blanks end an answer as the space bar
// does, except where the prompt takes blanks). The verbs of the script language itself:
//
//   @point X,Y[,Z]       pick a point (UCS) at the prompt that waits
//   @drag X,Y [X,Y ...]  move the cursor through these points while a drag runs
//   @enter               press Enter
//   @esc                 press Escape
//   @type TEXT           type TEXT exactly (also text starting with '@' or '#'); no TEXT is Enter
//   @preselect WHAT      select objects before a command (ALL, L, P, W x,y x,y, points)
//   @expect TEXT         fail unless the output since the previous @expect's match holds TEXT
//   @expect-not TEXT     fail if it does
//   @getvar NAME         print a system variable
//   @drop FILE[|FILE...] X,Y  drop drawing files on the drawing at this UCS point (on the
//                        UCS's XY plane); they are inserted once the host is idle, a
//                        prompt that waits is cancelled first (Host::drop)
//
// More verbs come from the runner (addVerb, which may also take over @drop) and from loaded applications (ScriptVerbs).
// The run fails on an @expect that fails, an unknown verb, a verb that reports failure, and
// a prompt still waiting when the script ends (that prompt is cancelled).

#include <deque>
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "cad/host/input_source.h"

namespace cadhost {

// The argument of @drop, "FILE[|FILE...] X,Y[,Z]": the files (a path may hold blanks) and the
// UCS point. False when either is missing.
bool parseDropArgument(const std::string& arg, std::vector<std::string>& files, AcGePoint3d& point);

class ScriptSession : public InputSource {
 public:
  using Verb = std::function<void(const std::string& argument)>;

  // Installs itself as the host's output sink and input source until destroyed.
  ScriptSession(std::istream& in, std::string name);
  ~ScriptSession() override;

  void addVerb(const std::string& name, Verb verb);
  // Runs after every line at the command prompt (the host's idle time).
  void setAfterLine(std::function<void()> f) { afterLine_ = std::move(f); }
  // Runs the whole script; answers the number of failures.
  int run();
  void fail(const std::string& what);
  int failures() const { return failures_; }

  InputEvent next(const InputRequest& request) override;

 private:
  bool nextLine(std::string& line);
  // Runs a verb line. True with `event` filled when the verb is input.
  bool runVerb(const std::string& line, InputEvent& event);

  std::istream& in_;
  std::string name_;
  std::string output_;
  int lineNo_ = 0;
  int failures_ = 0;
  bool ended_ = false;
  std::map<std::string, Verb> verbs_;
  std::deque<InputEvent> queued_;
  std::function<void()> afterLine_;
};

}  // namespace cadhost
