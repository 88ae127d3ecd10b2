// NEW, OPEN, SAVE, SAVEAS, MSLIDE and DWGPROPS: drawings in and out of files, slides of the
// current view, and the drawing's summary properties, all typed on the command line (the
// host's file dialogs are off, as with FILEDIA 0).

#include <filesystem>

#include "cad/db/database.h"
#include "cad/db/summary_info.h"
#include "cad/files/host_file_format.h"
#include "cad/host/commands/command_support.h"
#include "cad/view/drawing_strokes.h"
#include "cad/view/slide_writer.h"
#include "os/atomic_file.h"

namespace cadhost {
namespace {

// A typed name without its quotes; a missing extension becomes `ext`.
std::string fileArgument(std::string name, const char* ext) {
  // Quotes are removed only when both ends carry one. A name typed with surrounding double quotes,
  // such as "my plan", becomes my plan.dwg, while plan.dxf keeps its extension; an empty name
  // stays empty.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  if (!name.empty() && std::filesystem::path(name).extension().empty()) name += ext;
  return name;
}

std::string defaultName(Host& host, const char* ext) {
  Document* doc = host.currentDocument();
  if (!doc) return {};
  // The saved path is preferred, else the document name, with its extension replaced; without a
  // document the result is empty.
  std::filesystem::path p = doc->path().empty() ? std::filesystem::path(doc->name()) : std::filesystem::path(doc->path());
  return p.replace_extension(ext).string();
}

int saveTo(Host& host, const std::string& path) {
  Document* doc = host.currentDocument();
  AcDbDatabase* db = host.currentDatabase();
  if (!doc || !db) return RTERROR;
  Acad::ErrorStatus es = db->saveAs(path.c_str());
  if (es != Acad::eOk) {
    host.prompt("\nUnable to save " + path + " (" + acadErrorStatusText(es) + ")");
    return RTERROR;
  }
  // Path, name and DWGNAME change only after a successful save, so a failed save leaves the
  // document as it was.
  doc->setPath(path);
  doc->setName(std::filesystem::path(path).filename().string());
  host.sysvars().setInternal("DWGNAME", doc->name());
  return RTNORM;
}

int saveAsCommand(Host& host) {
  std::string name;
  std::string def = defaultName(host, ".dwg");
  int rc = host.getString(true, "\nSave drawing as <" + def + ">: ", name);
  // Enter (RTNONE) is accepted and, like an empty answer, takes the default as it is, without
  // fileArgument.
  if (rc != RTNORM && rc != RTNONE) return rc;
  name = name.empty() ? def : fileArgument(name, ".dwg");
  return saveTo(host, name);
}

int saveCommand(Host& host) {
  Document* doc = host.currentDocument();
  if (!doc) return RTERROR;
  // A drawing never saved has no path, so SAVE and QSAVE fall back to SAVEAS.
  if (doc->path().empty()) return saveAsCommand(host);
  return saveTo(host, doc->path());
}

int openCommand(Host& host) {
  std::string name;
  int rc = host.getString(true, "\nEnter name of drawing: ", name);
  // Enter or an empty name ends without opening anything and returns RTNORM.
  if (rc != RTNORM || name.empty()) return rc == RTNONE ? RTNORM : rc;
  std::string error;
  if (!host.openDocument(fileArgument(name, ".dwg"), error)) {
    host.prompt("\n" + error);
    return RTERROR;
  }
  if (HostView* v = host.view()) v->zoomExtents();
  return RTNORM;
}

int newCommand(Host& host) {
  host.newDocument();
  if (HostView* v = host.view()) v->regen();
  return RTNORM;
}

int mslideCommand(Host& host) {
  AcDbDatabase* db = host.currentDatabase();
  if (!db) return RTERROR;
  std::string def = defaultName(host, ".sld");
  std::string name;
  int rc = host.getString(true, "\nSlide file <" + def + ">: ", name);
  if (rc != RTNORM && rc != RTNONE) return rc;
  name = name.empty() ? def : fileArgument(name, ".sld");
  std::vector<Stroke> strokes = drawingStrokes(*db);
  ViewTransform view;
  // With a view, the slide captures what that view shows; without one, the strokes are fitted to a
  // 640 by 480 view.
  if (HostView* v = host.view()) v->currentView(view.centreX, view.centreY, view.scale, view.width, view.height);
  else view = ViewTransform::fit(strokeExtents(strokes), 640, 480);
  if (!os::replaceFileContent(name, makeSlide(strokes, view), std::nullopt)) {
    host.prompt("\nUnable to write " + name);
    return RTERROR;
  }
  return RTNORM;
}

// The summary properties one by one; Enter keeps a value, "." empties it. Custom properties
// are given as name=value, one per answer, until an empty answer.
int dwgpropsCommand(Host& host) {
  AcDbDatabase* db = host.currentDatabase();
  if (!db) return RTERROR;
  // The edits go to a copy, and only the final setSummaryInfo writes them back, so cancelling at
  // any prompt discards them all.
  AcDbDatabaseSummaryInfo info = db->summaryInfo();
  struct Field {
    const char* label;
    std::string* value;
  } fields[] = {{"Title", &info.title},       {"Subject", &info.subject},
                {"Author", &info.author},     {"Keywords", &info.keywords},
                {"Comments", &info.comments}, {"Hyperlink base", &info.hyperlinkBase},
                {"Last saved by", &info.lastSavedBy}, {"Revision number", &info.revisionNumber}};
  for (auto& f : fields) {
    std::string answer;
    int rc = host.getString(true, std::string("\n") + f.label + " <" + *f.value + ">: ", answer);
    if (rc == RTCAN) return rc;
    // An answer of "." clears the value; Enter or an empty answer keeps it.
    if (rc == RTNORM && !answer.empty()) *f.value = answer == "." ? std::string() : answer;
  }
  for (;;) {
    std::string answer;
    int rc = host.getString(true, "\nCustom property (name=value) <done>: ", answer);
    if (rc == RTCAN) return rc;
    if (rc != RTNORM || answer.empty()) break;
    auto eq = answer.find('=');
    // The text is split at the first '=', so a=b=c sets a to "b=c" and a= sets an empty value. A
    // missing name or a missing '=' is reported and the prompt repeats.
    if (eq == 0 || eq == std::string::npos) {
      host.prompt("\nA custom property is name=value.");
      continue;
    }
    info.setCustom(answer.substr(0, eq), answer.substr(eq + 1));
  }
  db->setSummaryInfo(info);
  return RTNORM;
}

}  // namespace

void registerFileCommands(Host& host) {
  host.addBuiltin("NEW", newCommand);
  host.addBuiltin("OPEN", openCommand);
  host.addBuiltin("SAVE", saveCommand);
  // QSAVE runs the same function as SAVE.
  host.addBuiltin("QSAVE", saveCommand);
  host.addBuiltin("SAVEAS", saveAsCommand);
  host.addBuiltin("MSLIDE", mslideCommand);
  host.addBuiltin("DWGPROPS", dwgpropsCommand);
}

}  // namespace cadhost
