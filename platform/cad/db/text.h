#pragma once
// Texts: single-line text, multiline text, attribute definitions and attributes.
//
// Text extents are estimated from the height, the width factor and the number of
// characters (a wide character counts double); the exact outline is the renderer's.

#include <string>

#include "cad/db/entity.h"

class AcDbText : public AcDbEntity {
  ACDB_DECLARE_MEMBERS(AcDbText)
 public:
  AcDbText() = default;
  AcDbText(const AcGePoint3d& pos, const char* text, AcDbObjectId style = {}, double height = 0,
           double rotation = 0);
  const char* dxfName() const override { return "TEXT"; }
  AcGePoint3d position() const { return position_; }
  Acad::ErrorStatus setPosition(const AcGePoint3d& p);
  double height() const { return height_; }
  Acad::ErrorStatus setHeight(double h);
  double rotation() const { return rotation_; }
  Acad::ErrorStatus setRotation(double r);
  double widthFactor() const { return widthFactor_; }
  Acad::ErrorStatus setWidthFactor(double w);
  const std::string& textString() const { return text_; }
  Acad::ErrorStatus setTextString(const char* text);
  AcDbObjectId textStyle() const { return style_; }
  Acad::ErrorStatus setTextStyle(AcDbObjectId style);
  AcGeVector3d normal() const { return normal_; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  AcGeVector3d entityNormal() const override { return normal_; }
  // Justification: horizontal 0 left, 1 centre, 2 right, 3 aligned, 4 middle, 5 fitted;
  // vertical 0 baseline, 1 bottom, 2 middle, 3 top. A justified text (other than left on
  // the baseline) sits at its alignment point; position() is where its baseline starts.
  int horizontalMode() const { return horizontalMode_; }
  int verticalMode() const { return verticalMode_; }
  Acad::ErrorStatus setHorizontalMode(int mode);
  Acad::ErrorStatus setVerticalMode(int mode);
  AcGePoint3d alignmentPoint() const { return alignment_; }
  Acad::ErrorStatus setAlignmentPoint(const AcGePoint3d& p);
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
  void visitIds(const IdVisitor& v) override;

 protected:
  void dxfOut(DxfList& out) const override;
  void textDxf(DxfList& out) const;

 private:
  AcGePoint3d position_;
  AcGeVector3d normal_{0, 0, 1};
  double height_ = 2.5, rotation_ = 0, widthFactor_ = 1;
  std::string text_;
  AcDbObjectId style_;
  int horizontalMode_ = 0, verticalMode_ = 0;
  AcGePoint3d alignment_;
};

class AcDbMText : public AcDbEntity {
  ACDB_DECLARE_MEMBERS(AcDbMText)
 public:
  const char* dxfName() const override { return "MTEXT"; }
  AcGePoint3d location() const { return location_; }
  Acad::ErrorStatus setLocation(const AcGePoint3d& p);
  double textHeight() const { return height_; }
  Acad::ErrorStatus setTextHeight(double h);
  double width() const { return width_; }
  Acad::ErrorStatus setWidth(double w);
  double rotation() const { return rotation_; }
  Acad::ErrorStatus setRotation(double r);
  const std::string& contents() const { return contents_; }
  Acad::ErrorStatus setContents(const char* text);
  AcDbObjectId textStyle() const { return style_; }
  Acad::ErrorStatus setTextStyle(AcDbObjectId style);
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
  // One text per line of its plain text (formatting removed), the first line's top at the
  // location, the lines kLineSpacing heights apart; empty lines give no text.
  Acad::ErrorStatus explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const override;
  void visitIds(const IdVisitor& v) override;

  // Baseline to baseline, in text heights.
  static constexpr double kLineSpacing = 5.0 / 3.0;

 protected:
  void dxfOut(DxfList& out) const override;

 private:
  AcGePoint3d location_;
  double height_ = 2.5, width_ = 0, rotation_ = 0;
  std::string contents_;
  AcDbObjectId style_;
};

class AcDbAttributeDefinition : public AcDbText {
  ACDB_DECLARE_MEMBERS(AcDbAttributeDefinition)
 public:
  AcDbAttributeDefinition() = default;
  AcDbAttributeDefinition(const AcGePoint3d& pos, const char* defaultText, const char* tag,
                          const char* prompt, AcDbObjectId style = {});
  const char* dxfName() const override { return "ATTDEF"; }
  const std::string& tag() const { return tag_; }
  Acad::ErrorStatus setTag(const char* tag);
  const std::string& prompt() const { return prompt_; }
  Acad::ErrorStatus setPrompt(const char* prompt);
  bool isConstant() const { return constant_; }
  Acad::ErrorStatus setConstant(bool c);
  bool isInvisible() const { return invisible_; }
  Acad::ErrorStatus setInvisible(bool i);
  int fieldLength() const { return fieldLength_; }
  Acad::ErrorStatus setFieldLength(int n);

 protected:
  void dxfOut(DxfList& out) const override;

 private:
  std::string tag_, prompt_;
  bool constant_ = false, invisible_ = false;
  int fieldLength_ = 0;
};

class AcDbAttribute : public AcDbText {
  ACDB_DECLARE_MEMBERS(AcDbAttribute)
 public:
  const char* dxfName() const override { return "ATTRIB"; }
  const std::string& tag() const { return tag_; }
  Acad::ErrorStatus setTag(const char* tag);
  bool isInvisible() const { return invisible_; }
  Acad::ErrorStatus setInvisible(bool i);
  int fieldLength() const { return fieldLength_; }
  Acad::ErrorStatus setFieldLength(int n);
  // Tag, text and placement from a definition placed by a block transform.
  Acad::ErrorStatus setAttributeFromBlock(const AcDbAttributeDefinition* def, const AcGeMatrix3d& blockTransform);

 protected:
  void dxfOut(DxfList& out) const override;

 private:
  std::string tag_;
  bool invisible_ = false;
  int fieldLength_ = 0;
};

// Estimated advance of a text in units of its height (a wide character counts double).
double textAdvance(const std::string& utf8);
