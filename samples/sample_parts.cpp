/*
 * Builds the drawings of the sample library and describes where each one goes. Each draw function
 * makes a Pen over one database and adds layers, block definitions and entities through it. A Pen
 * keeps a current layer and color that every later entity takes until they are changed, so the
 * order of layer() and color() calls decides how each entity is stamped. A block is created empty
 * with block(), filled by passing its id to the drawing calls, and placed with insert().
 * sampleParts pairs each draw function with its folder, file name, block record text, format flags
 * and summary.
 */
#include "sample_parts.h"

#include <cmath>

namespace samples {
namespace {

// Drawing helpers over the model space of a database.
class Pen {
 public:
  explicit Pen(AcDbDatabase& db) : db_(db) {}
  Pen& color(int c) {
    color_ = c;
    return *this;
  }
  // Looks the layer up by name and creates it only when it is missing, so `color` counts only on
  // creation. From then on layer_ holds its id and every later entity goes on it. The released
  // record belongs to the table once added.
  Pen& layer(const char* name, int color) {
    AcDbLayerTable* t = nullptr;
    db_.getLayerTable(t, AcDb::kForWrite);
    if (t->getAt(name, layer_) != Acad::eOk) {
      auto rec = std::make_unique<AcDbLayerTableRecord>();
      rec->setName(name);
      rec->setColor(AcCmColor(color));
      t->add(layer_, rec.get());
      rec.release()->close();
    }
    t->close();
    return *this;
  }
  // Appends to `block`, or to model space when that id is null. The database defaults come first
  // so that the pen's layer and color override them. The database takes the entity only when
  // appending succeeds; otherwise the unique_ptr deletes it and the returned id stays null.
  AcDbObjectId add(std::unique_ptr<AcDbEntity> e, AcDbObjectId block = {}) {
    AcDbBlockTableRecord* b = nullptr;
    acdbOpenObject(b, block.isNull() ? db_.modelSpaceId() : block, AcDb::kForWrite);
    e->setDatabaseDefaults(&db_);
    if (!layer_.isNull()) e->setLayer(layer_);
    e->setColorIndex(color_);
    AcDbObjectId id;
    if (b->appendAcDbEntity(id, e.get()) == Acad::eOk) e.release()->close();
    b->close();
    return id;
  }
  void line(double x1, double y1, double x2, double y2, AcDbObjectId block = {}) {
    add(std::make_unique<AcDbLine>(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0)), block);
  }
  void rect(double x1, double y1, double x2, double y2, AcDbObjectId block = {}) {
    auto p = std::make_unique<AcDbPolyline>();
    p->addVertexAt(0, {x1, y1});
    p->addVertexAt(1, {x2, y1});
    p->addVertexAt(2, {x2, y2});
    p->addVertexAt(3, {x1, y2});
    p->setClosed(true);
    add(std::move(p), block);
  }
  void circle(double x, double y, double r, AcDbObjectId block = {}) {
    add(std::make_unique<AcDbCircle>(AcGePoint3d(x, y, 0), AcGeVector3d::kZAxis, r), block);
  }
  // Angles are in degrees, counterclockwise from a0 to a1: arc(0, 0, w, 0, 90) is the quarter from
  // the x axis up to the y axis.
  void arc(double x, double y, double r, double a0, double a1, AcDbObjectId block = {}) {
    add(std::make_unique<AcDbArc>(AcGePoint3d(x, y, 0), r, a0 * kAcGePi / 180, a1 * kAcGePi / 180), block);
  }
  void text(double x, double y, double h, const char* s, AcDbObjectId block = {}) {
    add(std::make_unique<AcDbText>(AcGePoint3d(x, y, 0), s, db_.textstyle(), h), block);
  }
  // The fourth corner repeats the third, which makes the four-corner solid a triangle. Solids and
  // hatches always go to model space.
  void solid(double x1, double y1, double x2, double y2, double x3, double y3) {
    auto s = std::make_unique<AcDbSolid>();
    s->setPointAt(0, AcGePoint3d(x1, y1, 0));
    s->setPointAt(1, AcGePoint3d(x2, y2, 0));
    s->setPointAt(2, AcGePoint3d(x3, y3, 0));
    s->setPointAt(3, AcGePoint3d(x3, y3, 0));
    add(std::move(s));
  }
  // One outer loop of straight edges, with a bulge of 0 at every vertex.
  void hatch(std::vector<AcGePoint2d> loop) {
    auto h = std::make_unique<AcDbHatch>();
    h->appendLoop(AcDbHatch::kExternal, loop, std::vector<double>(loop.size(), 0));
    add(std::move(h));
  }
  // Returns the id of a new, empty definition; the draw functions fill it by passing this id to
  // the drawing calls.
  AcDbObjectId block(const char* name) {
    AcDbBlockTable* t = nullptr;
    db_.getBlockTable(t, AcDb::kForWrite);
    auto b = std::make_unique<AcDbBlockTableRecord>();
    b->setName(name);
    AcDbObjectId id;
    t->add(id, b.get());
    b.release()->close();
    t->close();
    return id;
  }
  void attdef(AcDbObjectId block, double x, double y, double h, const char* tag, const char* prompt, const char* value) {
    auto d = std::make_unique<AcDbAttributeDefinition>(AcGePoint3d(x, y, 0), value, tag, prompt, db_.textstyle());
    d->setHeight(h);
    add(std::move(d), block);
  }
  // A reference with one attribute per definition, valued from `values` in order.
  void insert(AcDbObjectId block, double x, double y, double scale, std::vector<const char*> values = {}) {
    // Values are handed out only to entities that open as attribute definitions, in the order the
    // definition holds them. Surplus values are ignored, and a missing value leaves the
    // definition's default text. The scale is set before the attributes take the reference's
    // transform, so they scale with it.
    auto ref = std::make_unique<AcDbBlockReference>(AcGePoint3d(x, y, 0), block);
    ref->setScaleFactors(AcGeScale3d(scale));
    AcDbBlockTableRecord* def = nullptr;
    acdbOpenObject(def, block, AcDb::kForRead);
    std::size_t i = 0;
    for (AcDbObjectId id : def->entityIds()) {
      AcDbAttributeDefinition* d = nullptr;
      if (acdbOpenObject(d, id, AcDb::kForRead) != Acad::eOk) continue;
      auto a = std::make_unique<AcDbAttribute>();
      a->setAttributeFromBlock(d, ref->blockTransform());
      if (i < values.size()) a->setTextString(values[i]);
      ++i;
      ref->appendAttribute(a.release());
      d->close();
    }
    def->close();
    add(std::move(ref));
  }

