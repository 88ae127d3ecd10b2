#include "plugin/lisp_handlers.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "blockops/library_block_commands.h"
#include "blockops/make_new_block.h"
#include "bridge/request_state.h"
#include "bridge/sysvar_guards.h"
#include "cad/ads.h"
#include "plugin/host_link.h"
#include "plugin/request_return.h"

namespace {

// A request is accepted only while the library window has one pending, and only with a
// file name as its first argument; a call typed by hand does nothing.
bool acceptRequest(const resbuf* args) {
  return args && args->restype == RTSTR && args->resval.rstring && hostLink().pendingRequest != 0;
}

// The library drawing of an accepted request: the request folder and the argument must
// name an existing file. nullopt otherwise, and the handler changes nothing.
std::optional<std::string> requestedDrawing(const resbuf* args) {
  if (!acceptRequest(args)) return std::nullopt;
  std::string path = bridge::requestState().folder + args->resval.rstring;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec)) return std::nullopt;
  return path;
}

// Runs the host-side half of an insert or replace request, then ends the hand-over.
template <typename Work>
int runRequest(const resbuf* args, Work work) {
  const auto path = requestedDrawing(args);
  if (!path) return ads_retvoid();
  FileDialogGuard fileDialogs;
  work(*path);
  finishRequest();
  return ads_retvoid();
}

}  // namespace

int makeNewBlockHandler(const resbuf* args) {
  // The window names a file of the request folder; a name that leaves it is no request.
  if (!acceptRequest(args) || !*args->resval.rstring || std::strchr(args->resval.rstring, '/')) return ads_retvoid();
  blockops::makeNewBlock(bridge::requestState().folder + args->resval.rstring, [] { returnToLibraryWindow(); });
  return ads_retvoid();
}

int insertBlockHandler(const resbuf* args) {
  return runRequest(args, [](const std::string& path) { blockops::insertLibraryBlock(path); });
}

int replaceBlocksHandler(const resbuf* args) {
  return runRequest(args, [](const std::string& path) { blockops::replaceSelectedBlocks(path); });
}

int replaceBlocksByNameHandler(const resbuf* args) {
  return runRequest(args, [](const std::string& path) { blockops::replaceBlocksByName(path); });
}
