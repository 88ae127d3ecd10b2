#pragma once
// The host: drawings, loaded applications, commands, LISP functions, system variables and
// the command line.
//
// One process-wide instance (Host::instance()), as the host is one per process. Everything
// runs on the main thread. Output of the command line goes to the sink the host window or
// the script runner installs.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cad/acrx.h"
#include "cad/aced.h"
#include "cad/adscodes.h"
#include "cad/host/document.h"
#include "cad/host/lisp_reader.h"
#include "cad/host/module.h"
#include "cad/host/sysvars.h"

namespace cadhost {

// What a LISP function left as its result.
struct LispResult {
  enum Kind { None, Void, Nil, T, Int, Text, Error } kind = None;
  int number = 0;
  std::string text;  // the text result, or the error message
};

class Host : public AcEdCommandStack, public AcRxDynamicLinker {
 public:
  static Host& instance();

  using Sink = std::function<void(std::string_view)>;
  void setOutput(Sink sink) { sink_ = std::move(sink); }
  void print(std::string_view text);

  // The host's main frame; a headless one serves until a window installs itself.
  AcadFrame* frame() { return frame_; }
  void setFrame(AcadFrame* frame);  // not owned; nullptr restores the headless frame

  // Command line: runs one line as the user typed it (a command name or a LISP call).
  void execute(std::string_view line);
  // Cancels what runs (the Escape key). Nothing runs asynchronously yet.
  void cancel();
  // Queues a line as if typed; runs it when the host is next idle (runPending()).
  void type(std::string line) { typed_.push_back(std::move(line)); }
  bool runPending();

  // Drawings.
  Document& newDocument(std::string name = {});
  bool closeCurrentDocument();
  Document* currentDocument();
  const std::vector<std::unique_ptr<Document>>& documents() const { return documents_; }

  // Applications.
  bool loadApplication(const std::filesystem::path& path);
  bool unloadApplication(const std::string& name);
  void unloadAll();
  Module* findModule(void* appId);
  const std::vector<std::unique_ptr<Module>>& modules() const { return modules_; }
  // Sends kInvkSubrMsg with an arbitrary function code to a module, bypassing the function
  // table, as a host would after a stale definition; for testing an application's dispatch.
  LispResult invokeRaw(Module& module, short code, const std::vector<LispAtom>& args);

  SysVars& sysvars() { return sysvars_; }

  // AcEdCommandStack
  bool addCommand(const std::string& group, const std::string& globalName,
                  const std::string& localName, int flags, AcRxFunctionPtr fn) override;
  bool removeGroup(const std::string& group) override;
  bool hasCommand(const std::string& name) const override;

  // AcRxDynamicLinker
  bool loadModule(const std::string& fileName, bool printMessage) override;
  bool unloadModule(const std::string& fileName, bool printMessage) override;
  bool isModuleLoaded(const std::string& fileName) const override;

  // State of the LISP function being invoked (read by the ads_ functions).
  struct Invocation {
    short code = 0;
    std::vector<LispAtom> args;
    LispResult result;
  };
  Invocation* invocation() { return invocation_; }
  // The application whose message is being processed (functions it defines are its own).
  Module* receivingModule() { return receiving_; }

 private:
  Host();
  void runCommand(const std::string& name);
  void runLisp(const LispCall& call);
  bool runBuiltinLisp(const LispCall& call);
  LispResult invoke(Module& module, short code, const std::vector<LispAtom>& args);
  void printLispResult(const LispResult& r);
  void makeCurrent(Document* doc);
  int send(Module& module, AcRx::AppMsgCode msg);

  struct Command {
    std::string group, globalName, localName;
    AcRxFunctionPtr fn;
  };

  Sink sink_;
  AcadFrame headlessFrame_;
  AcadFrame* frame_ = &headlessFrame_;
  SysVars sysvars_;
  std::vector<std::unique_ptr<Document>> documents_;
  Document* current_ = nullptr;
  std::vector<std::unique_ptr<Module>> modules_;
  std::map<std::string, int> hostModules_;  // host-internal modules by lower-cased name
  std::vector<Command> commands_;           // newest last; lookup from the end
  std::vector<std::string> typed_;
  Invocation* invocation_ = nullptr;
  Module* receiving_ = nullptr;
  int untitled_ = 0;
};

}  // namespace cadhost
