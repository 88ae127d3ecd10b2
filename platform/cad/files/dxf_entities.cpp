/*
 * Turns parsed DXF records into host entities for the DXF reader. DxfNames maps layer, linetype,
 * text style, dimension style and block names to ids in the drawing, and creates a layer the file
 * uses without defining it. DxfEntityBuilder::build picks a path by record type: POLYLINE and
 * INSERT also consume the VERTEX or ATTRIB records and the SEQEND after them, and every other type
 * goes through make, which hands SPLINE and MLINE to their own builders. properties then applies
 * the common groups. DxfRecord marks itself bad when a number does not parse, so builders read
 * their values first and check bad() afterwards; a null or bad result is counted in `skipped`.
 */
#include "cad/files/dxf_entities.h"

#include <cmath>

#include "cad/db/block_reference.h"
#include "cad/db/curves.h"
#include "cad/db/database.h"
#include "cad/db/dimension.h"
#include "cad/db/hatch.h"
#include "cad/db/leader.h"
#include "cad/db/mline.h"
#include "cad/db/more_dimensions.h"
#include "cad/db/object_slot.h"
#include "cad/db/old_polylines.h"
#include "cad/db/spline.h"
#include "cad/db/solids.h"
#include "cad/db/symbol_tables.h"
#include "cad/db/text.h"
#include "cad/files/dim_var_codes.h"
#include "cad/files/ocs.h"
#include "os/ascii_text.h"