 private:
  AcDbDatabase& db_;
  AcDbObjectId layer_;
  // 256 is the color index meaning by layer, so entities take their layer's color until color() is
  // called.
  int color_ = 256;
};

// Author, comments, last-saved-by and revision are the same for every part; custom properties are
// added in the order given.
AcDbDatabaseSummaryInfo summary(const char* title, const char* subject, const char* keywords,
                                std::vector<std::pair<std::string, std::string>> custom = {}) {
  AcDbDatabaseSummaryInfo s;
  s.title = title;
  s.subject = subject;
  s.author = "样例库 Sample library";
  s.keywords = keywords;
  s.comments = "Drawn by cadhost for the sample library.";
  s.lastSavedBy = "cadhost";
  s.revisionNumber = "1";
  for (auto& [n, v] : custom) s.setCustom(n, v);
  return s;
}

// The frame reaches 5 units beyond the opening on every side. With two leaves each is half the
// width; for 1500, the leaves are 750 long, at x 0 and 1500, with arcs from 0 to 90 and from 90 to
// 180 degrees, so both swing toward the middle.
void door(AcDbDatabase& db, double width, bool twoLeaves) {
  Pen p(db);
  p.layer("门", 3);
  p.rect(-5, -5, width + 5, 5);
  if (twoLeaves) {
    const double w = width / 2;
    p.line(0, 0, 0, w);
    p.arc(0, 0, w, 0, 90);
    p.line(width, 0, width, w);
    p.arc(width, 0, w, 90, 180);
  } else {
    p.line(0, 0, 0, width);
    p.arc(0, 0, width, 0, 90);
  }
  // The door number and width as attributes of a tag block.
  AcDbObjectId tag = p.block("DOOR_TAG");
  p.color(2).circle(0, 0, 40, tag);
  p.attdef(tag, -25, -8, 16, "NO", "Door number", "D1");
  p.attdef(tag, -25, -60, 12, "WIDTH", "Width", "900");
  // The reference goes back to by-layer color while the tag's circle keeps color 2. It sits 120
  // below the middle of the opening, and its values replace the definition's defaults D1 and 900.
  p.color(256).insert(tag, width / 2, -120, 1, {"M-01", twoLeaves ? "1500" : "900"});
}

void window(AcDbDatabase& db, double width) {
  Pen p(db);
  p.layer("窗", 4);
  p.rect(0, 0, width, 240);
  p.line(0, 80, width, 80);
  p.line(0, 160, width, 160);
  // The width is cast to int so that 1800 gives "C-1800"; std::to_string of the double would give
  // "1800.000000".
  p.color(1).text(0, 280, 60, ("C-" + std::to_string(static_cast<int>(width))).c_str());
}

void bolt(AcDbDatabase& db, double d) {
  Pen p(db);
  p.layer("FASTENER", 7);
  // The head is 0.7d wide and 1.6d tall; the shank is 4d long and d tall. For d = 10 the shank
  // runs from 7 to 47, and the thread strokes start at 23 and repeat every 2.5, each slanting
  // 1.25, which gives ten strokes up to 45.5.
  const double head = 0.7 * d, len = 4 * d;
  p.rect(0, -d * 0.8, head, d * 0.8);
  p.rect(head, -d / 2, head + len, d / 2);
  p.color(8);
  for (double x = head + len * 0.4; x < head + len; x += d / 4) p.line(x, -d / 2, x + d / 8, d / 2);
  p.color(256);
  p.hatch({{0, -d * 0.8}, {head, -d * 0.8}, {head, d * 0.8}, {0, d * 0.8}});
}

void nut(AcDbDatabase& db, double d) {
  Pen p(db);
  p.layer("FASTENER", 7);
  auto hex = std::make_unique<AcDbPolyline>();
  // The hexagon's corners lie on a circle of radius d, starting on the x axis. Its flats are about
  // 0.866d from the center, so the color-1 circle at 0.85d fits just inside them.
  for (int i = 0; i < 6; ++i) hex->addVertexAt(i, {d * std::cos(i * kAcGePi / 3), d * std::sin(i * kAcGePi / 3)});
  hex->setClosed(true);
  p.add(std::move(hex));
  p.circle(0, 0, d / 2);
  p.color(1).circle(0, 0, d * 0.85);
}

void washer(AcDbDatabase& db) {
  // The file is named after the block it holds, as some libraries keep them.
  Pen p(db);
  AcDbObjectId w = p.block("WASHER");
  p.circle(0, 0, 10, w);
  p.circle(0, 0, 5.5, w);
  // The two circles were added before any layer was set, so inside the definition they keep the
  // database's default layer. Only the two references go on FASTENER; the second one is half size,
  // 30 to the right.
  p.layer("FASTENER", 7).insert(w, 0, 0, 1);
  p.insert(w, 30, 0, 0.5);
}

void screw(AcDbDatabase& db) {
  Pen p(db);
  p.layer("FASTENER", 6);
  p.arc(0, 0, 5, 90, 270);
  p.line(0, 5, 0, -5);
  p.rect(0, -2, 30, 2);
  // The tip is a triangle from the shank's end at x 30 to a point at (34, 0).
  p.solid(30, -2, 30, 2, 34, 0);
}

void switchSymbol(AcDbDatabase& db) {
  Pen p(db);
  p.layer("电气", 1);
  p.circle(0, 0, 2);
  p.line(1.4, 1.4, 10, 10);
  p.line(10, 10, 12, 8);
  p.color(7).text(-3, -6, 2.5, "开关 S1");
}

void socket(AcDbDatabase& db) {
  Pen p(db);
  p.layer("电气", 1);
  p.arc(0, 0, 5, 0, 180);
  p.line(-5, 0, 5, 0);
  p.line(0, 5, 0, 9);
  p.hatch({{-5, 0}, {5, 0}, {5, -1}, {-5, -1}});
}

void lamp(AcDbDatabase& db) {
  Pen p(db);
  p.layer("LIGHTING", 2);
  p.circle(0, 0, 5);
  p.line(-3.5, -3.5, 3.5, 3.5);
  p.line(-3.5, 3.5, 3.5, -3.5);
}

void textHeights(AcDbDatabase& db) {
  Pen p(db);
  p.layer("TEXT", 7);
  double y = 0;
  for (double h : {1.0, 2.5, 3.5, 5.0, 7.0, 10.0, 14.0, 20.0}) {
    char s[64];
    std::snprintf(s, sizeof s, "字高 Height %g", h);
    p.text(0, y, h, s);
    // Each baseline is 1.8 times the previous height above the one before: y runs 0, 1.8, 6.3,
    // 12.6 and so on.
    y += h * 1.8;
  }
}

void titleBlock(AcDbDatabase& db) {
  Pen p(db);
  p.layer("TITLE", 7);
  p.rect(0, 0, 180, 56);
  p.line(0, 14, 180, 14);
  p.line(0, 28, 180, 28);
  p.line(50, 0, 50, 56);
  p.text(5, 33, 8, "TITLE");
  p.text(55, 33, 8, "标题栏");
}

void legend(AcDbDatabase& db) {
  Pen p(db);
  p.layer("LEGEND", 5);
  p.rect(0, 0, 120, 80);
  p.color(1).circle(20, 60, 6);
  p.color(3).rect(12, 30, 28, 42);
  p.color(5).solid(14, 8, 26, 8, 20, 20);
  p.color(7).text(40, 57, 5, "图例 Legend");
}

}  // namespace

