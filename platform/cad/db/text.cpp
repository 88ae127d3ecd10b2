/*
 * Keeps single-line text, multiline text, attribute definitions and attributes as drawing
 * entities. Each setter first asks checkWrite, so an object not open for write refuses the change
 * before the value is looked at; the value is stored only if it passes its range check. Transforms
 * for both text kinds go through one shared placement routine that turns a matrix into a new
 * position, normal, rotation, height and width factor. Extents are estimated boxes built from
 * textAdvance, and multiline text uses the same line layout for its extents and for explode. The
 * two attribute types write the text's groups through textDxf and then append their own.
 */
#include "cad/db/text.h"

#include <cmath>

#include "cad/db/database.h"
#include "cad/db/mtext_format.h"
#include "cad/db/object_slot.h"
#include "cad/db/symbol_tables.h"

namespace {

// A point is usable only if all three coordinates are finite, which rejects NaN and infinities.
bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
// Heights lie in the open range (0, 1e100); NaN fails both comparisons and is refused.
bool validHeight(double h) { return h > 0 && h < 1e100; }

// Puts a text's placement through a matrix: the baseline direction gives the rotation, the
// height follows the scale across it, the width factor the ratio of the two.
Acad::ErrorStatus transformPlacement(const AcGeMatrix3d& m, AcGePoint3d& pos, AcGeVector3d& normal,
                                     double& height, double& rotation, double* widthFactor) {
  // Rebuilds the baseline direction in world space from the rotation, measured in the plane of the
  // current normal, and the upward direction perpendicular to it.
  AcGeMatrix3d plane = AcGeMatrix3d::planeToWorld(normal);
  AcGeVector3d xdir = plane.apply(AcGeVector3d(std::cos(rotation), std::sin(rotation), 0));
  AcGeVector3d ydir = normal.crossProduct(xdir);
  AcGeVector3d x2 = m.apply(xdir), y2 = m.apply(ydir);
  AcGeVector3d n2 = x2.crossProduct(y2);
  // A matrix that collapses either direction, or makes the two parallel, leaves no plane; no
  // output has been written yet, so this failure changes nothing.
  if (x2.length() <= 0 || y2.length() <= 0 || n2.length() <= 0) return Acad::eInvalidInput;
  n2 = n2.normal();
  AcGeMatrix3d plane2 = AcGeMatrix3d::planeToWorld(n2);
  AcGeVector3d px = plane2.apply(AcGeVector3d::kXAxis), py = plane2.apply(AcGeVector3d::kYAxis);
  pos = m.apply(pos);
  normal = n2;
  // The new rotation is the angle of the transformed baseline within the new plane's own axes,
  // folded into [0, 2π).
  rotation = std::atan2(x2.dotProduct(py), x2.dotProduct(px));
  if (rotation < 0) rotation += 2 * kAcGePi;
  // Height follows the scale across the baseline and the width factor the ratio of the two scales:
  // scaling only x by 2 on an unrotated text gives x2 length 2 and y2 length 1, so the height
  // stays and the width factor doubles.
  height *= y2.length();
  if (widthFactor) *widthFactor *= x2.length() / y2.length();
  return Acad::eOk;
}

}  // namespace

// Steps through UTF-8 by lead byte: 0xF0 and up takes four bytes, 0xE0 three, 0xC0 two, anything
// lower one. A one-byte step adds 0.7 and a longer character 1.4, so "ab" gives 1.4 and a single
// two-byte character also 1.4.
double textAdvance(const std::string& s) {
  double w = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    w += len == 1 ? 0.7 : 1.0 * 1.4;
    // A sequence cut short at the end steps past size() and ends the loop.
    i += static_cast<size_t>(len);
  }
  return w;
}

// ---- text ----

AcDbText::AcDbText(const AcGePoint3d& pos, const char* text, AcDbObjectId style, double height, double rotation)
    : position_(pos), height_(height > 0 ? height : 2.5), rotation_(rotation), text_(text ? text : ""),
      style_(style) {}

