#pragma once
// The undo journal of one drawing: what every command changed, grouped the way the host's
// UNDO command needs it.
//
// Each command starts a step; an object is copied the first time a step opens it for write,
// so undoing a step puts back exactly the state it found. "BEGIN"/"END" make a group of
// steps that one UNDO removes whole; "MARK" is where "BACK" stops. System-variable changes
// are recorded as well. Owned by its database; host main thread only.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class AcDbObject;

namespace cadhost {

struct ObjectSlot;

class UndoJournal {
 public:
  using SysVarRestore = std::function<void()>;

  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }

  // Recording.
  void beginCommand();
  void mark();
  void beginGroup();  // ends a group that is still open first, as the host does
  void endGroup();    // without an open group: nothing
  bool groupOpen() const { return openGroups_ > 0; }
  void willModify(ObjectSlot* slot);
  void created(ObjectSlot* slot);
  // `restore` puts the previous value back.
  void sysvarChanged(SysVarRestore restore);

  // Undoing. Answers how many steps or groups were undone.
  int undo(int count);
  // Back to the newest mark (removing it); without a mark everything. `hadMark` tells which.
  void back(bool* hadMark);
  bool empty() const;

 private:
  enum class Kind { Command, Mark, Begin, End, Object, Created, SysVar };
  struct Record {
    Kind kind;
    ObjectSlot* slot = nullptr;
    std::unique_ptr<AcDbObject> before;
    SysVarRestore restore;
  };
  void push(Kind kind);
  void revert(Record& r);
  // Reverts and drops records from the end down to index `stop` (kept).
  void revertTo(size_t stop);
  void dropTrailingCommands();
  bool undoOne();

  std::vector<Record> records_;
  std::set<ObjectSlot*> copied_;  // slots already copied in the current step
  int openGroups_ = 0;
  bool enabled_ = false;
  bool reverting_ = false;
};

}  // namespace cadhost
