#include "bridge/request_sender.h"

#include "bridge/command_line_transport.h"
#include "bridge/request_state.h"
#include "cad/aced.h"
#include "library/command_ids.h"

namespace bridge {

namespace {

const char* formatOf(RequestKind kind) {
  switch (kind) {
    case RequestKind::MakeNewBlock: return "(_kbxMakeNewBlk \"%s\")\n";
    case RequestKind::Insert: return "(_kbxInsertBlk \"%s\")\n";
    case RequestKind::ReplaceSelected: return "(_kbxRepBlks \"%s\")\n";
    case RequestKind::ReplaceByName: return "(_kbxRepBlks2 \"%s\")\n";
  }
  return "";
}

// The file name as the host's LISP reader reads it back unchanged. A line break would end
// the typed line and a bare quote the string; both would run the rest as commands.
std::string escapeForLispString(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 8);
  for (char c : name) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::optional<RequestKind> requestKindFor(int commandId) {
  switch (commandId) {
    case library::cmd::kNewBlock:
    case library::cmd::kNewAndReplace: return RequestKind::MakeNewBlock;
    case library::cmd::kInsert: return RequestKind::Insert;
    case library::cmd::kInsertReplace: return RequestKind::ReplaceSelected;
    case library::cmd::kReplaceByName: return RequestKind::ReplaceByName;
    default: return std::nullopt;
  }
}

bool closesLibraryWindow(RequestKind kind) { return kind != RequestKind::MakeNewBlock; }

std::optional<LispRequest> composeRequest(RequestKind kind, std::string_view fullPath) {
  // Paths on disk use "/"; a path written with "\" alone (a stored display form) still cuts.
  // Neither byte occurs inside a multibyte UTF-8 character, so a byte search is safe.
  std::size_t cut = fullPath.rfind('/');
  if (cut == std::string_view::npos) cut = fullPath.rfind('\\');
  if (cut == std::string_view::npos) return std::nullopt;
  LispRequest request;
  request.folder = std::string(fullPath.substr(0, cut + 1));
  std::string call = formatOf(kind);
  call.replace(call.find("%s"), 2, escapeForLispString(fullPath.substr(cut + 1)));
  request.call = std::move(call);
  return request;
}

bool sendRequest(RequestKind kind, std::string_view fullPath, const SendOptions& options) {
  auto request = composeRequest(kind, fullPath);
  if (!request) return false;
  requestState().folder = request->folder;
  AcadFrame* frame = acedGetAcadFrame();
  // QQ may have disabled the host's window; the user works there now.
  if (frame) frame->EndModalState();
  if (closesLibraryWindow(kind) && !options.returnAfterInserting && options.closeLibraryWindow)
    options.closeLibraryWindow();
  if (frame) frame->BringToFront();
  return typeIntoCommandLine(request->call);
}

}  // namespace bridge