// Write access is checked before the value, so a read-only open reports checkWrite's status even
// for bad input.
Acad::ErrorStatus AcDbText::setPosition(const AcGePoint3d& p) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!finite(p)) return Acad::eInvalidInput;
  position_ = p;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setHeight(double h) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!validHeight(h)) return Acad::eInvalidInput;
  height_ = h;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setRotation(double r) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!std::isfinite(r)) return Acad::eInvalidInput;
  rotation_ = r;
  return Acad::eOk;
}

// Accepts (0, 100]; the !(w > 0) form refuses NaN as well.
Acad::ErrorStatus AcDbText::setWidthFactor(double w) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!(w > 0) || w > 100) return Acad::eInvalidInput;
  widthFactor_ = w;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setTextString(const char* text) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  text_ = text ? text : "";
  return Acad::eOk;
}

// A null id clears the style; any other id must resolve to a text style record, otherwise the old
// style is kept.
Acad::ErrorStatus AcDbText::setTextStyle(AcDbObjectId style) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!style.isNull() && !cadhost::peek<AcDbTextStyleTableRecord>(style)) return Acad::eInvalidInput;
  style_ = style;
  return Acad::eOk;
}

// Stores the unit vector, so the plane and cross-product arithmetic elsewhere can count on length
// 1; a zero vector has no direction and is refused.
Acad::ErrorStatus AcDbText::setNormal(const AcGeVector3d& n) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (n.length() <= 0) return Acad::eInvalidInput;
  normal_ = n.normal();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setHorizontalMode(int mode) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (mode < 0 || mode > 5) return Acad::eInvalidInput;
  horizontalMode_ = mode;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setVerticalMode(int mode) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (mode < 0 || mode > 3) return Acad::eInvalidInput;
  verticalMode_ = mode;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setAlignmentPoint(const AcGePoint3d& p) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!finite(p)) return Acad::eInvalidInput;
  alignment_ = p;
  return Acad::eOk;
}

// The alignment point is moved only after the placement succeeded, so a failed transform leaves
// the whole text as it was.
Acad::ErrorStatus AcDbText::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (Acad::ErrorStatus es = transformPlacement(m, position_, normal_, height_, rotation_, &widthFactor_);
      es != Acad::eOk)
    return es;
  alignment_ = m.apply(alignment_);
  return Acad::eOk;
}

// Builds a box from the baseline start, along the rotated baseline by the estimated advance and up
// one height, and adds all four corners: "AB" at height 2.5 and width factor 1 spans 1.4 × 2.5 =
// 3.5 along the baseline.
Acad::ErrorStatus AcDbText::getGeomExtents(AcDbExtents& ext) const {
  ext = AcDbExtents();
  AcGeMatrix3d plane = AcGeMatrix3d::planeToWorld(normal_);
  AcGeVector3d x = plane.apply(AcGeVector3d(std::cos(rotation_), std::sin(rotation_), 0));
  AcGeVector3d y = normal_.crossProduct(x);
  double w = textAdvance(text_) * height_ * widthFactor_;
  ext.addPoint(position_);
  ext.addPoint(position_ + x * w);
  ext.addPoint(position_ + y * height_);
  ext.addPoint(position_ + x * w + y * height_);
  return Acad::eOk;
}

// Reports the style as a reference after the entity's own ids, so a walk over referenced ids
// reaches it.
void AcDbText::visitIds(const IdVisitor& v) {
  AcDbEntity::visitIds(v);
  v(style_, IdRole::Reference);
}

