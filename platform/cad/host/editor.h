#pragma once
// The editor: its reactors and the notifications the host sends them, in the host's order
// (command will start, the command's deep clones, command ended / cancelled / failed).

#include <string>
#include <vector>

#include "cad/aced.h"
#include "cad/db/deep_cloner.h"

namespace cadhost {

class EditorImpl : public AcEditor, public DeepCloneListener {
 public:
  void addReactor(AcEditorReactor* reactor) override;
  void removeReactor(AcEditorReactor* reactor) override;
  bool has(AcEditorReactor* reactor) const;

  void commandWillStart(const std::string& name);
  void commandEnded(const std::string& name);
  void commandCancelled(const std::string& name);
  void commandFailed(const std::string& name);
  void beginDeepClone(AcDbDatabase* dest, AcDbIdMapping& mapping) override;
  void endDeepClone(AcDbIdMapping& mapping) override;

 private:
  template <typename F>
  void each(F f);
  std::vector<AcEditorReactor*> reactors_;
};

}  // namespace cadhost
