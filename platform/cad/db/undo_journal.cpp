/*
 * Records undo history as one flat list: step and group markers interleaved with object snapshots,
 * creations and system-variable restorers. Recording calls append to the end, while undo walks
 * back to the right marker and reverts records newest first. copied_ limits snapshots to one per
 * object per step, and reverting_ keeps the restoring itself from being recorded.
 */
#include "cad/db/undo_journal.h"

#include "cad/db/object.h"
#include "cad/db/object_slot.h"

namespace cadhost {

void UndoJournal::push(Kind kind) {
  records_.push_back(Record{kind, nullptr, nullptr, nullptr});
  // A new step: the next write to any object must copy it again.
  copied_.clear();
}

void UndoJournal::beginCommand() {
  if (!enabled_ || reverting_) return;
  // Commands that changed nothing leave no step behind.
  if (!records_.empty() && records_.back().kind == Kind::Command) return;
  push(Kind::Command);
}

void UndoJournal::mark() {
  if (enabled_ && !reverting_) push(Kind::Mark);
}

void UndoJournal::beginGroup() {
  if (!enabled_ || reverting_) return;
  // Groups do not nest: a second BEGIN closes the first, so openGroups_ is only ever 0 or 1.
  if (openGroups_ > 0) endGroup();
  push(Kind::Begin);
  openGroups_ = 1;
}

void UndoJournal::endGroup() {
  if (!enabled_ || reverting_ || openGroups_ == 0) return;
  push(Kind::End);
  openGroups_ = 0;
}

void UndoJournal::willModify(ObjectSlot* slot) {
  if (!enabled_ || reverting_ || !slot || !slot->object) return;
  // Only the first write in a step keeps a copy, which is the state the step found.
  if (!copied_.insert(slot).second) return;
  records_.push_back(Record{Kind::Object, slot, slot->object->clone(), nullptr});
}

void UndoJournal::created(ObjectSlot* slot) {
  if (!enabled_ || reverting_ || !slot) return;
  copied_.insert(slot);  // nothing earlier to keep
  records_.push_back(Record{Kind::Created, slot, nullptr, nullptr});
}

void UndoJournal::sysvarChanged(SysVarRestore restore) {
  if (!enabled_ || reverting_) return;
  records_.push_back(Record{Kind::SysVar, nullptr, nullptr, std::move(restore)});
}

// An object record swaps the saved copy back into its slot, a creation is undone by marking the
// slot gone, and markers revert nothing.
void UndoJournal::revert(Record& r) {
  switch (r.kind) {
    case Kind::Object:
      if (r.before) r.slot->object.swap(r.before);
      break;
    case Kind::Created:
      r.slot->gone = true;
      break;
    case Kind::SysVar:
      if (r.restore) r.restore();
      break;
    default:
      break;
  }
}

void UndoJournal::revertTo(size_t stop) {
  reverting_ = true;
  for (size_t i = records_.size(); i > stop; --i) revert(records_[i - 1]);
  records_.resize(stop);
  reverting_ = false;
  // Whether a group is still open is recomputed from the surviving markers, where the last Begin
  // or End decides.
  copied_.clear();
  int depth = 0;
  for (const auto& r : records_) {
    if (r.kind == Kind::Begin) depth = 1;
    if (r.kind == Kind::End) depth = 0;
  }
  openGroups_ = depth;
}

void UndoJournal::dropTrailingCommands() {
  while (!records_.empty() && records_.back().kind == Kind::Command) records_.pop_back();
}

bool UndoJournal::undoOne() {
  dropTrailingCommands();
  if (records_.empty()) return false;
  // Undoing inside an open group undoes the group so far, as if it had been ended.
  if (openGroups_ > 0) endGroup();
  const Kind last = records_.back().kind;
  // After an END the whole group back to its BEGIN is undone, markers included; with no BEGIN
  // everything goes.
  if (last == Kind::End) {
    for (size_t i = records_.size() - 1; i-- > 0;) {
      if (records_[i].kind == Kind::Begin) {
        revertTo(i);
        return true;
      }
    }
    revertTo(0);
    return true;
  }
  if (last == Kind::Mark || last == Kind::Begin) {
    records_.pop_back();
    copied_.clear();
    return true;
  }
  // Otherwise undoes back to the last command marker, removing it, or to a mark or group marker,
  // keeping it: [Command, Object, Object] reverts both objects and drops the command.
  for (size_t i = records_.size(); i-- > 0;) {
    Kind k = records_[i].kind;
    if (k == Kind::Command) {
      revertTo(i);
      return true;
    }
    if (k == Kind::Mark || k == Kind::Begin || k == Kind::End) {
      revertTo(i + 1);
      return true;
    }
  }
  revertTo(0);
  return true;
}

int UndoJournal::undo(int count) {
  int done = 0;
  while (done < count && undoOne()) ++done;
  return done;
}

void UndoJournal::back(bool* hadMark) {
  for (size_t i = records_.size(); i-- > 0;) {
    if (records_[i].kind == Kind::Mark) {
      revertTo(i);
      if (hadMark) *hadMark = true;
      return;
    }
  }
  revertTo(0);
  if (hadMark) *hadMark = false;
}

// Command markers alone do not count as history.
bool UndoJournal::empty() const {
  for (const auto& r : records_)
    if (r.kind != Kind::Command) return false;
  return true;
}

}  // namespace cadhost