namespace cadhost {
namespace {

// DXF angles (groups 50, 51, 52) are in degrees; for example 90 * kRad gives π/2.
constexpr double kRad = kAcGePi / 180.0;
// Bounds on counts a file states, so that a hostile count cannot make the reader allocate.
constexpr std::size_t kMaxVertices = 1u << 20;

// The id starts null and only getAt can fill it, so an empty name or a table that cannot be peeked
// gives a null id.
template <typename Table, typename Rec>
AcDbObjectId lookup(AcDbObjectId tableId, const std::string& name) {
  AcDbObjectId id;
  if (auto* t = peek<Table>(tableId); t && !name.empty()) t->getAt(name.c_str(), id);
  return id;
}

// A text's placement: DXF keeps the start point in the text's plane.
bool textBody(const DxfRecord& r, AcDbText& t, DxfNames& names) {
  // The normal is made sane first because both the start point and the alignment point are
  // converted from the text's plane with it.
  AcGeVector3d n = saneNormal(r.normal());
  t.setNormal(n);
  t.setPosition(fromOcs(n, r.point(10)));
  // A missing height defaults to 2.5; a zero or negative height leaves the text's own height
  // unchanged.
  double h = r.real(40, 2.5);
  if (h > 0) t.setHeight(h);
  t.setTextString(r.text(1).c_str());
  t.setRotation(r.real(50, 0) * kRad);
  double w = r.real(41, 1);
  if (w > 0) t.setWidthFactor(w);
  // No style named: the text keeps none, as the host's own dimension texts do.
  if (r.has(7)) {
    AcDbObjectId style = names.textStyle(r.text(7));
    // A style name the drawing does not have falls back to the database's current text style.
    t.setTextStyle(style.isNull() ? names.db().textstyle() : style);
  }
  // Justification; attributes and their definitions keep the vertical mode in 74.
  const int horizontal = r.integer(72, 0);
  // TEXT takes vertical justification from 73; ATTRIB and ATTDEF take it from 74.
  const int vertical = r.type() == "TEXT" ? r.integer(73, 0) : r.integer(74, 0);
  // When both modes are 0 no alignment point is set; otherwise it comes from group 11, or from the
  // position when 11 is absent.
  if (horizontal != 0 || vertical != 0) {
    t.setHorizontalMode(horizontal);
    t.setVerticalMode(vertical);
    t.setAlignmentPoint(r.has(11) ? fromOcs(n, r.point(11)) : t.position());
  }
  // The result is false if any number read above failed to parse.
  return !r.bad();
}

// The bulge of an arc edge from its centre, radius, angles and direction.
double arcBulge(double start, double end, bool ccw) {
  // fmod, not repeated steps: a file's angle may be huge, where adding 2π changes nothing.
  double sweep = std::fmod(ccw ? end - start : start - end, 2 * kAcGePi);
  // fmod keeps the sign of its dividend, so a negative remainder is shifted up; for example ccw
  // from 350° to 10° gives fmod(-340°) = -340°, which becomes 20°.
  if (sweep < 0) sweep += 2 * kAcGePi;
  // A NaN or infinite sweep becomes 0, which gives a straight edge with bulge 0.
  if (!std::isfinite(sweep)) sweep = 0;
  // The bulge is tan(sweep/4): a 180° sweep gives 1 and a 20° sweep gives about 0.0875.
  double b = std::tan(sweep / 4);
  return ccw ? b : -b;
}

// Hatch boundaries: polyline paths as they are; edge paths become vertices (arc edges with
// their bulge, other curves by their end points).
bool hatchLoops(const DxfRecord& r, AcDbHatch& h) {
  // Group 91 holds the loop count; without it the hatch simply has no boundaries and is still
  // built.
  auto first = r.find(91);
  if (!first) return true;
  std::size_t i = *first + 1;
  const std::size_t end = r.end();
  // A zero or negative count runs no loop; the loop also stops when the record runs out, whatever
  // the count says.
  int loops = r.integerAt(*first);
  for (int l = 0; l < loops && i < end; ++l) {
    while (i < end && r.at(i).code != 92) ++i;
    if (i >= end) break;
    // Each path begins at the next group 92 (its type flags); groups before it are passed over.
    int type = r.integerAt(i++);
    std::vector<AcGePoint2d> verts;
    std::vector<double> bulges;
    if (type & AcDbHatch::kPolyline) {
      bool hasBulge = false;
      std::size_t count = 0;
      // The path header runs up to the first vertex: 72 says whether bulges follow and 93 gives
      // the vertex count, with a negative count clamped to 0.
      for (; i < end && r.at(i).code != 10; ++i) {
        if (r.at(i).code == 72) hasBulge = r.integerAt(i) != 0;
        if (r.at(i).code == 93) count = static_cast<std::size_t>(std::max(0, r.integerAt(i)));
      }
      // Each vertex is a 10 followed by a 20 (y is 0 when no 20 follows) and, only when the path
      // has bulges, a 42.
      for (std::size_t v = 0; v < count && v < kMaxVertices && i < end && r.at(i).code == 10; ++v) {
        AcGePoint2d p{r.realAt(i), i + 1 < end && r.at(i + 1).code == 20 ? r.realAt(i + 1) : 0.0};
        i += 2;
        double b = 0;
        if (hasBulge && i < end && r.at(i).code == 42) b = r.realAt(i++);
        verts.push_back(p);
        bulges.push_back(b);
      }
    } else {
      std::size_t edges = 0;
      // An edge path takes its edge count only from a 93 right after the 92; without one it has no
      // edges.
      if (i < end && r.at(i).code == 93) edges = static_cast<std::size_t>(std::max(0, r.integerAt(i++)));
      for (std::size_t e = 0; e < edges && e < kMaxVertices && i < end; ++e) {
        while (i < end && r.at(i).code != 72 && r.at(i).code != 92 && r.at(i).code != 97) ++i;
        // If a new path (92) or a source count (97) comes before the next edge type, this path's
        // edges end.
        if (i >= end || r.at(i).code != 72) break;
        int edgeType = r.integerAt(i++);
        // The edge's own groups run to the next edge type, path or source count.
        std::size_t stop = i;
        while (stop < end && r.at(stop).code != 72 && r.at(stop).code != 92 && r.at(stop).code != 97) ++stop;
        // val returns the first value of `code` within this edge's groups, or 0 when the edge has
        // none.
        auto val = [&](int code) -> double {
          for (std::size_t k = i; k < stop; ++k)
            if (r.at(k).code == code) return r.realAt(k);
          return 0;
        };
        // Edge type 2 is read as a circular arc: 10/20 are the centre, 40 the radius, 50/51 the
        // angles and 73 the direction.
        if (edgeType == 2) {
          double cx = val(10), cy = val(20), rad = val(40), a0 = val(50) * kRad, a1 = val(51) * kRad;
          bool ccw = true;
          for (std::size_t k = i; k < stop; ++k)
            if (r.at(k).code == 73) ccw = r.integerAt(k) != 0;
          // A counterclockwise arc starts at angle a0 and a clockwise one at -a0; for example
          // centre (0,0), radius 2, a0 = 90° clockwise gives the vertex (0,-2).
          double s = ccw ? a0 : -a0;
          verts.push_back({cx + rad * std::cos(s), cy + rad * std::sin(s)});
          bulges.push_back(arcBulge(a0, a1, ccw));
        } else {
          // Any other edge type adds only its 10/20 point with a zero bulge, so the path runs
          // straight from it to the next vertex.
          verts.push_back({val(10), val(20)});
          bulges.push_back(0);
        }
        // The scan resumes at the next edge type, path or source count.
        i = stop;
      }
    }
    // A loop with fewer than two vertices is dropped; the polyline bit is cleared from the flags
    // it is given.
    if (verts.size() >= 2) h.appendLoop(type & ~AcDbHatch::kPolyline, verts, bulges);
  }
  return !r.bad();
}

}  // namespace

AcDbObjectId DxfNames::layer(const std::string& given) {
  // An empty layer name means layer "0".
  std::string name = given.empty() ? "0" : given;
  AcDbObjectId id = lookup<AcDbLayerTable, AcDbLayerTableRecord>(db_.layerTableId(), name);
  if (!id.isNull()) return id;
  // A file may use a layer it never defined; the host makes it, as on reading any drawing.
  AcDbLayerTable* table = nullptr;
  // If the layer table cannot be opened for writing, the entity goes on the current layer.
  if (db_.getLayerTable(table, AcDb::kForWrite) != Acad::eOk) return db_.clayer();
  auto rec = std::make_unique<AcDbLayerTableRecord>();
  // The record stays owned by the unique_ptr until add succeeds; if setName or add fails it is
  // destroyed and the null id leads to the current layer.
  if (rec->setName(name.c_str()) == Acad::eOk && table->add(id, rec.get()) == Acad::eOk) {
    // New layers get the CONTINUOUS linetype when the drawing has one; otherwise the lookup
    // returns a null id.
    rec->setLinetypeObjectId(lookup<AcDbLinetypeTable, AcDbLinetypeTableRecord>(db_.linetypeTableId(), "CONTINUOUS"));
    rec.release()->close();
  }
  // The table is closed on both paths, whether the add succeeded or not.
  table->close();
  return id.isNull() ? db_.clayer() : id;
}

AcDbObjectId DxfNames::linetype(const std::string& name) {
  // "BYLAYER" in any letter case, an empty name and any unknown name all give a null id, which
  // leaves the entity's linetype unchanged.
  if (name.empty() || os::upperAscii(name) == "BYLAYER") return {};
  return lookup<AcDbLinetypeTable, AcDbLinetypeTableRecord>(db_.linetypeTableId(), name);
}

AcDbObjectId DxfNames::textStyle(const std::string& name) {
  return lookup<AcDbTextStyleTable, AcDbTextStyleTableRecord>(db_.textStyleTableId(), name);
}

AcDbObjectId DxfNames::dimStyle(const std::string& name) {
  AcDbObjectId id = lookup<AcDbDimStyleTable, AcDbDimStyleTableRecord>(db_.dimStyleTableId(), name);
  // An unknown or empty name falls back to the database's current dimension style.
  return id.isNull() ? db_.dimstyle() : id;
}

AcDbObjectId DxfNames::block(const std::string& name) const {
  // The name is upper-cased before the search, so entries in `blocks` are only found under
  // upper-case keys.
  auto it = blocks.find(os::upperAscii(name));
  return it == blocks.end() ? AcDbObjectId() : it->second;
}

bool DxfEntityBuilder::properties(const DxfRecord& r, AcDbEntity& e) {
  // A missing group 8 means layer "0".
  e.setLayer(names_.layer(r.text(8, "0")));
  if (AcDbObjectId lt = names_.linetype(r.text(6)); !lt.isNull()) e.setLinetype(lt);
  int color = r.integer(62, 256);
  // Only colour indices 0 to 256 are applied; a value such as -1 or 257 leaves the colour as it
  // was, and a missing 62 gives 256.
  if (color >= 0 && color <= 256) e.setColorIndex(color);
  double ltscale = r.real(48, 1);
  // A zero or negative linetype scale is ignored.
  if (ltscale > 0) e.setLinetypeScale(ltscale);
  // Only the value 1 in group 60 hides the entity; any other value leaves visibility as it was.
  if (r.integer(60, 0) == 1) e.setVisibility(AcDb::kInvisible, false);
  return !r.bad();
}

std::unique_ptr<AcDbEntity> DxfEntityBuilder::make(const DxfRecord& r) {
  // A shape marked as kept for a kind the host has not is built by the drawn-shapes pass,
  // whatever its kind's name (a "DIMENSION" of a kind the host draws only by its block).
  for (auto mark = r.find(1001); mark; mark = r.find(1001, *mark + 1))
    if (os::trimBlanks(r.at(*mark).value) == "CADHOST_SHAPE") return nullptr;
  // A 1001 group whose trimmed value is CADHOST_SHAPE makes make return null for any type, so
  // build counts the record as skipped.
  const std::string_view type = r.type();
  if (type == "LINE") {
    // LINE and POINT coordinates are used as they stand, with no conversion from the entity's
    // plane.
    return std::make_unique<AcDbLine>(r.point(10), r.point(11));
  }
  if (type == "POINT") {
    return std::make_unique<AcDbPoint>(r.point(10));
  }
  if (type == "CIRCLE" || type == "ARC") {
    AcGeVector3d n = saneNormal(r.normal());
    AcGePoint3d c = fromOcs(n, r.point(10));
    double radius = r.real(40);
    // This rejects a zero or negative radius.
    if (!(radius > 0)) return nullptr;
    if (type == "CIRCLE") return std::make_unique<AcDbCircle>(c, n, radius);
    // ARC angles in 50/51 are converted from degrees before construction, and the normal is set
    // afterwards.
    auto a = std::make_unique<AcDbArc>(c, radius, r.real(50) * kRad, r.real(51) * kRad);
    a->setNormal(n);
    return a;
  }
  if (type == "ELLIPSE") {
    auto e = std::make_unique<AcDbEllipse>();
    AcGePoint3d major = r.point(11);
    // The centre and major axis are used as they stand; the axis ratio defaults to 1 and the
    // parameters default to a full turn, 0 to 2π. A failed set drops the entity.
    if (e->set(r.point(10), saneNormal(r.normal()), AcGeVector3d(major.x, major.y, major.z), r.real(40, 1),
               r.real(41, 0), r.real(42, 2 * kAcGePi)) != Acad::eOk)
      return nullptr;
    return e;
  }
  if (type == "LWPOLYLINE") {
    auto p = std::make_unique<AcDbPolyline>();
    // The constant width in 43 is each vertex's start and end width unless the vertex has its own
    // 40 or 41.
    const double constWidth = r.real(43, 0);
    // Every 10 group starts a vertex, up to kMaxVertices of them; its 20, 40, 41 and 42 are taken
    // from the groups that follow it.
    for (std::size_t i = r.begin() + 1; i < r.end() && p->numVerts() < kMaxVertices; ++i) {
      if (r.at(i).code != 10) continue;
      AcGePoint2d pt{r.realAt(i), 0};
      double bulge = 0, sw = constWidth, ew = constWidth;
      // A vertex's groups run up to the next vertex.
      for (std::size_t k = i + 1; k < r.end() && r.at(k).code != 10; ++k) {
        switch (r.at(k).code) {
          case 20: pt.y = r.realAt(k); break;
          case 40: sw = r.realAt(k); break;
          case 41: ew = r.realAt(k); break;
          case 42: bulge = r.realAt(k); break;
          default: break;
        }
      }
      p->addVertexAt(p->numVerts(), pt, bulge, sw, ew);
    }
    // Bit 1 of group 70 closes the polyline.
    p->setClosed((r.integer(70, 0) & 1) != 0);
    p->setElevation(r.real(38, 0));
    p->setNormal(saneNormal(r.normal()));
    return p;
  }
  if (type == "SPLINE") return spline(r);
  if (type == "LEADER") {
    auto l = std::make_unique<AcDbLeader>();
    // Y and Z count only when they directly follow their 10; a Z is read only right after a Y.
    for (std::size_t i = r.begin() + 1; i < r.end() && l->numVertices() < static_cast<int>(kMaxVertices); ++i) {
      if (r.at(i).code != 10) continue;
      AcGePoint3d p{r.realAt(i), 0, 0};
      if (i + 1 < r.end() && r.at(i + 1).code == 20) p.y = r.realAt(++i);
      if (i + 1 < r.end() && r.at(i + 1).code == 30) p.z = r.realAt(++i);
      l->appendVertex(p);
    }
    // The arrowhead is on unless 71 is present and 0.
    l->enableArrowHead(r.integer(71, 1) != 0);
    if (r.has(3)) l->setDimensionStyle(names_.dimStyle(r.text(3)));
    l->setNormal(saneNormal(r.normal()));
    // A leader needs at least two vertices.
    if (r.bad() || l->numVertices() < 2) return nullptr;
    return l;
  }
  if (type == "MLINE") return mline(r);
  if (type == "TEXT") {
    auto t = std::make_unique<AcDbText>();
    if (!textBody(r, *t, names_)) return nullptr;
    return t;
  }
  if (type == "ATTDEF") {
    auto d = std::make_unique<AcDbAttributeDefinition>();
    if (!textBody(r, *d, names_)) return nullptr;
    d->setTag(r.text(2).c_str());
    d->setPrompt(r.text(3).c_str());
    // Bit 1 of the flags makes the definition invisible and bit 2 makes it constant; a negative
    // field length becomes 0.
    int flags = r.integer(70, 0);
    d->setInvisible((flags & 1) != 0);
    d->setConstant((flags & 2) != 0);
    d->setFieldLength(std::max(0, r.integer(73, 0)));
    return d;
  }
  if (type == "MTEXT") {
    auto m = std::make_unique<AcDbMText>();
    // The MTEXT location is used as it stands, with no conversion from the entity's plane.
    m->setLocation(r.point(10));
    double h = r.real(40, 2.5);
    if (h > 0) m->setTextHeight(h);
    double w = r.real(41, 0);
    // The width defaults to 0; a negative width is ignored.
    if (w >= 0) m->setWidth(w);
    double rot = r.real(50, 0) * kRad;
    // The direction vector in 11 sets the rotation only when 50 is absent; for example a direction
    // (0,1) gives π/2.
    if (!r.has(50) && r.has(11)) {
      AcGePoint3d dir = r.point(11);
      rot = std::atan2(dir.y, dir.x);
    }
    m->setRotation(rot);
    std::string contents;
    // The contents are every 3 group in order, followed by the 1 group, so a long text split
    // across groups is put back together.
    for (std::size_t i = r.begin() + 1; i < r.end(); ++i)
      if (r.at(i).code == 3) contents += r.textAt(i);
    contents += r.text(1);
    m->setContents(contents.c_str());
    if (r.has(7)) {
      AcDbObjectId style = names_.textStyle(r.text(7));
      m->setTextStyle(style.isNull() ? names_.db().textstyle() : style);
    }
    return m;
  }
  if (type == "SOLID" || type == "3DFACE" || type == "TRACE") {
    std::unique_ptr<AcDbCornerEntity> c;
    // SOLID and TRACE both become a solid; 3DFACE is the only face.
    if (type == "3DFACE") c = std::make_unique<AcDbFace>();
    else c = std::make_unique<AcDbSolid>();
    // 3DFACE corners are used as they stand (the Z axis makes fromOcs leave them unchanged); SOLID
    // and TRACE corners are in their plane.
    AcGeVector3d n = type == "3DFACE" ? AcGeVector3d::kZAxis : saneNormal(r.normal());
    AcGePoint3d third = r.point(12);
    // A missing fourth corner repeats the third, which makes a triangle; other missing corners are
    // the origin.
    for (int k = 0; k < 4; ++k) c->setPointAt(k, fromOcs(n, r.point(10 + k, k == 3 ? third : AcGePoint3d())));
    return c;
  }
  if (type == "HATCH") {
    auto h = std::make_unique<AcDbHatch>();
    std::string pattern = r.text(2, "SOLID");
    // A pattern type outside 0 to 2 becomes 1, and a missing one is 1.
    int ptype = r.integer(76, 1);
    if (ptype < 0 || ptype > 2) ptype = 1;
    // Bit 1 of group 70 forces a solid fill whatever pattern name is given.
    if (r.integer(70, 0) & 1) pattern = "SOLID";
    h->setPattern(static_cast<AcDbHatch::HatchPatternType>(ptype), pattern.empty() ? "SOLID" : pattern.c_str());
    h->setNormal(saneNormal(r.normal()));
    // Only the Z of point 10 is used, as the elevation.
    h->setElevation(r.point(10).z);
    h->setPatternAngle(r.real(52, 0) * kRad);
    h->setPatternScale(r.real(41, 1));  // a scale of 0 or less keeps 1
    // Bad boundary values drop the whole hatch.
    if (!hatchLoops(r, *h)) return nullptr;
    return h;
  }
  if (type == "DIMENSION") {
    const int flags = r.integer(70, 0);
    const AcGePoint3d p10 = r.point(10), p13 = r.point(13), p14 = r.point(14), p15 = r.point(15);
    std::unique_ptr<AcDbDimension> d;
    // The low three bits choose the kind; for example flags 33 gives 33 & 7 = 1, an aligned
    // dimension, and 7 gives no entity.
    switch (flags & 7) {
      case 0: d = std::make_unique<AcDbRotatedDimension>(r.real(50, 0) * kRad, p13, p14, p10); break;
      case 1: d = std::make_unique<AcDbAlignedDimension>(p13, p14, p10); break;
      case 2: d = std::make_unique<AcDb2LineAngularDimension>(p13, p14, p15, p10, r.point(16)); break;
      case 3: d = std::make_unique<AcDbDiametricDimension>(p15, p10); break;
      case 4: d = std::make_unique<AcDbRadialDimension>(p10, p15); break;
      case 5: d = std::make_unique<AcDb3PointAngularDimension>(p15, p13, p14, p10); break;
      // Bit 64 is passed to the ordinate dimension's constructor as its first argument.
      case 6: d = std::make_unique<AcDbOrdinateDimension>((flags & 64) != 0, p13, p14, p10); break;
      default: return nullptr;
    }
    d->setDimensionStyle(names_.dimStyle(r.text(3)));
    d->setTextPosition(r.point(11));
    d->setDimensionText(r.text(1).c_str());
    // A block name that is missing or unknown leaves the dimension without a block.
    if (AcDbObjectId block = names_.block(r.text(2)); !block.isNull()) d->setDimBlockId(block);
    // Style overrides ride in the ACAD application's DSTYLE list: code, value, code, value.
    if (auto acad = r.find(1000); acad && r.textAt(*acad) == "DSTYLE") {
      auto* style = peek<AcDbDimStyleTableRecord>(d->dimensionStyle());
      // The overrides start from a copy of the dimension's style when it can be peeked, and
      // otherwise from a default record.
      AcDbDimStyleTableRecord over;
      if (style) over = *style;
      // The list is read as pairs: a 1070 names a variable and the next group holds its value. The
      // value is read as an int, real or text according to the type of the variable's default, and
      // ++i steps past it. Unknown codes are passed over.
      for (std::size_t i = *acad + 1; i + 1 < r.end(); ++i) {
        if (r.at(i).code != 1070) continue;
        const DimVarCode* var = dimVarByCode(r.integerAt(i));
        if (!var) continue;
        const auto* def = AcDbDimStyleTableRecord::defaultValue(std::string(var->name));
        if (!def) continue;
        if (std::holds_alternative<int>(*def)) over.setValue(std::string(var->name), r.integerAt(i + 1));
        else if (std::holds_alternative<double>(*def)) over.setValue(std::string(var->name), r.realAt(i + 1));
        else over.setValue(std::string(var->name), r.textAt(i + 1));
        ++i;
      }
      d->setDimstyleData(&over);
    }
    return d;
  }
  // Any other type gives null, which build counts as skipped.
  return nullptr;
}

std::unique_ptr<AcDbEntity> DxfEntityBuilder::mline(const DxfRecord& r) {
  auto m = std::make_unique<AcDbMline>();
  const double scale = r.real(40, 1);
  // A zero or non-finite scale keeps the default; a negative scale is applied.
  if (std::isfinite(scale) && scale != 0) m->setScale(scale);
  // Bit 2 of group 71 closes the multiline.
  m->setClosed((r.integer(71, 0) & 2) != 0);
  m->setNormal(saneNormal(r.normal()));
  // vec reads X from group i and then Y and Z only from the groups directly after it, moving i
  // past what it used.
  auto vec = [&](std::size_t& i, int code) {
    AcGePoint3d p{r.realAt(i), 0, 0};
    if (i + 1 < r.end() && r.at(i + 1).code == code + 10) p.y = r.realAt(++i);
    if (i + 1 < r.end() && r.at(i + 1).code == code + 20) p.z = r.realAt(++i);
    return p;
  };
  // Per vertex: 11 position, 12 direction, 13 miter, then per element 74 and its 41
  // parameters (the first is the element's offset along the miter), 75 and its 42 ones.
  std::unique_ptr<AcDbMline::Vertex> v;
  for (std::size_t i = r.begin() + 1; i < r.end(); ++i) {
    const int code = r.at(i).code;
    // Each 11 starts a vertex and appends the one before it; a failed append drops the whole
    // multiline.
    if (code == 11) {
      if (v && m->appendVertex(std::move(*v)) != Acad::eOk) return nullptr;
      if (static_cast<std::size_t>(m->numVertices()) >= kMaxVertices) break;
      v = std::make_unique<AcDbMline::Vertex>();
      v->position = vec(i, 11);
    } else if (v && code == 12) {
      const AcGePoint3d d = vec(i, 12);
      v->direction = AcGeVector3d(d.x, d.y, d.z);
    } else if (v && code == 13) {
      const AcGePoint3d d = vec(i, 13);
      v->miter = AcGeVector3d(d.x, d.y, d.z);
    } else if (v && code == 74) {
      const int params = r.integerAt(i);
      double offset = 0;
      if (params > 0 && i + 1 < r.end() && r.at(i + 1).code == 41) offset = r.realAt(i + 1);
      if (v->offsets.size() < AcDbMline::kMaxElements) v->offsets.push_back(offset);
    }
  }
  // The last vertex has no 11 after it, so it is appended here.
  if (v && m->appendVertex(std::move(*v)) != Acad::eOk) return nullptr;
  if (r.bad() || m->numVertices() < 2) return nullptr;
  return m;
}

std::unique_ptr<AcDbEntity> DxfEntityBuilder::spline(const DxfRecord& r) {
  std::vector<double> knots, weights;
  std::vector<AcGePoint3d> control, fit;
  // Every 40 is a knot, 41 a weight, 10 a control point and 11 a fit point, each list capped at
  // kMaxVertices.
  for (std::size_t i = r.begin() + 1; i < r.end(); ++i) {
    const int code = r.at(i).code;
    if (code == 40 && knots.size() < kMaxVertices) knots.push_back(r.realAt(i));
    else if (code == 41 && weights.size() < kMaxVertices) weights.push_back(r.realAt(i));
    else if ((code == 10 && control.size() < kMaxVertices) || (code == 11 && fit.size() < kMaxVertices)) {
      AcGePoint3d p{r.realAt(i), 0, 0};
      if (i + 1 < r.end() && r.at(i + 1).code == code + 10) p.y = r.realAt(++i);
      if (i + 1 < r.end() && r.at(i + 1).code == code + 20) p.z = r.realAt(++i);
      (code == 10 ? control : fit).push_back(p);
    }
  }
  if (r.bad()) return nullptr;
  auto sp = std::make_unique<AcDbSpline>();
  const int flags = r.integer(70, 0);
  // A missing degree means 3.
  const int degree = r.integer(71, 3);
  sp->setNormal(saneNormal(r.normal()));
  // Fit data needs at least two points.
  if (fit.size() >= 2) sp->setFitData(fit, degree);
  if (!control.empty()) {
    // Knots or weights that do not fit the points are dropped for clamped uniform knots and
    // equal weights: the curve keeps its control points.
    const bool closed = (flags & 1) != 0, periodic = (flags & 2) != 0;
    // If the given knots and weights fail, the points are tried with no knots or weights. If that
    // fails too and there is fit data, the spline keeps only its fit data; without fit data a
    // degree-1 curve through the control points is the last try.
    if (sp->setNurbsData(degree, control, knots, weights, closed, periodic) != Acad::eOk &&
        sp->setNurbsData(degree, control, {}, {}, closed, periodic) != Acad::eOk && fit.size() < 2 &&
        sp->setNurbsData(1, control, {}, {}, closed, periodic) != Acad::eOk)
      return nullptr;
  } else if (fit.size() < 2) {
    return nullptr;
  }
  return sp;
}

std::unique_ptr<AcDbEntity> DxfEntityBuilder::polyline(const std::vector<DxfRecord>& records, std::size_t& i) {
  // `i` is taken by reference: it moves past the head, every VERTEX and the SEQEND, so the caller
  // resumes after them.
  const DxfRecord& head = records[i++];
  const int flags = head.integer(70, 0);
  // Meshes and polyface meshes are not lines; this host has no kind for them.
  const bool keep = (flags & (16 | 64)) == 0;
  const bool is3d = (flags & 8) != 0;
  // A curve-fit or spline-fit 2D polyline stays a 2D polyline; a plain one is read as the
  // lightweight polyline it is equivalent to, as the host keeps its polylines.
  const bool fitted = !is3d && (flags & (2 | 4)) != 0;
  // 3D polylines are in world coordinates, so only 2D ones use the record's normal.
  AcGeVector3d n = is3d ? AcGeVector3d::kZAxis : saneNormal(head.normal());
  std::vector<AcDb2dVertex> verts;
  bool bad = false;
  for (; i < records.size() && records[i].type() == "VERTEX"; ++i) {
    const DxfRecord& v = records[i];
    const int vflags = v.integer(70, 0);
    // Vertex flag 16 marks a spline frame point.
    if (!keep || (vflags & 16) || verts.size() >= kMaxVertices) continue;  // spline frame points are not drawn
    AcDb2dVertex vert;
    vert.position = v.point(10);
    vert.bulge = v.real(42, 0);
    // A vertex without its own widths takes the head's 40/41, and 0 when the head has none.
    vert.startWidth = v.real(40, head.real(40, 0));
    vert.endWidth = v.real(41, head.real(41, 0));
    bad = bad || v.bad();
    verts.push_back(vert);
  }
  if (i < records.size() && records[i].type() == "SEQEND") ++i;
  // A single bad vertex drops the whole polyline.
  if (!keep || bad || head.bad() || verts.empty()) return nullptr;
  const bool closed = (flags & 1) != 0;
  if (is3d) {
    auto p = std::make_unique<AcDb3dPolyline>();
    for (const auto& v : verts)
      if (p->appendVertex(v.position) != Acad::eOk) return nullptr;
    p->setClosed(closed);
    return p;
  }
  // The elevation comes from the Z of the head's point 10; vertex Z values are not used for 2D
  // polylines.
  const double elevation = head.point(10).z;
  if (fitted) {
    auto p = std::make_unique<AcDb2dPolyline>();
    const int curve = head.integer(75, 0);
    // Flag 2 gives a fit curve; otherwise 75 = 5 gives a quadratic spline and any other value a
    // cubic one.
    p->setPolyType(flags & 2 ? AcDb2dPolyline::k2dFitCurvePoly
                   : curve == 5 ? AcDb2dPolyline::k2dQuadSplinePoly
                                : AcDb2dPolyline::k2dCubicSplinePoly);
    for (auto v : verts) {
      v.position.z = elevation;
      if (p->appendVertex(v) != Acad::eOk) return nullptr;
    }
    p->setClosed(closed);
    p->setElevation(elevation);
    p->setNormal(n);
    return p;
  }
  auto p = std::make_unique<AcDbPolyline>();
  for (const auto& v : verts)
    if (p->addVertexAt(p->numVerts(), AcGePoint2d{v.position.x, v.position.y}, v.bulge, v.startWidth, v.endWidth) !=
        Acad::eOk)
      return nullptr;
  p->setClosed(closed);
  p->setElevation(elevation);
  p->setNormal(n);
  return p;
}

std::unique_ptr<AcDbEntity> DxfEntityBuilder::insert(const std::vector<DxfRecord>& records, std::size_t& i) {
  // `i` moves past the INSERT, its ATTRIBs and the SEQEND even when no reference is built.
  const DxfRecord& r = records[i++];
  std::unique_ptr<AcDbBlockReference> ref;
  // An unknown block name leaves `ref` null; its attributes are still consumed.
  AcDbObjectId block = names_.block(r.text(2));
  if (!block.isNull()) {
    AcGeVector3d n = saneNormal(r.normal());
    ref = std::make_unique<AcDbBlockReference>(fromOcs(n, r.point(10)), block);
    ref->setNormal(n);
    AcGeScale3d s(r.real(41, 1), r.real(42, 1), r.real(43, 1));
    // A zero scale becomes 1; negative scales are kept as given.
    if (s.sx == 0) s.sx = 1;
    if (s.sy == 0) s.sy = 1;
    if (s.sz == 0) s.sz = 1;
    ref->setScaleFactors(s);
    ref->setRotation(r.real(50, 0) * kRad);
    // Any bad value drops the reference, and its attributes are then skipped as well.
    if (r.bad()) ref.reset();
  }
  // Attributes follow a reference that says so, up to their SEQEND.
  const bool follows = r.integer(66, 0) == 1;
  for (; follows && i < records.size() && records[i].type() == "ATTRIB"; ++i) {
    if (!ref) continue;
    auto a = std::make_unique<AcDbAttribute>();
    // A bad attribute is counted as a skipped ATTRIB and left out, while the reference itself is
    // kept.
    if (!textBody(records[i], *a, names_) || !properties(records[i], *a)) {
      skip("ATTRIB");
      continue;
    }
    a->setTag(records[i].text(2).c_str());
    a->setInvisible((records[i].integer(70, 0) & 1) != 0);
    a->setFieldLength(std::max(0, records[i].integer(73, 0)));
    // The reference takes the released attribute.
    ref->appendAttribute(a.release());
  }
  if (follows && i < records.size() && records[i].type() == "SEQEND") ++i;
  return ref;
}

std::size_t DxfEntityBuilder::build(const std::vector<DxfRecord>& records, std::size_t i,
                                    std::unique_ptr<AcDbEntity>& out) {
  out.reset();
  // `r` is bound to the head record before `i` moves, so properties and the skip count apply to
  // the POLYLINE or INSERT itself.
  const DxfRecord& r = records[i];
  // The type is copied so the skip count is keyed by a string that does not depend on the record.
  std::string type(r.type());
  std::unique_ptr<AcDbEntity> e;
  if (type == "POLYLINE") e = polyline(records, i);
  else if (type == "INSERT") e = insert(records, i);
  else e = make(records[i++]);
  // A null entity, a bad head record or failed properties drops the entity and counts it under the
  // head's type.
  if (!e || r.bad() || !properties(r, *e)) {
    skip(type);
    // The advanced index is returned even for a skipped record, so the consumed VERTEX and ATTRIB
    // records are not read again.
    return i;
  }
  out = std::move(e);
  return i;
}

}  // namespace cadhost
