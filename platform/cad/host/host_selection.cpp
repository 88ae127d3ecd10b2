// Selecting objects: the "Select objects:" prompt with its options, the pre-selection, and
// every entity of the drawing.

#include <algorithm>
#include <cctype>
#include <optional>

#include "cad/db/block_reference.h"
#include "cad/db/database.h"
#include "cad/db/object_slot.h"
#include "cad/db/symbol_tables.h"
#include "cad/host/entity_filter.h"
#include "cad/host/host.h"
#include "os/ascii_text.h"

namespace cadhost {
namespace {

// Compares only x and y, so an entity's height never affects the test. The extents must lie wholly
// inside the box, and invalid extents never count.
bool inside(const AcDbExtents& e, const AcGePoint3d& lo, const AcGePoint3d& hi) {
  return e.isValid() && e.minPoint().x >= lo.x && e.minPoint().y >= lo.y && e.maxPoint().x <= hi.x &&
         e.maxPoint().y <= hi.y;
}

// True when the extents overlap the box in x and y at all, edges included. With lo equal to hi, it
// tests whether a single point lies within the extents.
bool touches(const AcDbExtents& e, const AcGePoint3d& lo, const AcGePoint3d& hi) {
  return e.isValid() && e.maxPoint().x >= lo.x && e.maxPoint().y >= lo.y && e.minPoint().x <= hi.x &&
         e.minPoint().y <= hi.y;
}

}  // namespace

// Collects the non-erased entities that pass the filter, first from model space and then from
// paper space, each in its block's own order. With no database the list is empty.
std::vector<AcDbObjectId> Host::allEntities(const resbuf* filter) {
  std::vector<AcDbObjectId> ids;
  AcDbDatabase* db = currentDatabase();
  if (!db) return ids;
  for (AcDbObjectId space : {db->modelSpaceId(), db->paperSpaceId()}) {
    auto* block = peek<AcDbBlockTableRecord>(space);
    if (!block) continue;
    for (AcDbObjectId id : block->entityIds()) {
      auto* e = peek<AcDbEntity>(id);
      if (e && !e->isErased() && matchesFilter(*e, filter)) ids.push_back(id);
    }
  }
  return ids;
}

std::vector<AcDbObjectId> Host::selectableEntities() {
  // What the user can point at: an invisible entity is not drawn, so no pick, window or
  // ALL finds it (programs still reach it through the database).
  std::vector<AcDbObjectId> ids = allEntities();
  std::erase_if(ids, [&](AcDbObjectId id) {
    auto* e = peek<AcDbEntity>(id);
    return !e || e->visibility() == AcDb::kInvisible;
  });
  return ids;
}

// Handles are compared as creation order, so the highest handle among visible entities marks the
// newest one the user can see. The result is an empty id when no entity is visible.
AcDbObjectId Host::lastVisibleEntity() {
  AcDbDatabase* db = currentDatabase();
  if (!db) return {};
  const AcDbObjectId last = db->lastEntity();
  const std::vector<AcDbObjectId> visible = selectableEntities();
  if (std::find(visible.begin(), visible.end(), last) != visible.end()) return last;
  // The newest one is hidden (a program's template, say): handles number the entities in
  // the order they were made.
  AcDbObjectId newest;
  for (AcDbObjectId id : visible)
    if (newest.isNull() || id.handle() > newest.handle()) newest = id;
  return newest;
}

// Pre-selected objects are used up on any call: they are cleared even when the filter rejects all
// of them, and in that case the prompt is shown as usual.
int Host::selectObjects(const resbuf* filter, std::vector<AcDbObjectId>& out, bool usePickfirst) {
  out.clear();
  if (usePickfirst && !pickfirst_.empty()) {
    for (AcDbObjectId id : pickfirst_) {
      auto* e = peek<AcDbEntity>(id);
      if (e && !e->isErased() && matchesFilter(*e, filter)) out.push_back(id);
    }
    pickfirst_.clear();
    if (!out.empty()) {
      // The user answered before being asked: whatever prompt stands there is done.
      endInputLine();
      if (view_) view_->regen();
      return RTNORM;
    }
  }
  const std::vector<AcDbObjectId> model = selectableEntities();
  // The view highlights the objects as they are selected; nested selections (a program's
  // inside a command's) show their own.
  struct Shown {
    std::vector<AcDbObjectId>& shown;
    std::vector<AcDbObjectId> before;
    ~Shown() { shown = std::move(before); }
  } shown{beingSelected_, beingSelected_};
  bool removing = false;
  // The "found" count includes every candidate, even erased ones and those the filter rejects.
  // Example: in remove mode, with three found, two of them already selected and one filtered out,
  // it prints "3 found, 2 removed" and "1 were filtered out."
  auto take = [&](std::vector<AcDbObjectId> found) {
    size_t before = out.size(), filtered = 0;
    for (AcDbObjectId id : found) {
      auto* e = peek<AcDbEntity>(id);
      if (!e || e->isErased()) continue;
      if (!matchesFilter(*e, filter)) {
        ++filtered;
        continue;
      }
      auto at = std::find(out.begin(), out.end(), id);
      if (removing && at != out.end()) out.erase(at);
      else if (!removing && at == out.end()) out.push_back(id);
    }
    size_t changed = removing ? before - out.size() : out.size() - before;
    beingSelected_ = out;
    if (view_) view_->regen();
    prompt("\n" + std::to_string(found.size()) + " found");
    if (removing) prompt(", " + std::to_string(changed) + " removed");
    if (filtered) prompt("\n" + std::to_string(filtered) + " were filtered out.");
  };
  // Both corners are read as points in the UCS and converted to world coordinates, so the box is
  // compared in world x and y.
  auto window = [&](bool crossing) -> int {
    AcGePoint3d a, b;
    int rc = getPoint(nullptr, "\nFirst corner: ", a);
    if (rc != RTNORM) return rc;
    rc = getPoint(nullptr, "\nOther corner: ", b);
    if (rc != RTNORM) return rc;
    AcGeMatrix3d toW = ucsToWorld();
    a = toW.apply(a);
    b = toW.apply(b);
    AcGePoint3d lo(std::min(a.x, b.x), std::min(a.y, b.y), 0), hi(std::max(a.x, b.x), std::max(a.y, b.y), 0);
    std::vector<AcDbObjectId> found;
    for (AcDbObjectId id : model) {
      AcDbExtents ext;
      auto* e = peek<AcDbEntity>(id);
      if (e && e->getGeomExtents(ext) == Acad::eOk && (crossing ? touches(ext, lo, hi) : inside(ext, lo, hi)))
        found.push_back(id);
    }
    take(found);
    return RTNORM;
  };
  for (;;) {
    prompt(removing ? "\nRemove objects: " : "\nSelect objects: ");
    InputEvent e = read(InputRequest{InputRequest::Objects, "Select objects: "});
    if (e.kind == InputEvent::Cancel || e.kind == InputEvent::End) {
      print("*Cancel*");
      endInputLine();
      out.clear();
      return RTCAN;
    }
    // Typed text is echoed after the prompt, under the same echo rule as the prompt itself.
    if (e.kind == InputEvent::Text) prompt(e.text);
    // Whatever the user gave ended the prompt's line.
    if (echoing()) endInputLine();
    if (e.kind == InputEvent::Enter) break;
    if (e.kind == InputEvent::Objects) {
      take(e.objects);
      continue;
    }
    std::optional<AcGePoint3d> pick;
    if (e.kind == InputEvent::Point) pick = e.point;
    std::string word;
    // Text is first tried as a coordinate, so "3,4" picks at that point. Only other words are read
    // as options, and case does not matter.
    if (e.kind == InputEvent::Text) {
      word = e.text;
      word = os::upperAscii(word);
      if (!pick) pick = parsePoint(e.text);
    }
    if (pick) {
      // The newest entity whose extents hold the point, as the pick box would find it.
      AcGePoint3d w = ucsToWorld().apply(*pick);
      std::vector<AcDbObjectId> found;
      // Walks the list from its end, so the latest-listed entity wins. Extents are widened by 0.5
      // drawing units on each side in x and y: a line from (0,0) to (10,0) is found by a pick at
      // (5,0.4) but not at (5,0.6).
      for (auto it = model.rbegin(); it != model.rend(); ++it) {
        AcDbExtents ext;
        auto* ent = peek<AcDbEntity>(*it);
        if (ent && ent->getGeomExtents(ext) == Acad::eOk) {
          ext.expandBy(AcGeVector3d(0.5, 0.5, 0));
          ext.expandBy(AcGeVector3d(-0.5, -0.5, 0));
          if (touches(ext, w, w)) {
            found.push_back(*it);
            break;
          }
        }
      }
      take(found);
      continue;
    }
    if (word == "ALL") take(model);
    else if (word == "L" || word == "LAST") {
      AcDbObjectId last = lastVisibleEntity();
      take(last.isNull() ? std::vector<AcDbObjectId>{} : std::vector<AcDbObjectId>{last});
    } else if (word == "P" || word == "PREVIOUS") take(previous_);
    else if (word == "R" || word == "REMOVE") removing = true;
    else if (word == "A" || word == "ADD") removing = false;
    else if (word == "W" || word == "WINDOW" || word == "C" || word == "CROSSING") {
      // Only a cancel at either corner cancels the whole selection. Enter or any other non-normal
      // answer at a corner just returns to the Select objects prompt.
      int rc = window(word[0] == 'C');
      if (rc == RTCAN) {
        out.clear();
        return RTCAN;
      }
    } else {
      print("\n*Invalid selection*\nExpects a point or Window/Last/Crossing/ALL/Add/Remove/Previous");
    }
  }
  // Enter ends the loop, and an empty set is reported as RTNONE.
  return out.empty() ? RTNONE : RTNORM;
}

// Each space-separated word becomes one typed answer, empty pieces from repeated spaces are
// dropped, and a final Enter closes the prompt. Example: "W 0,0 10,10" chooses Window, the two
// corners answer its point prompts, and Enter ends the selection. The feed is the innermost one
// while selectObjects runs, without the pre-selection, and is removed afterwards.
int Host::selectWith(const std::string& answers, std::vector<AcDbObjectId>& out) {
  std::deque<InputEvent> args;
  size_t start = 0;
  while (start < answers.size()) {
    size_t end = answers.find(' ', start);
    std::string word = answers.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!word.empty()) args.push_back(InputEvent::makeText(word));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  args.push_back(InputEvent::make(InputEvent::Enter));
  feeds_.push_back(std::move(args));
  int rc = selectObjects(nullptr, out, false);
  feeds_.pop_back();
  return rc;
}

}  // namespace cadhost
