#pragma once
// Runs the host from a script, for tests and automation: headless, or with the host window
// shown (`cadhost --script FILE --window`), where the window shows the prompts, the options,
// the crosshair and the dragged objects as the script drives them (input still comes from
// the script only).
//
// The script language (typed lines, @point, @drag, @enter, @esc, @type, @preselect,
// @expect, @getvar ...) is the host's: see cad/host/script_session.h. The runner adds the
// verbs that need the application around the host:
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
//   @windows                print a line for each visible top-level window
//   @close-window TEXT      close the visible top-level window whose title contains TEXT
//   @modal                  print whether the host frame is in its modal state
//   @messages               print the message boxes shown so far
//   @wait MS                run the event loop for MS milliseconds
//   @click X,Y[,Z]          click the left button in the drawing at this UCS point, through
//                           the view's mouse handling (needs --window): at the command
//                           prompt it picks for the pre-selection, at "Select objects:" it
//                           selects what lies under the pick box, elsewhere it picks the point
//   @drop FILES X,Y         with --window: drop the files on the drawing at this UCS point
//                           through the view's drag and drop handling (headless, the
//                           script language's own @drop hands them to the host directly)
//   @screenshot PATH [TITLE] save a PNG of the host window (needs --window), or of the
//                           visible top-level window whose title contains TITLE; PATH may
//                           be quoted ("a b.png") and its folders are made
//
// Loaded applications add verbs of their own (acedAddScriptVerb). After each line at the
// command prompt the host's event loop runs until nothing is pending. The run fails (exit
// code 1) on a failed @expect, an unknown verb, a prompt left waiting at the end, or a
// question that found no queued answer.

#include <istream>
#include <string>

namespace cadhost {

class HostWindow;

// `window` (not owned, may be null) shows the run; it must outlive the call.
int runScript(std::istream& in, const std::string& scriptName, HostWindow* window = nullptr);

}  // namespace cadhost
