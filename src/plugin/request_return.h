#pragma once
// The end of a hand-over, called by the LISP handlers when their host-side half is done:
// back to the library window with the same command, or the request simply cleared.
//
// Host main thread only.

// Brings the library window forward and posts the pending command to it once more (the
// window then ends the request); with option bit 0x1000 the host's window is disabled again.
// Without a library window to return to, the request is cleared here, so that it cannot
// wait for ever.
void returnToLibraryWindow();

// Sets the pending request to 0.
void clearPendingRequest();

// General/ReturnAfterInserting decides: return to the library window, or clear the request.
void finishRequest();