// Writes the groups in a fixed order. Rotation is kept in radians and written in degrees, the
// width factor only when it differs from 1, the style name only when the id still resolves, and
// the alignment point together with both modes only when the text is justified.
void AcDbText::textDxf(DxfList& out) const {
  out.emplace_back(10, position_);
  out.emplace_back(40, height_);
  out.emplace_back(1, text_);
  out.emplace_back(50, rotation_ * 180 / kAcGePi);
  if (widthFactor_ != 1) out.emplace_back(41, widthFactor_);
  if (auto* st = cadhost::peek<AcDbTextStyleTableRecord>(style_)) out.emplace_back(7, st->name());
  if (horizontalMode_ != 0 || verticalMode_ != 0) {
    out.emplace_back(72, horizontalMode_);
    out.emplace_back(11, alignment_);
    out.emplace_back(73, verticalMode_);
  }
}

void AcDbText::dxfOut(DxfList& out) const { textDxf(out); }

// ---- multiline text ----

Acad::ErrorStatus AcDbMText::setLocation(const AcGePoint3d& p) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!finite(p)) return Acad::eInvalidInput;
  location_ = p;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::setTextHeight(double h) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!validHeight(h)) return Acad::eInvalidInput;
  height_ = h;
  return Acad::eOk;
}

// Zero is allowed and means no fixed width, in which case getGeomExtents uses the longest line;
// NaN fails !(w >= 0).
Acad::ErrorStatus AcDbMText::setWidth(double w) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!(w >= 0) || w > 1e100) return Acad::eInvalidInput;
  width_ = w;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::setRotation(double r) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!std::isfinite(r)) return Acad::eInvalidInput;
  rotation_ = r;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::setContents(const char* text) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  contents_ = text ? text : "";
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::setTextStyle(AcDbObjectId style) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  style_ = style;
  return Acad::eOk;
}

// Runs the shared placement on copies, with the world Z axis as the normal and a width factor of
// 1, and commits only on success.
Acad::ErrorStatus AcDbMText::transformBy(const AcGeMatrix3d& m) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  AcGeVector3d n = AcGeVector3d::kZAxis;
  double h = height_, rot = rotation_, wf = 1;
  AcGePoint3d p = location_;
  if (Acad::ErrorStatus es = transformPlacement(m, p, n, h, rot, &wf); es != Acad::eOk) return es;
  location_ = p;
  // The width factor times h / height_ equals the scale along the baseline: scaling x by 3 gives
  // wf 3 and h / height_ 1, so the width triples, and a uniform scale of 2 gives wf 1 and h /
  // height_ 2. This must run before height_ is overwritten, because the old height is the divisor.
  width_ *= wf * h / height_;
  height_ = h;
  rotation_ = rot;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::getGeomExtents(AcDbExtents& ext) const {
  ext = AcDbExtents();
  // The location is the top left corner; lines are as explode places them.
  const std::vector<std::string> lines = cadhost::mtextPlainLines(contents_);
  double longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, textAdvance(line));
  // A fixed width wins; with width 0 the box is as wide as the longest plain line's advance times
  // the height.
  double w = width_ > 0 ? width_ : longest * height_;
  // The first line takes one height and each further line kLineSpacing heights: three lines at
  // height 2.5 give 2.5 × (1 + 2 × 5/3) ≈ 10.83.
  double h = height_ * (1.0 + kLineSpacing * static_cast<double>(lines.size() - 1));
  // The box grows along the rotated x axis and down against the rotated y axis, because location_
  // is its top corner.
  AcGeVector3d x(std::cos(rotation_), std::sin(rotation_), 0), y(-std::sin(rotation_), std::cos(rotation_), 0);
  ext.addPoint(location_);
  ext.addPoint(location_ + x * w);
  ext.addPoint(location_ - y * h);
  ext.addPoint(location_ + x * w - y * h);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const {
  const std::vector<std::string> lines = cadhost::mtextPlainLines(contents_);
  const AcGeVector3d down(std::sin(rotation_), -std::cos(rotation_), 0);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find_first_not_of(' ') == std::string::npos) continue;
    const AcGePoint3d at = location_ + down * (height_ * (1.0 + kLineSpacing * static_cast<double>(i)));
    auto t = std::make_unique<AcDbText>(at, lines[i].c_str(), style_, height_, rotation_);
    // Copies this entity's common properties onto each piece.
    t->setPropertiesFrom(this);
    out.push_back(std::move(t));
  }
  return Acad::eOk;
}

