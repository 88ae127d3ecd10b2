#include "blockops/place_block.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <strings.h>
#include <vector>

#include "blockops/block_reference_ops.h"
#include "cad/acdb.h"
#include "cad/ads.h"
#include "resources/language.h"
#include "resources/string_ids.h"
#include "resources/text_format.h"

namespace blockops {
namespace {
constexpr int kIdNoTextInBlock = 2300;

// A zero or negative factor would flatten or mirror the block; the host refuses such input
// and asks again.
constexpr int kPositiveOnly = RSG_NONZERO | RSG_NONEG;

// Process-wide, as the prompts keep the last values entered until the plug-in unloads.
double g_defaultMinHeight = -1;
double g_defaultScale = 1.0;

// The state of the running placement. The host's drag callback is a plain function pointer
// without a context argument, so PlaceBlock publishes its state here for exactly its own
// duration; placements never nest, since nothing a placement calls starts another.
struct Placement {
  double scale = 1.0;        // S: the factor the final transform applies
  AcGePoint3d anchor;        // A: where the base point lies, scaled by S (world)
  AcGePoint3d baseAnchor;    // A when S was last 1
  AcGePoint3d lastDrag;      // the newest cursor position (world)
};
Placement* g_active = nullptr;

class ActivePlacement {
 public:
  explicit ActivePlacement(Placement& p) { g_active = &p; }
  ~ActivePlacement() { g_active = nullptr; }
  ActivePlacement(const ActivePlacement&) = delete;
  ActivePlacement& operator=(const ActivePlacement&) = delete;
};

std::string text(int id) { return res::loadString(id); }

bool ucsToWorld(const AcGePoint3d& in, AcGePoint3d& out) {
  resbuf from{}, to{};
  from.restype = to.restype = RTSHORT;
  from.resval.rint = 1;
  to.resval.rint = 0;
  const ads_point p = {in.x, in.y, in.z};
  ads_point w = {0, 0, 0};
  if (ads_trans(p, &from, &to, 0, w) != RTNORM) return false;
  out = AcGePoint3d(w[0], w[1], w[2]);
  return true;
}

int dragCallback(ads_point pt, ads_matrix mt) {
  Placement* p = g_active;
  if (!p) return RTNORM;
  AcGePoint3d cursor(pt[0], pt[1], pt[2]);
  if (!ucsToWorld(cursor, cursor)) ads_prompt("Tranucspt Error");
  const AcGeMatrix3d m = DragTransform(p->scale, p->anchor, cursor);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) mt[r][c] = m(r, c);
  p->lastDrag = cursor;
  return RTNORM;
}

class Selection {
 public:
  explicit Selection(const ads_name ss) {
    long n = 0;
    ads_sslength(ss, &n);
    for (long i = 0; i < n; ++i) {
      ads_name ent;
      AcDbObjectId id;
      if (ads_ssname(ss, i, ent) != RTNORM || acdbGetObjectId(id, ent) != Acad::eOk) continue;
      names_.push_back({ent[0], ent[1]});
      ids_.push_back(id);
    }
  }
  const std::vector<AcDbObjectId>& ids() const { return ids_; }
  // Hidden while the drag image stands for it; shown while another prompt runs.
  void show(bool visible) const {
    for (const auto& n : names_) {
      const ads_name ent = {n[0], n[1]};
      ads_redraw(ent, visible ? 1 : 2);
    }
  }

 private:
  std::vector<std::array<std::int64_t, 2>> names_;
  std::vector<AcDbObjectId> ids_;
};

// Shows the selection again on every way out of the placement.
class HiddenWhileDragging {
 public:
  explicit HiddenWhileDragging(const Selection& s) : s_(s) { s_.show(false); }
  ~HiddenWhileDragging() { s_.show(true); }
  HiddenWhileDragging(const HiddenWhileDragging&) = delete;
  HiddenWhileDragging& operator=(const HiddenWhileDragging&) = delete;

