#pragma once
// The four request senders of the library window: each hands one library drawing to a LISP
// function of the plug-in by typing the call into the host's command line, keeping the
// drawing's folder in the request folder for the handler.
//
// composeRequest is pure and thread-safe; sendRequest runs on the host's main thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace bridge {

enum class RequestKind { MakeNewBlock, Insert, ReplaceSelected, ReplaceByName };

// The request kind a library-window command hands over, or nullopt for another command.
std::optional<RequestKind> requestKindFor(int commandId);

// Insert and both replacements close the library window unless the user asked to come back
// to it; a new block always comes back.
bool closesLibraryWindow(RequestKind kind);

struct LispRequest {
  std::string folder;  // up to and with the last separator
  std::string call;    // the LISP call with its line end, ready to be typed
};

// Splits `fullPath` at its last "/" (or, in a path without one, its last "\") and puts the
// file name into the kind's call. Inside the call's string every "\" is doubled and every
// '"' and line break is escaped, so no file name can end the string or the line early.
// nullopt when the path holds no separator.
std::optional<LispRequest> composeRequest(RequestKind kind, std::string_view fullPath);

struct SendOptions {
  // General/ReturnAfterInserting: the library window stays open and is returned to.
  bool returnAfterInserting = false;
  // Posts a close to the library window (not run at once: the window may be mid-command).
  std::function<void()> closeLibraryWindow;
};

// Stores the folder as the request folder, gives the host's window back (ends its modal
// state), closes the library window where the kind and options say so, and types the call
// into the host's command line. False when the path holds no separator (then nothing is
// changed) or when the host refused the text.
bool sendRequest(RequestKind kind, std::string_view fullPath, const SendOptions& options);

}  // namespace bridge
