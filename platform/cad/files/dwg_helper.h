#pragma once
// The helper process that reads drawing files of other programs (every release LibreDWG's
// WebAssembly build reads) and prints each drawing as DXF text. The host's own command is
// warm: its files go to long-lived helpers (DwgHelperPool); a command that is not warm runs
// `node read_dwg.mjs FILE`, one process per file. The host waits at most a time limit, then
// kills the helper; it keeps at most kMaxHelperOutput bytes of output. A missing node or
// helper script, a crash, a hang or a failure all come back as a status, never as a wait
// without end.
//
// Thread-safe; blocks the caller while the helper reads.

#include <chrono>
#include <string>

namespace cadhost {

inline constexpr std::size_t kMaxHelperOutput = 512u * 1024 * 1024;

struct DwgHelperResult {
  enum Status { Ok, Missing, Failed, TimedOut } status = Missing;
  std::string output;  // the DXF text
  std::string error;   // why not, for the command line
};

struct DwgHelperCommand {
  std::string node = "node";  // a program name looked up in PATH, or a path
  std::string script;         // read_dwg.mjs
  std::chrono::milliseconds timeout{60000};
  bool warm = false;          // through the process-wide pool of warm helpers
};

// Where the helper is: CADHOST_DWG_HELPER (the script) and CADHOST_NODE when set, else the
// helper folder installed with the host, else the one in the source tree. The time limit
// comes from CADHOST_HELPER_TIMEOUT_MS when set. It is warm unless CADHOST_HELPER_WARM is 0.
DwgHelperCommand defaultDwgHelper();

// Reads a drawing: through the pool when the command is warm, else by a process of its own.
DwgHelperResult runDwgHelper(const DwgHelperCommand& command, const std::string& drawingPath);
// One process for the one file, whatever the command says.
DwgHelperResult runDwgHelperOnce(const DwgHelperCommand& command, const std::string& drawingPath);

}  // namespace cadhost