 private:
  const Selection& s_;
};

AcGePoint3d scaled(const AcGePoint3d& p, double s) { return AcGePoint3d(p.x * s, p.y * s, p.z * s); }

// Sets the factor. The anchor follows from the anchor at factor 1, so that choosing a
// scale twice does not compound the anchor while the entities are scaled only once.
void setScale(Placement& p, double s) {
  p.scale = s;
  p.anchor = scaled(p.baseAnchor, s);
}

void chooseBasePoint(Placement& p, const Selection& sel) {
  sel.show(true);
  // The entities take the scale and place they were last dragged to, and the user picks the
  // new base point on them as they now lie.
  TransformEntities(sel.ids(), DragTransform(p.scale, p.anchor, p.lastDrag));
  p.scale = 1.0;
  ads_initget(RSG_NONULL, nullptr);
  ads_point picked = {0, 0, 0};
  AcGePoint3d base = p.lastDrag;
  if (ads_getpoint(nullptr, text(strid::kBasePointPrompt).c_str(), picked) == RTNORM) {
    // Picked points are in the current UCS, the anchor is a world point.
    AcGePoint3d ucs(picked[0], picked[1], picked[2]);
    if (!ucsToWorld(ucs, base)) base = ucs;
  }
  p.anchor = p.baseAnchor = base;
  sel.show(false);
}

// Asks for a positive factor with the process-wide default; Enter keeps the default.
void askFactor(int promptId, double& value, const Selection& sel) {
  const std::string prompt = DefaultValuePrompt(text(promptId), value);
  sel.show(true);
  ads_initget(kPositiveOnly, nullptr);
  double answer = value;
  if (ads_getreal(prompt.c_str(), &answer) == RTNORM) value = answer;
  sel.show(false);
}

void chooseMinHeight(Placement& p, const Selection& sel) {
  const double h = MinTextHeight(sel.ids());
  if (!(h > 0)) {
    // Nothing to measure the wanted height against; the placement goes on unscaled.
    ads_prompt(text(kIdNoTextInBlock).c_str());
    return;
  }
  if (g_defaultMinHeight < 0) g_defaultMinHeight = h;
  askFactor(strid::kMinHeightPrompt, g_defaultMinHeight, sel);
  setScale(p, g_defaultMinHeight / h);
}

void chooseScale(Placement& p, const Selection& sel) {
  askFactor(strid::kScalePrompt, g_defaultScale, sel);
  setScale(p, g_defaultScale);
}

}  // namespace

PlacementPrompt ComposePlacementPrompt(int options) {
  struct Option {
    int bit, textId;
    const char* keyword;
  };
  static constexpr Option kOptions[] = {
      {kPlaceBasePoint, strid::kBasePointOption, "Basepoint"},
      {kPlaceMinHeight, strid::kMinHeightOption, "miniHeight"},
      {kPlaceScale, strid::kScaleOption, "Scale"},
  };
  PlacementPrompt out;
  std::string texts;
  for (const Option& o : kOptions) {
    if (!(options & o.bit)) continue;
    if (!texts.empty()) {
      texts += "/";
      out.keywords += " ";
    }
    texts += text(o.textId);
    out.keywords += o.keyword;
  }
  out.prompt = texts.empty() ? text(strid::kPromptPlain) : text(strid::kPromptWithOptions) + texts + "]: ";
  return out;
}

AcGeMatrix3d DragTransform(double scale, const AcGePoint3d& anchor, const AcGePoint3d& cursor) {
  AcGeMatrix3d m = AcGeMatrix3d::scaling(scale);
  const AcGeVector3d move = cursor - anchor;
  m(0, 3) = move.x;
  m(1, 3) = move.y;
  m(2, 3) = move.z;
  return m;
}

std::string DefaultValuePrompt(std::string_view pattern, double value) {
  std::string s = res::formatText(pattern, {value});
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s + ">: ";
}

int PlaceBlock(const ads_name selection, AcGePoint3d& point, int options) {
  const PlacementPrompt prompt = ComposePlacementPrompt(options);
  const Selection sel(selection);
  Placement p;
  p.anchor = p.baseAnchor = p.lastDrag = point;
  ActivePlacement active(p);
  HiddenWhileDragging hidden(sel);
  for (;;) {
    ads_initget((options & kPlaceNoEmpty) ? RSG_NONULL : 0, prompt.keywords.c_str());
    ads_point picked = {point.x, point.y, point.z};
    const int rc = ads_draggen(selection, prompt.prompt.c_str(), 0, dragCallback, picked);
    if (rc == RTNORM) {
      AcGePoint3d at(picked[0], picked[1], picked[2]);
      if (!ucsToWorld(at, at)) at = AcGePoint3d(picked[0], picked[1], picked[2]);
      TransformEntities(sel.ids(), DragTransform(p.scale, p.anchor, at));
      point = at;
      return RTNORM;
    }
    if (rc != RTKWORD) {
      // Enter, cancel, and also a host error: asking again could never end.
      return rc;
    }
    char keyword[kAdsMaxString + 1] = {};
    ads_getinput(keyword);
    if (strcasecmp(keyword, "Basepoint") == 0) chooseBasePoint(p, sel);
    else if (strcasecmp(keyword, "miniHeight") == 0) chooseMinHeight(p, sel);
    else if (strcasecmp(keyword, "Scale") == 0) chooseScale(p, sel);
  }
}

double DefaultMinTextHeight() { return g_defaultMinHeight; }
double DefaultPlacementScale() { return g_defaultScale; }

void resetPlacementDefaults() {
  g_defaultMinHeight = -1;
  g_defaultScale = 1.0;
}

}  // namespace blockops
