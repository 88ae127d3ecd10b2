#pragma once
// A fresh drawing in the process-wide host for each test, with queued input and the
// command line's output captured.

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "cad/acdb.h"
#include "cad/ads.h"
#include "cad/host/host.h"

namespace cadtest {

using cadhost::Host;
using cadhost::InputEvent;

// Answers prompts from a queue; an empty queue ends the input (the prompt is cancelled).
class QueuedInput : public cadhost::InputSource {
 public:
  InputEvent next(const cadhost::InputRequest& request) override {
    if (events.empty()) {
      ++unanswered;
      lastPrompt = request.prompt;
      return InputEvent::make(InputEvent::End);
    }
    InputEvent e = events.front();
    events.pop_front();
    return e;
  }
  QueuedInput& text(const std::string& t) {
    events.push_back(InputEvent::makeText(t));
    return *this;
  }
  QueuedInput& point(double x, double y, double z = 0) {
    events.push_back(InputEvent::makePoint(InputEvent::Point, {x, y, z}));
    return *this;
  }
  QueuedInput& drag(double x, double y) {
    events.push_back(InputEvent::makePoint(InputEvent::Drag, {x, y, 0}));
    return *this;
  }
  QueuedInput& enter() {
    events.push_back(InputEvent::make(InputEvent::Enter));
    return *this;
  }
  QueuedInput& esc() {
    events.push_back(InputEvent::make(InputEvent::Cancel));
    return *this;
  }
  std::deque<InputEvent> events;
  int unanswered = 0;
  std::string lastPrompt;
};

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Host& h = host();
    h.setOutput([this](std::string_view t) { output.append(t); });
    h.setInputSource(&input);
    h.newDocument("Test.dwg");
    h.setUcs({}, {1, 0, 0}, {0, 1, 0});
  }
  void TearDown() override {
    Host& h = host();
    h.closeCurrentDocument();
    h.setInputSource(nullptr);
    h.setOutput(nullptr);
  }
  static Host& host() { return Host::instance(); }
  AcDbDatabase* db() { return host().currentDatabase(); }
  // Types a line at the command prompt (the rest of the answers from `input`).
  void type(const std::string& line) { host().execute(line); }
  bool saw(const std::string& text) const { return output.find(text) != std::string::npos; }

  // Entities of model space, erased ones left out.
  std::vector<AcDbObjectId> modelSpace() {
    std::vector<AcDbObjectId> ids;
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return ids;
    for (auto it = ms->newIterator(); !it->done(); it->step()) {
      AcDbObjectId id;
      it->getEntityId(id);
      ids.push_back(id);
    }
    ms->close();
    return ids;
  }
  template <typename T>
  int count() {
    int n = 0;
    for (AcDbObjectId id : modelSpace()) {
      AcDbEntity* e = nullptr;
      if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
      n += T::cast(e) ? 1 : 0;
      e->close();
    }
    return n;
  }

  QueuedInput input;
  std::string output;
};

}  // namespace cadtest
