#pragma once
// Runs the host headless from a script, for tests and automation.
//
// A script is read line by line. Lines starting with '#' are comments; lines starting with
// '@' are verbs of the runner; every other line is typed on the command line as a user would.
// After each line the host's event loop runs until nothing is pending, so windows opened or
// closed by a command have settled before the next line.
//
//   @load [PATH]            load an application (default: Vello14.arx beside cadhost)
//   @unload NAME            unload an application
//   @new [NAME]             open a new drawing and make it current
//   @close                  close the current drawing
//   @invoke CODE [ARG ...]  send the invoke message with function CODE to the first loaded
//                           application, bypassing the function table; prints "; result: ..."
//   @answer BUTTON          queue ok, cancel, yes, no or retry for the next question
//   @answer-text TEXT       queue a text (for a text prompt or a picker)
//   @answer-cancel          queue a cancelled text prompt or picker
//   @expect TEXT            fail unless the output since the previous @expect contains TEXT
//   @expect-not TEXT        fail if it does
//   @windows                print a line for each visible top-level window
//   @close-window TEXT      close the visible top-level window whose title contains TEXT
//   @modal                  print whether the host frame is in its modal state
//   @messages               print the message boxes shown so far
//   @getvar NAME            print a system variable
//   @wait MS                run the event loop for MS milliseconds
//
// The run fails (exit code 1) when an @expect fails or a question found no queued answer.

#include <istream>
#include <string>

namespace cadhost {

int runScript(std::istream& in, const std::string& scriptName);

}  // namespace cadhost