void AcDbMText::visitIds(const IdVisitor& v) {
  AcDbEntity::visitIds(v);
  v(style_, IdRole::Reference);
}

// Writes location, height, width, contents and the rotation converted to degrees.
void AcDbMText::dxfOut(DxfList& out) const {
  out.emplace_back(10, location_);
  out.emplace_back(40, height_);
  out.emplace_back(41, width_);
  out.emplace_back(1, contents_);
  out.emplace_back(50, rotation_ * 180 / kAcGePi);
}

// ---- attribute definitions and attributes ----

AcDbAttributeDefinition::AcDbAttributeDefinition(const AcGePoint3d& pos, const char* defaultText, const char* tag,
                                                 const char* prompt, AcDbObjectId style)
    : AcDbText(pos, defaultText, style), tag_(tag ? tag : ""), prompt_(prompt ? prompt : "") {}

// A null or empty tag is refused, while the prompt may be empty.
Acad::ErrorStatus AcDbAttributeDefinition::setTag(const char* tag) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!tag || !*tag) return Acad::eInvalidInput;
  tag_ = tag;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbAttributeDefinition::setPrompt(const char* prompt) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  prompt_ = prompt ? prompt : "";
  return Acad::eOk;
}

Acad::ErrorStatus AcDbAttributeDefinition::setConstant(bool c) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  constant_ = c;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbAttributeDefinition::setInvisible(bool i) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  invisible_ = i;
  return Acad::eOk;
}

// Negative lengths are refused; zero is allowed.
Acad::ErrorStatus AcDbAttributeDefinition::setFieldLength(int n) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (n < 0) return Acad::eInvalidInput;
  fieldLength_ = n;
  return Acad::eOk;
}

// Adds prompt and tag after the text groups and packs the flags into group 70: 1 for invisible and
// 2 for constant, so both set gives 3.
void AcDbAttributeDefinition::dxfOut(DxfList& out) const {
  textDxf(out);
  out.emplace_back(3, prompt_);
  out.emplace_back(2, tag_);
  out.emplace_back(70, (invisible_ ? 1 : 0) | (constant_ ? 2 : 0));
}

Acad::ErrorStatus AcDbAttribute::setTag(const char* tag) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (!tag || !*tag) return Acad::eInvalidInput;
  tag_ = tag;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbAttribute::setInvisible(bool i) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  invisible_ = i;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbAttribute::setFieldLength(int n) {
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  if (n < 0) return Acad::eInvalidInput;
  fieldLength_ = n;
  return Acad::eOk;
}

// A null definition is reported before write access is checked. Text and placement are copied
// through the ordinary setters, then tag, visibility and field length are assigned directly, and
// last the block transform moves the copied placement; its status is the result.
Acad::ErrorStatus AcDbAttribute::setAttributeFromBlock(const AcDbAttributeDefinition* def,
                                                       const AcGeMatrix3d& blockTransform) {
  if (!def) return Acad::eNullObjectId;
  if (Acad::ErrorStatus es = checkWrite(); es != Acad::eOk) return es;
  setPropertiesFrom(def);
  setPosition(def->position());
  setHeight(def->height());
  setRotation(def->rotation());
  setWidthFactor(def->widthFactor());
  setNormal(def->normal());
  setTextStyle(def->textStyle());
  setTextString(def->textString().c_str());
  setHorizontalMode(def->horizontalMode());
  setVerticalMode(def->verticalMode());
  setAlignmentPoint(def->alignmentPoint());
  tag_ = def->tag();
  invisible_ = def->isInvisible();
  fieldLength_ = def->fieldLength();
  return transformBy(blockTransform);
}

// An attribute writes only the invisible bit in group 70.
void AcDbAttribute::dxfOut(DxfList& out) const {
  textDxf(out);
  out.emplace_back(2, tag_);
  out.emplace_back(70, invisible_ ? 1 : 0);
}
