/*
 * Serializes a database as ASCII DXF that readDxf can read back. The output is a header naming
 * release AC1014, the UTF-8 code page and the current layer, then the linetype, layer, text style
 * and dimension style tables, the non-layout blocks, and the entities of model space followed by
 * those of paper space. Out gathers each group as a code line and a value line in one string,
 * which writeDxf takes at the end. writeEntity picks an entity's kind by trying casts in turn and
 * writes the shared groups through common before the kind's own. The table and block writers skip
 * erased objects and objects that cannot be opened.
 */
#include "cad/files/dxf_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <variant>

#include "cad/db/block_reference.h"
#include "cad/db/curves.h"
#include "cad/db/database.h"
#include "cad/db/dimension.h"
#include "cad/db/foreign_entity.h"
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

namespace cadhost {
namespace {

// Converts radians to degrees, the unit DXF angles use.
constexpr double kDeg = 180.0 / kAcGePi;

class Out {
 public:
  void group(int code, std::string_view value) {
    char buf[8];
    // Codes are right-aligned to three columns, so 8 becomes "  8" while 1001 stays "1001".
    std::snprintf(buf, sizeof buf, "%3d\n", code);
    text_ += buf;
    // A value never spans lines: a line break inside a text would start a new group.
    for (char c : value) text_ += (c == '\n' || c == '\r') ? ' ' : c;
    text_ += '\n';
  }
  void group(int code, double v) {
    char buf[32];
    // The shortest form that reads back as the same double.
    auto r = std::to_chars(buf, buf + sizeof buf, std::isfinite(v) ? v : 0.0);
    group(code, std::string_view(buf, r.ptr - buf));
  }
  void integer(int code, long v) { group(code, std::string_view(std::to_string(v))); }
  void point(int code, const AcGePoint3d& p) {
    group(code, p.x);
    // Y and Z take the code plus 10 and plus 20, so point(10, p) writes groups 10, 20 and 30.
    group(code + 10, p.y);
    group(code + 20, p.z);
  }
  void vector(int code, const AcGeVector3d& v) { point(code, AcGePoint3d(v.x, v.y, v.z)); }
  // Moves the gathered text out; called once, at the end.
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

std::string nameOf(AcDbObjectId id) {
  auto* rec = peek<AcDbSymbolTableRecord>(id);
  // An id that does not open as a symbol table record yields an empty name.
  return rec ? rec->name() : std::string();
}

void normal(Out& o, const AcGeVector3d& n) {
  // Group 210 is left out for the Z axis, which is what a reader assumes when it is missing.
  if (!n.isEqualTo(AcGeVector3d::kZAxis)) o.vector(210, n);
}

void common(Out& o, const AcDbEntity& e, const char* type, bool paper) {
  o.group(0, type);
  if (paper) o.integer(67, 1);
  std::string layer = e.layer();
  o.group(8, layer.empty() ? "0" : layer);
  if (!e.linetypeId().isNull()) o.group(6, e.linetype());
  // Color 256 is left out because it is what a missing group 62 means; linetype, scale and
  // visibility are likewise written only when not at their defaults.
  if (e.colorIndex() != 256) o.integer(62, e.colorIndex());
  if (e.linetypeScale() != 1.0) o.group(48, e.linetypeScale());
  if (e.visibility() == AcDb::kInvisible) o.integer(60, 1);
}

void textBody(Out& o, const AcDbText& t) {
  o.point(10, toOcs(t.normal(), t.position()));
  o.group(40, t.height());
  o.group(1, t.textString());
  if (t.rotation() != 0) o.group(50, t.rotation() * kDeg);
  if (t.widthFactor() != 1) o.group(41, t.widthFactor());
  if (!t.textStyle().isNull()) o.group(7, nameOf(t.textStyle()));
  // The alignment point 11 and modes 72 to 74 are written only for a justified text; positions go
  // through toOcs into the text's own coordinate system.
  if (t.horizontalMode() != 0 || t.verticalMode() != 0) {
    o.integer(72, t.horizontalMode());
    o.point(11, toOcs(t.normal(), t.alignmentPoint()));
    // Attributes and their definitions keep the vertical mode in 74, texts in 73.
    o.integer(AcDbAttribute::cast(&t) || AcDbAttributeDefinition::cast(&t) ? 74 : 73, t.verticalMode());
  }
  normal(o, t.normal());
}

void dimOverrides(Out& o, const AcDbDimension& d) {
  if (d.overrides().empty()) return;
  // Overrides go in extended data of the ACAD application as a DSTYLE list: each variable is a
  // 1070 holding its DXF code, then its value as 1070, 1040 or 1000 by type. Example: a real
  // variable with code 140 and value 2.5 gives 1070 140, then 1040 2.5. Variables without a known
  // code are dropped.
  o.group(1001, "ACAD");
  o.group(1000, "DSTYLE");
  o.group(1002, "{");
  for (const auto& [var, value] : d.overrides()) {
    const DimVarCode* code = dimVarByName(var);
    if (!code) continue;
    o.integer(1070, code->code);
    if (auto* i = std::get_if<int>(&value)) o.integer(1070, *i);
    else if (auto* r = std::get_if<double>(&value)) o.group(1040, *r);
    else o.group(1000, std::get<std::string>(value));
  }
  o.group(1002, "}");
}

void writeEntity(Out& o, const AcDbEntity& e, bool paper);

void writeAttributes(Out& o, const AcDbBlockReference& ref, bool paper) {
  auto it = ref.attributeIterator();
  // Each live attribute follows the INSERT as an ATTRIB, and a SEQEND on the reference's layer
  // ends the list announced by 66 = 1.
  for (it->start(); !it->done(); it->step()) {
    auto* a = peek<AcDbAttribute>(it->objectId());
    if (!a || a->isErased()) continue;
    common(o, *a, "ATTRIB", paper);
    textBody(o, *a);
    o.group(2, a->tag());
    o.integer(70, a->isInvisible() ? 1 : 0);
    if (a->fieldLength() != 0) o.integer(73, a->fieldLength());
  }
  o.group(0, "SEQEND");
  o.group(8, ref.layer().empty() ? "0" : ref.layer());
}

void writeEntity(Out& o, const AcDbEntity& e, bool paper) {
  if (auto* l = AcDbLine::cast(&e)) {
    common(o, e, "LINE", paper);
    o.point(10, l->startPoint());
    o.point(11, l->endPoint());
  } else if (auto* c = AcDbCircle::cast(&e)) {
    common(o, e, "CIRCLE", paper);
    o.point(10, toOcs(c->normal(), c->center()));
    o.group(40, c->radius());
    normal(o, c->normal());
  } else if (auto* a = AcDbArc::cast(&e)) {
    common(o, e, "ARC", paper);
    o.point(10, toOcs(a->normal(), a->center()));
    o.group(40, a->radius());
    o.group(50, a->startAngle() * kDeg);
    o.group(51, a->endAngle() * kDeg);
    normal(o, a->normal());
  } else if (auto* el = AcDbEllipse::cast(&e)) {
    common(o, e, "ELLIPSE", paper);
    o.point(10, el->center());
    o.vector(11, el->majorAxis());
    o.group(40, el->radiusRatio());
    o.group(41, el->startParam());
    o.group(42, el->endParam());
    normal(o, el->normal());
  } else if (auto* p = AcDbPolyline::cast(&e)) {
    common(o, e, "LWPOLYLINE", paper);
    o.integer(90, p->numVerts());
    o.integer(70, p->isClosed() ? 1 : 0);
    if (p->elevation() != 0) o.group(38, p->elevation());
    // Each vertex is written as 10 and 20 only, with the shared Z in 38; widths go as a 40/41 pair
    // when either is non-zero, and a bulge only when it is non-zero.
    for (unsigned i = 0; i < p->numVerts(); ++i) {
      AcGePoint2d pt;
      double bulge = 0, sw = 0, ew = 0;
      p->getPointAt(i, pt);
      p->getBulgeAt(i, bulge);
      p->getWidthsAt(i, sw, ew);
      o.group(10, pt.x);
      o.group(20, pt.y);
      if (sw != 0 || ew != 0) {
        o.group(40, sw);
        o.group(41, ew);
      }
      if (bulge != 0) o.group(42, bulge);
    }
    normal(o, p->normal());
  } else if (auto* sp = AcDbSpline::cast(&e)) {
    common(o, e, "SPLINE", paper);
    normal(o, sp->normal());
    // Bits 1, 2 and 4 mark closed, periodic and rational; bit 8 is left off only for a spline with
    // fit points and no control points. Weights in 41 follow only for a rational spline.
    o.integer(70, (sp->isClosed() ? 1 : 0) | (sp->isPeriodic() ? 2 : 0) | (sp->isRational() ? 4 : 0) |
                      (sp->numFitPoints() > 0 && sp->numControlPoints() == 0 ? 0 : 8));
    o.integer(71, sp->degree());
    o.integer(72, static_cast<long>(sp->knots().size()));
    o.integer(73, sp->numControlPoints());
    o.integer(74, sp->numFitPoints());
    for (double k : sp->knots()) o.group(40, k);
    if (sp->isRational())
      for (int i = 0; i < sp->numControlPoints(); ++i) o.group(41, sp->weightAt(i));
    for (int i = 0; i < sp->numControlPoints(); ++i) {
      AcGePoint3d p;
      sp->getControlPointAt(i, p);
      o.point(10, p);
    }
    for (int i = 0; i < sp->numFitPoints(); ++i) {
      AcGePoint3d p;
      sp->getFitPointAt(i, p);
      o.point(11, p);
    }
  } else if (auto* p2 = AcDb2dPolyline::cast(&e)) {
    common(o, e, "POLYLINE", paper);
    o.integer(66, 1);
    const int type = p2->polyType();
    // Bit 2 marks a fit curve and bit 4 any other non-zero type; spline types also get 75 of 5 or
    // 6. Example: a closed cubic spline polyline writes 70 = 5 and 75 = 6.
    o.integer(70, (p2->isClosed() ? 1 : 0) | (type == AcDb2dPolyline::k2dFitCurvePoly ? 2 : type != 0 ? 4 : 0));
    if (type == AcDb2dPolyline::k2dQuadSplinePoly || type == AcDb2dPolyline::k2dCubicSplinePoly)
      o.integer(75, type == AcDb2dPolyline::k2dQuadSplinePoly ? 5 : 6);
    // The elevation rides in the Z of the header point and of each vertex.
    o.point(10, AcGePoint3d(0, 0, p2->elevation()));
    normal(o, p2->normal());
    for (unsigned i = 0; i < p2->numVerts(); ++i) {
      AcDb2dVertex v;
      p2->getVertexAt(i, v);
      // Each vertex and the closing SEQEND repeat the polyline's common groups, so they share its
      // layer, linetype and color.
      common(o, e, "VERTEX", paper);
      o.point(10, AcGePoint3d(v.position.x, v.position.y, p2->elevation()));
      if (v.startWidth != 0) o.group(40, v.startWidth);
      if (v.endWidth != 0) o.group(41, v.endWidth);
      if (v.bulge != 0) o.group(42, v.bulge);
      o.integer(70, type == 0 ? 0 : 8);  // the fitted curve's own vertices
    }
    common(o, e, "SEQEND", paper);
  } else if (auto* p3 = AcDb3dPolyline::cast(&e)) {
    common(o, e, "POLYLINE", paper);
    o.integer(66, 1);
    // Bit 8 marks a 3D polyline and each of its vertices carries flag 32.
    o.integer(70, (p3->isClosed() ? 1 : 0) | 8);
    o.point(10, AcGePoint3d());
    for (unsigned i = 0; i < p3->numVerts(); ++i) {
      AcGePoint3d p;
      p3->getPointAt(i, p);
      common(o, e, "VERTEX", paper);
      o.point(10, p);
      o.integer(70, 32);
    }
    common(o, e, "SEQEND", paper);
  } else if (auto* ad = AcDbAttributeDefinition::cast(&e)) {
    common(o, e, "ATTDEF", paper);
    textBody(o, *ad);
    o.group(3, ad->prompt());
    o.group(2, ad->tag());
    o.integer(70, (ad->isInvisible() ? 1 : 0) | (ad->isConstant() ? 2 : 0));
    if (ad->fieldLength() != 0) o.integer(73, ad->fieldLength());
  } else if (AcDbAttribute::cast(&e)) {
    // Attributes are written with their reference.
  } else if (auto* t = AcDbText::cast(&e)) {
    common(o, e, "TEXT", paper);
    textBody(o, *t);
  } else if (auto* m = AcDbMText::cast(&e)) {
    common(o, e, "MTEXT", paper);
    o.point(10, m->location());
    o.group(40, m->textHeight());
    o.group(41, m->width());
    if (m->rotation() != 0) o.group(50, m->rotation() * kDeg);
    if (!m->textStyle().isNull()) o.group(7, nameOf(m->textStyle()));
    // Long contents go in chunks of 250 bytes, the last one in group 1.
    std::string s = m->contents();
    // A 600-byte text gives two group 3 chunks of 250 and a final group 1 of 100; a chunk ends
    // earlier when byte 250 falls inside a UTF-8 character.
    while (s.size() > 250) {
      std::size_t cut = 250;
      while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
      o.group(3, std::string_view(s).substr(0, cut));
      s.erase(0, cut);
    }
    o.group(1, s);
  } else if (auto* r = AcDbBlockReference::cast(&e)) {
    common(o, e, "INSERT", paper);
    const bool attribs = r->hasAttributes();
    // 66 = 1 tells a reader that ATTRIB records and a SEQEND follow; scale factors and rotation
    // are written only when they differ from 1 and 0.
    if (attribs) o.integer(66, 1);
    o.group(2, nameOf(r->blockTableRecord()));
    o.point(10, toOcs(r->normal(), r->position()));
    AcGeScale3d s = r->scaleFactors();
    if (s.sx != 1) o.group(41, s.sx);
    if (s.sy != 1) o.group(42, s.sy);
    if (s.sz != 1) o.group(43, s.sz);
    if (r->rotation() != 0) o.group(50, r->rotation() * kDeg);
    normal(o, r->normal());
    if (attribs) writeAttributes(o, *r, paper);
  } else if (auto* h = AcDbHatch::cast(&e)) {
    common(o, e, "HATCH", paper);
    o.point(10, AcGePoint3d(0, 0, h->elevation()));
    normal(o, h->normal());
    // Together with normal() this writes 210 exactly once, whether or not the normal is the Z
    // axis.
    if (h->normal().isEqualTo(AcGeVector3d::kZAxis)) o.vector(210, AcGeVector3d::kZAxis);
    o.group(2, h->patternName());
    o.integer(70, h->isSolidFill() ? 1 : 0);
    o.integer(71, 0);
    o.integer(91, h->numLoops());
    for (int i = 0; i < h->numLoops(); ++i) {
      int type = 0;
      std::vector<AcGePoint2d> verts;
      std::vector<double> bulges;
      h->getLoopAt(i, type, verts, bulges);
      // Every loop goes out as a polyline boundary. 72 says whether bulges follow; when any bulge
      // is non-zero, every vertex gets one, with missing ones written as 0. 73 = 1 marks the loop
      // closed, and 97 = 0 links no source objects.
      o.integer(92, type | AcDbHatch::kPolyline);
      bool anyBulge = false;
      for (double b : bulges) anyBulge |= b != 0;
      o.integer(72, anyBulge ? 1 : 0);
      o.integer(73, 1);
      o.integer(93, static_cast<long>(verts.size()));
      for (std::size_t v = 0; v < verts.size(); ++v) {
        o.group(10, verts[v].x);
        o.group(20, verts[v].y);
        if (anyBulge) o.group(42, v < bulges.size() ? bulges[v] : 0.0);
      }
      o.integer(97, 0);
    }
    o.integer(75, 0);
    o.integer(76, h->patternType());
    // A solid fill gets no pattern angle or scale; 98 = 0 ends the record with no seed points.
    if (!h->isSolidFill()) {
      o.group(52, h->patternAngle() * kDeg);
      o.group(41, h->patternScale());
    }
    o.integer(98, 0);
  } else if (auto* d = AcDbRotatedDimension::cast(&e)) {
    common(o, e, "DIMENSION", paper);
    o.group(2, nameOf(d->dimBlockId()));
    o.point(10, d->dimLinePoint());
    o.point(11, d->textPosition());
    o.integer(70, 0);
    o.group(1, d->dimensionText());
    o.group(3, nameOf(d->dimensionStyle()));
    o.point(13, d->xLine1Point());
    o.point(14, d->xLine2Point());
    o.group(50, d->rotation() * kDeg);
    dimOverrides(o, *d);
  } else if (auto* l = AcDbLeader::cast(&e)) {
    common(o, e, "LEADER", paper);
    if (!l->dimensionStyle().isNull()) o.group(3, nameOf(l->dimensionStyle()));
    o.integer(71, l->hasArrowHead() ? 1 : 0);
    o.integer(76, l->numVertices());
    for (int i = 0; i < l->numVertices(); ++i) o.point(10, l->vertexAt(i));
    normal(o, l->normal());
  } else if (auto* ml = AcDbMline::cast(&e)) {
    common(o, e, "MLINE", paper);
    // The style name is always STANDARD. 73 holds the largest offset count over all vertices, and
    // vertices with fewer offsets are padded with 0, so each vertex lists the same number of
    // elements: 74 = 1, its offset in 41, and 75 = 0.
    o.group(2, "STANDARD");
    o.group(40, ml->scale());
    o.integer(71, ml->isClosed() ? 2 : 0);
    o.integer(72, ml->numVertices());
    std::size_t elements = 0;
    for (int i = 0; i < ml->numVertices(); ++i) elements = std::max(elements, ml->vertexAt(i).offsets.size());
    o.integer(73, static_cast<long>(elements));
    if (ml->numVertices() > 0) o.point(10, ml->vertexAt(0).position);
    normal(o, ml->normal());
    for (int i = 0; i < ml->numVertices(); ++i) {
      const AcDbMline::Vertex& v = ml->vertexAt(i);
      o.point(11, v.position);
      o.vector(12, v.direction);
      o.vector(13, v.miter);
      for (std::size_t k = 0; k < elements; ++k) {
        o.integer(74, 1);
        o.group(41, k < v.offsets.size() ? v.offsets[k] : 0.0);
        o.integer(75, 0);
      }
    }
  } else if (auto* pd = dynamic_cast<const AcDbPointsDimension*>(&e)) {
    // The other kinds describe themselves: their groups after the general ones.
    common(o, e, "DIMENSION", paper);
    for (const DxfGroup& g : pd->dxf()) {
      // Groups 0, 8, 6, 62 and 60 are skipped because common already wrote them; each other value
      // is written by the type it holds, a point over code, code + 10 and code + 20.
      if (g.code == 0 || g.code == 8 || g.code == 6 || g.code == 62 || g.code == 60) continue;
      if (auto* i = std::get_if<int>(&g.value)) o.integer(g.code, *i);
      else if (auto* r = std::get_if<double>(&g.value)) o.group(g.code, *r);
      else if (auto* t = std::get_if<std::string>(&g.value)) o.group(g.code, *t);
      else o.point(g.code, std::get<AcGePoint3d>(g.value));
    }
    dimOverrides(o, *pd);
  } else if (auto* pt = AcDbPoint::cast(&e)) {
    common(o, e, "POINT", paper);
    o.point(10, pt->position());
  } else if (auto* shape = dynamic_cast<const AcDbForeignEntity*>(&e)) {
    // A kind the host has no class for, kept by its shape: read back by the drawn-shapes pass
    // (the mark makes the ordinary entity reader leave the record alone).
    common(o, e, shape->kind().c_str(), paper);
    // Each stroke writes its point count in 90, a closed flag in 70 and its points; the 1001
    // CADHOST_SHAPE group comes last as the mark.
    if (!shape->pictureBlock().isNull()) o.group(2, nameOf(shape->pictureBlock()));
    for (const AcDbShapeStroke& stroke : shape->strokes()) {
      o.integer(90, static_cast<int>(stroke.points.size()));
      o.integer(70, stroke.closed ? 1 : 0);
      for (const AcGePoint3d& p : stroke.points) o.point(10, p);
    }
    o.group(1001, "CADHOST_SHAPE");
  } else if (auto* corner = dynamic_cast<const AcDbCornerEntity*>(&e)) {
    common(o, e, e.dxfName(), paper);
    for (int i = 0; i < 4; ++i) {
      AcGePoint3d c;
      corner->getPointAt(i, c);
      // Corner i goes in groups 10 + i, 20 + i and 30 + i, so the four corners fill 10 to 13, 20
      // to 23 and 30 to 33.
      o.point(10 + i, c);
    }
  }
}

void writeBlockEntities(Out& o, const AcDbBlockTableRecord& block, bool paper) {
  // Entities keep the block's order; erased ones and ids that do not open as entities are skipped.
  for (AcDbObjectId id : block.entityIds()) {
    auto* e = peek<AcDbEntity>(id);
    if (e && !e->isErased()) writeEntity(o, *e, paper);
  }
}

template <typename Rec, typename Fn>
void table(Out& o, AcDbObjectId tableId, const char* name, Fn&& body) {
  o.group(0, "TABLE");
  o.group(2, name);
  auto* t = peek<AcDbSymbolTable>(tableId);
  // Live records are gathered first because group 70 must hold their count before any record is
  // written.
  std::vector<Rec*> recs;
  if (t)
    for (AcDbObjectId id : t->recordIds())
      if (auto* r = peek<Rec>(id); r && !r->isErased()) recs.push_back(r);
  o.integer(70, static_cast<long>(recs.size()));
  for (Rec* r : recs) {
    o.group(0, name);
    o.group(2, r->name());
    body(*r);
  }
  o.group(0, "ENDTAB");
}

}  // namespace

std::string writeDxf(AcDbDatabase& db) {
  Out o;
  o.group(999, "cadhost");
  o.group(0, "SECTION");
  o.group(2, "HEADER");
  o.group(9, "$ACADVER");
  // AC1014 is older than the release that implies UTF-8, so it is the UTF-8 code page below that
  // makes readDxf decode the texts as UTF-8.
  o.group(1, "AC1014");
  o.group(9, "$DWGCODEPAGE");
  o.group(3, "UTF-8");
  o.group(9, "$CLAYER");
  // readDxf takes the group after $CLAYER whatever its code.
  o.group(8, nameOf(db.clayer()));
  o.group(0, "ENDSEC");

  o.group(0, "SECTION");
  o.group(2, "TABLES");
  table<AcDbLinetypeTableRecord>(o, db.linetypeTableId(), "LTYPE", [&](const AcDbLinetypeTableRecord& r) {
    o.integer(70, 0);
    o.group(3, r.comments());
    o.integer(72, 65);
    o.integer(73, static_cast<long>(r.dashes().size()));
    double total = 0;
    for (double d : r.dashes()) total += std::fabs(d);
    // 73 holds the dash count and 40 the total pattern length, the sum of absolute dash lengths:
    // dashes 0.5 and -0.25 give 0.75.
    o.group(40, total);
    for (double d : r.dashes()) o.group(49, d);
  });
  table<AcDbLayerTableRecord>(o, db.layerTableId(), "LAYER", [&](const AcDbLayerTableRecord& r) {
    o.integer(70, r.isFrozen() ? 1 : 0);
    // An off layer gets a negative color, which readDxf turns back into an off layer; a layer with
    // no linetype name is written as CONTINUOUS.
    o.integer(62, r.isOff() ? -r.color().colorIndex() : r.color().colorIndex());
    std::string lt = nameOf(r.linetypeObjectId());
    o.group(6, lt.empty() ? "CONTINUOUS" : lt);
  });
  table<AcDbTextStyleTableRecord>(o, db.textStyleTableId(), "STYLE", [&](const AcDbTextStyleTableRecord& r) {
    o.integer(70, 0);
    o.group(40, r.textSize());
    o.group(41, r.xScale());
    o.group(3, r.fileName());
  });
  table<AcDbDimStyleTableRecord>(o, db.dimStyleTableId(), "DIMSTYLE", [&](const AcDbDimStyleTableRecord& r) {
    o.integer(70, 0);
    for (const auto& [var, value] : r.values()) {
      const DimVarCode* code = dimVarByName(var);
      if (!code) continue;
      if (auto* i = std::get_if<int>(&value)) o.integer(code->code, *i);
      else if (auto* d = std::get_if<double>(&value)) o.group(code->code, *d);
      else o.group(code->code, std::get<std::string>(value));
    }
  });
  o.group(0, "ENDSEC");

  o.group(0, "SECTION");
  o.group(2, "BLOCKS");
  if (auto* blocks = peek<AcDbBlockTable>(db.blockTableId())) {
    for (AcDbObjectId id : blocks->recordIds()) {
      auto* b = peek<AcDbBlockTableRecord>(id);
      // Layout blocks are not written here: model and paper space entities go to ENTITIES.
      if (!b || b->isErased() || b->isLayout()) continue;
      o.group(0, "BLOCK");
      o.group(8, "0");
      o.group(2, b->name());
      // Bit 1 marks an anonymous block and bit 2 one with attribute definitions.
      o.integer(70, (b->isAnonymous() ? 1 : 0) | (b->hasAttributeDefinitions() ? 2 : 0));
      o.point(10, b->origin());
      o.group(3, b->name());
      writeBlockEntities(o, *b, false);
      o.group(0, "ENDBLK");
      o.group(8, "0");
    }
  }
  o.group(0, "ENDSEC");

  o.group(0, "SECTION");
  o.group(2, "ENTITIES");
  if (auto* ms = peek<AcDbBlockTableRecord>(db.modelSpaceId())) writeBlockEntities(o, *ms, false);
  // Paper space entities carry 67 = 1, which readDxf uses to send them back to paper space.
  if (auto* ps = peek<AcDbBlockTableRecord>(db.paperSpaceId())) writeBlockEntities(o, *ps, true);
  o.group(0, "ENDSEC");
  o.group(0, "EOF");
  return o.take();
}

}  // namespace cadhost
