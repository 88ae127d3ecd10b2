// What the host window shows while a program asks: the dragged objects placed by the drag
// function's matrix, the objects a program hid, and the options of a keyword prompt.

#include <optional>

#include "cad/app/prompt_options.h"
#include "cad/view/drawing_strokes.h"
#include "drawing_fixture.h"
#include "host_fixture.h"

namespace {

using namespace cadtest;
using cadhost::DragPreview;
using cadhost::InputRequest;
using cadhost::Stroke;

// Answers from a queue and notes, at every request, what the request and the host's
// preview were then (the moment a window would draw).
class Observer : public cadhost::InputSource {
 public:
  InputEvent next(const InputRequest& request) override {
    requests.push_back(request);
    previews.push_back(Host::instance().dragPreview());
    if (events.empty()) return InputEvent::make(InputEvent::End);
    InputEvent e = events.front();
    events.pop_front();
    return e;
  }
  std::deque<InputEvent> events;
  std::vector<InputRequest> requests;
  std::vector<DragPreview> previews;
};

// What a window draws of `db` now.
std::vector<Stroke> shownIn(AcDbDatabase& db) {
  const DragPreview& d = Host::instance().dragPreview();
  return cadhost::shownStrokes(db, Host::instance().hiddenEntities(),
                               d.active ? d.entities : std::vector<AcDbObjectId>(), d.matrix);
}

class ViewState : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    host().setInputSource(&observer);
  }
  AcDbObjectId addLine(double x0, double y0, double x1, double y1) {
    return appendToModelSpace(db(), std::make_unique<AcDbLine>(AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y1, 0)));
  }
  std::vector<Stroke> shown() { return shownIn(*db()); }
  static int redraw(AcDbObjectId id, int mode) {
    ads_name n;
    acdbGetAdsName(n, id);
    return ads_redraw(n, mode);
  }
  Observer observer;
};

// Doubles the objects and puts their origin at the cursor, as a placement with scale 2 does.
int placeAtCursorScaled(ads_point pt, ads_matrix mt) {
  for (int i = 0; i < 3; ++i) {
    mt[i][i] = 2;
    mt[i][3] = pt[i];
  }
  return RTNORM;
}
// Scribbles on the matrix but says it left the objects alone.
int leavesThemAlone(ads_point, ads_matrix mt) {
  mt[0][3] = 1e300;
  return RTNONE;
}

TEST_F(ViewState, DragFunctionMatrixPlacesThePreviewWhileTheRealObjectStays) {
  AcDbObjectId line = addLine(0, 0, 10, 0);
  ads_name ent, ss;
  acdbGetAdsName(ent, line);
  ASSERT_EQ(ads_ssadd(ent, nullptr, ss), RTNORM);
  // Hidden first, as a placement does, so only the dragged copy shows.
  ASSERT_EQ(redraw(line, 2), RTNORM);
  std::vector<std::vector<std::pair<double, double>>> drawn;  // the strokes a window would draw, at each request
  struct Capture : Observer {
    AcDbDatabase* db;
    std::vector<std::vector<std::pair<double, double>>>* drawn;
    InputEvent next(const InputRequest& r) override {
      std::vector<std::pair<double, double>> pts;
      for (const Stroke& s : shownIn(*db))
        for (const AcGePoint3d& q : s.points) pts.emplace_back(q.x, q.y);
      drawn->push_back(pts);
      return Observer::next(r);
    }
  } capture;
  capture.db = db();
  capture.drawn = &drawn;
  capture.events = {InputEvent::makePoint(InputEvent::Drag, {5, 5, 0}),
                    InputEvent::makePoint(InputEvent::Drag, {7, 1, 0}),
                    InputEvent::makePoint(InputEvent::Point, {20, 30, 0})};
  host().setInputSource(&capture);

  ads_point p = {0, 0, 0};
  ASSERT_EQ(ads_draggen(ss, "\nInsertion point: ", 0, placeAtCursorScaled, p), RTNORM);
  ASSERT_EQ(capture.previews.size(), 3u);
  EXPECT_TRUE(capture.previews[0].active);
  EXPECT_EQ(capture.previews[0].entities, std::vector<AcDbObjectId>{line});
  EXPECT_TRUE(capture.previews[0].matrix.isIdentity()) << "no cursor move yet";
  EXPECT_EQ(capture.previews[1].matrix(0, 3), 5);
  EXPECT_EQ(capture.previews[2].matrix(0, 3), 7);
  EXPECT_EQ(capture.previews[2].matrix(1, 3), 1);
  const std::vector<std::pair<double, double>> atSecondMove = {{7, 1}, {27, 1}};
  EXPECT_EQ(drawn[2], atSecondMove) << "the hidden original is left out, the copy is moved and scaled";

  EXPECT_FALSE(host().dragPreview().active) << "the preview ends with the prompt";
  AcDbLine* l = nullptr;
  ASSERT_EQ(acdbOpenObject(l, line, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(l->endPoint().isEqualTo({10, 0, 0})) << "only the program moves the real object";
  l->close();

  // A function that says it changed nothing shows the objects where they are.
  capture.previews.clear();
  capture.events = {InputEvent::makePoint(InputEvent::Drag, {5, 5, 0}), InputEvent::make(InputEvent::Enter)};
  EXPECT_EQ(ads_draggen(ss, "\nInsertion point: ", 0, leavesThemAlone, p), RTNONE);
  ASSERT_EQ(capture.previews.size(), 2u);
  EXPECT_TRUE(capture.previews[1].matrix.isIdentity());
  ads_ssfree(ss);
}

TEST_F(ViewState, RedrawHidesAndShowsEntitiesOfTheirOwnDrawing) {
  AcDbObjectId a = addLine(0, 0, 1, 0), b = addLine(0, 1, 1, 1);
  EXPECT_EQ(redraw(a, 2), RTNORM);
  EXPECT_EQ(redraw(b, 2), RTNORM);
  EXPECT_EQ(redraw(a, 1), RTNORM);
  EXPECT_EQ(host().hiddenEntities(), std::set<AcDbObjectId>{b});
  std::vector<Stroke> strokes = shown();
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].entity, a);
  // Highlighting leaves visibility alone; bad modes and names are refused as before.
  EXPECT_EQ(redraw(a, 3), RTNORM);
  EXPECT_EQ(redraw(a, 0), RTERROR);
  EXPECT_EQ(redraw(a, 5), RTERROR);
  ads_name bogus = {999999, 999999};
  EXPECT_EQ(ads_redraw(bogus, 2), RTERROR);
  EXPECT_EQ(host().hiddenEntities(), std::set<AcDbObjectId>{b});
  // Redrawing everything brings it back.
  EXPECT_EQ(ads_redraw(nullptr, 1), RTNORM);
  EXPECT_TRUE(host().hiddenEntities().empty());

  // Another drawing has its own set, and its closing leaves the others' alone.
  redraw(a, 2);
  host().newDocument("Other.dwg");
  EXPECT_TRUE(host().hiddenEntities().empty());
  redraw(addLine(0, 0, 5, 5), 2);
  EXPECT_EQ(host().hiddenEntities().size(), 1u);
  host().closeCurrentDocument();
  EXPECT_EQ(host().hiddenEntities(), std::set<AcDbObjectId>{a});
}

