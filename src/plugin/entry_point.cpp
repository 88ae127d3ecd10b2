// The plug-in's entry point: the host's application messages.

#include "blockops/place_block.h"
#include "bridge/request_state.h"
#include "cad/acdb.h"
#include "cad/acrx.h"
#include "cad/ads.h"
#include "library/settings_store.h"
#include "os/module_path.h"
#include "plugin/command_table.h"
#include "plugin/doc_template.h"
#include "plugin/drawing_drop.h"
#include "plugin/explode_reactor.h"
#include "plugin/host_link.h"
#include "plugin/library_script_verbs.h"
#include "plugin/lisp_table.h"
#include "plugin/plugin_host_requests.h"
#include "resources/string_ids.h"
#include "window/main_frame.h"

extern "C" __attribute__((visibility("default"))) int acrxEntryPoint(int msg, void* appId);
extern "C" __attribute__((visibility("default"))) int acrxGetApiVersion();

namespace {

constexpr const char* kHostModule = "acsiobj.arx";

void initialise(void* appId) {
  acrxUnlockApplication(appId);
  acrxDynamicLinker()->loadModule(kHostModule, false);
  library::SettingsStore& settings = library::settingsStore();
  settings.initialise(os::moduleDirectory(reinterpret_cast<const void*>(&acrxEntryPoint)));
  settings.selectResources(settings.readLangId());
  registerCommands();
  hostLink().requests = std::make_unique<PluginHostRequests>();
  hostLink().docTemplate = std::make_unique<DocTemplate>();
  hostLink().optionsHost = makePluginOptionsHost();
  addLibraryScriptVerbs();
  registerDrawingDrop();
  if (settings.optionBits() & library::settings::option::kExplodeReactor) attachExplodeReactor();
  ads_printf("\n%s", settings.loadString(strid::kStartupLine).c_str());
}

void unload() {
  unregisterCommands();
  detachExplodeReactor();
  // Release what the load made: the library window (without the close-time hand-back, the
  // plug-in is going away) and the document template.
  HostLink& link = hostLink();
  if (CMainFrame* frame = link.libraryWindow.data()) {
    // At once, even while thumbnails are painted: a close would wait for the worker, and the
    // module cannot.
    frame->shutDown();
    delete frame;
  }
  link.docTemplate.reset();
  link.optionsHost.reset();
  link.pendingRequest = 0;
  // Package members extracted for requests are deleted with it.
  link.requests.reset();
  bridge::requestState() = {};
  removeLibraryScriptVerbs();
  unregisterDrawingDrop();
  // A later load starts with the placement prompts' first-time defaults again.
  blockops::resetPlacementDefaults();
  acrxDynamicLinker()->unloadModule(kHostModule, false);
  undefineLispFunctions();
}

}  // namespace

extern "C" int acrxEntryPoint(int msg, void* appId) {
  switch (msg) {
    case AcRx::kInitAppMsg: initialise(appId); break;
    case AcRx::kUnloadAppMsg: unload(); break;
    case AcRx::kLoadDwgMsg: defineLispFunctions(); break;
    case AcRx::kInvkSubrMsg:
      if (acdbCurDwg()) invokeLispFunction();
      break;
    default: break;
  }
  return AcRx::kRetOK;
}

extern "C" int acrxGetApiVersion() { return kHostApiVersion; }