std::vector<Part> sampleParts() {
  std::vector<Part> parts;
  auto add = [&](Part p) { parts.push_back(std::move(p)); };
  // Fields in Part order: folder, file, block name, design text, r12, preview, slide, summary,
  // draw.
  add({"门窗", "单开门.dwg", "单开门 M0921", "900 x 2100", false, true, false,
       summary("单开门", "门", "门, door", {{"规格", "900x2100"}, {"Material", "Wood"}}),
       [](AcDbDatabase& db) { door(db, 900, false); }});
  add({"门窗", "双开门.dwg", "双开门 M1521", "1500 x 2100", false, true, false,
       summary("双开门", "门", "门, door", {{"规格", "1500x2100"}}),
       [](AcDbDatabase& db) { door(db, 1500, true); }});
  add({"门窗", "推拉窗.dwg", "推拉窗 C1815", "", false, true, false, summary("推拉窗", "窗", "窗, window"),
       [](AcDbDatabase& db) { window(db, 1800); }});
  add({"门窗", "Window-600.dwg", "Window 600", "", false, true, false, summary("Window 600", "Window", "window"),
       [](AcDbDatabase& db) { window(db, 600); }});
  add({"Fasteners", "Bolt-M10.dwg", "M10 螺栓", "GB/T 5782", false, true, false,
       summary("Hex bolt M10", "Fastener", "bolt, 螺栓", {{"Standard", "GB/T 5782"}}),
       [](AcDbDatabase& db) { bolt(db, 10); }});
  add({"Fasteners", "Nut-M10.dwg", "M10 螺母", "", false, true, false, summary("Hex nut M10", "Fastener", "nut"),
       [](AcDbDatabase& db) { nut(db, 10); }});
  add({"Fasteners", "WASHER.dwg", "WASHER", "", false, true, false, summary("Washer", "Fastener", "washer"),
       washer});
  add({"Fasteners", "Screw.dwg", "Screw", "", false, true, false, summary("Screw", "Fastener", "screw"), screw});
  add({"电气符号", "开关.dwg", "开关", "", false, true, false, summary("开关", "电气符号", "switch"), switchSymbol});
  add({"电气符号", "插座.dwg", "插座", "", false, true, false, summary("插座", "电气符号", "socket"), socket});
  add({"电气符号", "Lamp.dwg", "Lamp", "", false, true, false, summary("Lamp", "Lighting", "lamp"), lamp});
  add({"Text", "Text-Heights.dwg", "字高 Text heights", "", false, true, false,
       summary("Text heights", "Text", "text"), textHeights});
  // An empty block name writes no block record. With r12 set, make_sample_library writes the R12
  // format and no summary.
  add({"Old", "Title-R12.dwg", "", "", true, false, false, {}, titleBlock});
  // This part has no preview bitmap but does get a slide written beside it.
  add({"Old", "Legend.dwg", "Legend", "", false, false, true, summary("Legend", "Slide only", "legend"), legend});
  return parts;
}

}  // namespace samples