TEST_F(ViewState, KeywordListTravelsWithItsRequestOnly) {
  observer.events = {InputEvent::makeText("o"), InputEvent::makePoint(InputEvent::Point, {1, 2, 0})};
  ads_initget(0, "Auto Overwrite Custom");
  char kw[kAdsMaxString + 1];
  ASSERT_EQ(ads_getkword("\n块 'door' 已经存在，[自动更名(A)/覆盖(O)/重命名(R)]<自动更名>: ", kw), RTNORM);
  EXPECT_STREQ(kw, "Overwrite");
  ads_point p;
  ASSERT_EQ(ads_getpoint(nullptr, "\nPoint: ", p), RTNORM);
  ASSERT_EQ(observer.requests.size(), 2u);
  const std::vector<std::string> offered = {"Auto", "Overwrite", "Custom"};
  EXPECT_EQ(observer.requests[0].keywords, offered);
  EXPECT_EQ(observer.requests[0].kind, InputRequest::Keyword);
  EXPECT_TRUE(observer.requests[1].keywords.empty());
}

TEST(PromptOptions, BracketedChoicesLabelTheKeywordsWhenTheyCorrespond) {
  using Options = std::vector<std::pair<std::string, std::string>>;  // label, keyword
  struct Case {
    const char* prompt;
    std::vector<std::string> keywords;
    Options options;
  } cases[] = {
      {"\n块 'door' 已经存在，[自动更名(A)/覆盖(O)/重命名(R)]<自动更名>: ",
       {"Auto", "Overwrite", "Custom"},
       {{"自动更名(A)", "Auto"}, {"覆盖(O)", "Overwrite"}, {"重命名(R)", "Custom"}}},
      {"\n指定图块插入点，或者[基准点/最小字高(H)/缩放(S)]: ",
       {"Basepoint", "miniHeight", "Scale"},
       {{"基准点", "Basepoint"}, {"最小字高(H)", "miniHeight"}, {"缩放(S)", "Scale"}}},
      // More keywords than choices: each choice goes to the keyword its letters name, so a
      // keyword the prompt does not show gets no item.
      {"\n块 'door' 已经存在，[自动更名(A)/覆盖(O)/重命名(R)]<自动更名>: ",
       {"Auto", "Overwrite", "Custom", "Rename"},
       {{"自动更名(A)", "Auto"}, {"覆盖(O)", "Overwrite"}, {"重命名(R)", "Rename"}}},
      {"\n块'door'引用其本身。指定其它名称[自动更名(A)]<自动更名>: ", {"Auto", "Custom"}, {{"自动更名(A)", "Auto"}}},
      // Counts differ and a choice names no keyword: the keywords themselves, never a shifted label.
      {"\n指定其它名称[自动更名/覆盖(O)/重命名(R)]: ", {"Auto", "Custom"}, {{"Auto", "Auto"}, {"Custom", "Custom"}}},
      {"\n?/Make/Set: ", {"?", "Make", "Set"}, {{"?", "?"}, {"Make", "Make"}, {"Set", "Set"}}},
      {"\nOpen [only", {"Only"}, {{"Only", "Only"}}},
      // The last brackets count; a "/" in parentheses stays in its choice; an empty one falls back.
      {"[a/b] then [Zoom(X/XP)/ Pan ]: ", {"Zoom", "Pan"}, {{"Zoom(X/XP)", "Zoom"}, {"Pan", "Pan"}}},
      {"[/Pan]: ", {"Zoom", "Pan"}, {{"Zoom", "Zoom"}, {"Pan", "Pan"}}},
      {"[Zoom/Pan]: ", {}, {}},
  };
  for (const auto& c : cases) {
    Options got;
    for (const auto& o : cadhost::promptOptions(c.prompt, c.keywords)) got.emplace_back(o.label, o.keyword);
    EXPECT_EQ(got, c.options) << c.prompt;
  }
}

}  // namespace
