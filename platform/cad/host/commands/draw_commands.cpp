// LINE, CIRCLE, TEXT, ATTDEF and BLOCK: enough drawing to build test drawings from the
// command line.

#include <cmath>

#include "cad/db/block_reference.h"
#include "cad/db/curves.h"
#include "cad/db/database.h"
#include "cad/db/id_mapping.h"
#include "cad/db/object_slot.h"
#include "cad/db/symbol_tables.h"
#include "cad/db/text.h"
#include "cad/host/commands/command_support.h"
#include "os/ascii_text.h"

namespace cadhost {
namespace {

// World direction of the UCS Z axis, made unit length; circles and texts use it as their normal so
// they lie in the current UCS plane.
AcGeVector3d ucsNormal(Host& h) { return h.ucsToWorld().apply(AcGeVector3d::kZAxis).normal(); }

// Gives 0 when the variable is unset; a set variable must hold a double or std::get throws.
double realVar(Host& h, const char* name) {
  auto v = h.sysvars().get(name);
  return v ? std::get<double>(*v) : 0;
}

// Each "To point" draws a segment from the previous point, so P1, P2, P3 then Enter make P1-P2 and
// P2-P3. Enter at the first prompt ends the command without drawing, while cancel and errors are
// passed on. Points stay in the UCS and are converted to world only when a line is appended.
int lineCommand(Host& host) {
  AcGePoint3d a, b;
  int rc = host.getPoint(nullptr, "\nFrom point: ", a);
  if (rc != RTNORM) return rc == RTNONE ? RTNORM : rc;
  for (;;) {
    rc = host.getPoint(&a, "\nTo point: ", b);
    if (rc == RTNONE) return RTNORM;
    if (rc != RTNORM) return rc;
    appendToCurrentSpace(host, std::make_unique<AcDbLine>(toWorld(host, a), toWorld(host, b)));
    a = b;
  }
}

int circleCommand(Host& host) {
  AcGePoint3d c;
  int rc = host.getPoint(nullptr, "\n3P/2P/TTR/<Center point>: ", c);
  if (rc != RTNORM) return rc == RTNONE ? RTNORM : rc;
  double r = 0;
  // Initget bits 1, 2 and 4 in the ADS sense: the radius must be entered and can be neither zero
  // nor negative.
  host.initget(1 | 2 | 4, "");
  if ((rc = host.getReal("\nDiameter/<Radius>: ", r)) != RTNORM) return rc;
  appendToCurrentSpace(host, std::make_unique<AcDbCircle>(toWorld(host, c), ucsNormal(host), r));
  return RTNORM;
}

// Start point, height and rotation of a text, as TEXT and ATTDEF ask for them.
int askPlacement(Host& host, AcGePoint3d& at, double& height, double& rotation) {
  int rc = host.getPoint(nullptr, "\nJustify/Style/<Start point>: ", at);
  // Enter at the start point counts as cancel, so TEXT and ATTDEF both stop without creating
  // anything.
  if (rc != RTNORM) return rc == RTNONE ? RTCAN : rc;
  height = realVar(host, "TEXTSIZE");
  char def[64];
  std::snprintf(def, sizeof def, "%g", height);
  // Zero and negative heights are refused, but Enter is allowed and takes the TEXTSIZE default
  // shown in the prompt.
  host.initget(2 | 4, "");
  rc = host.getReal(std::string("\nHeight <") + def + ">: ", height);
  if (rc == RTCAN) return rc;
  // A typed height becomes the new TEXTSIZE and so the next default. On any other result except
  // cancel, the height is read again from TEXTSIZE.
  if (rc == RTNORM) host.sysvars().set("TEXTSIZE", height);
  else height = realVar(host, "TEXTSIZE");
  rotation = 0;
  rc = host.getReal("\nRotation angle <0>: ", rotation);
  if (rc == RTCAN) return rc;
  // Rotation is in degrees; Enter, or any other result except RTNORM and cancel, gives 0.
  if (rc != RTNORM) rotation = 0;
  return RTNORM;
}

// db is dereferenced unchecked, so a current database is required. The TEXTSTYLE name is looked up
// in the style table; if the variable is unset or names no style, the database's own current style
// id is used.
AcDbObjectId currentTextStyle(Host& host) {
  AcDbDatabase* db = host.currentDatabase();
  auto* table = peek<AcDbTextStyleTable>(db->textStyleTableId());
  auto name = host.sysvars().get("TEXTSTYLE");
  AcDbObjectId id;
  if (table && name) table->getAt(std::get<std::string>(*name).c_str(), id);
  return id.isNull() ? db->textstyle() : id;
}

int textCommand(Host& host) {
  AcGePoint3d at;
  double height = 0, rotation = 0;
  if (int rc = askPlacement(host, at, height, rotation); rc != RTNORM) return rc;
  std::string text;
  if (int rc = host.getString(true, "\nText: ", text); rc != RTNORM) return rc;
  // Rotation goes from degrees to radians here, so 90 becomes pi/2.
  auto t = std::make_unique<AcDbText>(toWorld(host, at), text.c_str(), currentTextStyle(host), height,
                                      rotation * kAcGePi / 180);
  t->setNormal(ucsNormal(host));
  appendToCurrentSpace(host, std::move(t));
  return RTNORM;
}

int attdefCommand(Host& host) {
  bool invisible = false, constant = false;
  for (;;) {
    host.prompt(std::string("\nAttribute modes -- Invisible:") + (invisible ? "Y" : "N") +
                " Constant:" + (constant ? "Y" : "N") + " Verify:N Preset:N");
    std::string modes;
    int rc = host.getString(false, "\nEnter (ICVP) to change, RETURN when done: ", modes);
    if (rc != RTNORM) return rc;
    if (modes.empty()) break;
    // Each letter toggles its mode, so "IC" switches both and "II" leaves Invisible as it was.
    // Other letters are ignored, and an empty answer ends the loop.
    for (char c : modes) {
      if (c == 'i' || c == 'I') invisible = !invisible;
      if (c == 'c' || c == 'C') constant = !constant;
    }
  }
  std::string tag, prompt, value;
  for (;;) {
    // An empty tag is reported and asked for again; only cancel or an error leaves the loop early.
    int rc = host.getString(false, "\nAttribute tag: ", tag);
    if (rc != RTNORM) return rc;
    if (!tag.empty()) break;
    host.prompt("\nInvalid attribute tag.");
  }
  // Constant attributes get no prompt; an empty prompt falls back to the tag below.
  if (!constant) {
    if (int rc = host.getString(true, "\nAttribute prompt: ", prompt); rc != RTNORM) return rc;
  }
  if (int rc = host.getString(true, constant ? "\nAttribute value: " : "\nDefault attribute value: ", value); rc != RTNORM)
    return rc;
  AcGePoint3d at;
  double height = 0, rotation = 0;
  if (int rc = askPlacement(host, at, height, rotation); rc != RTNORM) return rc;
  // The tag is stored in uppercase, and that uppercase text also serves as the prompt when none
  // was given.
  tag = os::upperAscii(tag);
  auto def = std::make_unique<AcDbAttributeDefinition>(toWorld(host, at), value.c_str(), tag.c_str(),
                                                       prompt.empty() ? tag.c_str() : prompt.c_str(),
                                                       currentTextStyle(host));
  def->setHeight(height);
  def->setRotation(rotation * kAcGePi / 180);
  def->setInvisible(invisible);
  def->setConstant(constant);
  def->setNormal(ucsNormal(host));
  appendToCurrentSpace(host, std::move(def));
  return RTNORM;
}

// Needs a current database. Enter or an empty name ends with the prompt's code and changes
// nothing.
int blockCommand(Host& host) {
  AcDbDatabase* db = host.currentDatabase();
  std::string name;
  int rc = host.getString(false, "\nBlock name (or ?): ", name);
  if (rc != RTNORM || name.empty()) return rc;
  auto* table = peek<AcDbBlockTable>(db->blockTableId());
  AcDbObjectId blockId;
  if (table->getAt(name.c_str(), blockId) == Acad::eOk) {
    // A layout's record, such as model space, cannot be redefined as a block.
    if (peek<AcDbBlockTableRecord>(blockId)->isLayout()) {
      host.prompt("\nInvalid block name.");
      return RTERROR;
    }
    std::string yes;
    host.initget(0, "Yes No");
    host.prompt("\nBlock " + name + " already exists.");
    rc = host.getKword("\nRedefine it? <N> ", yes);
    if (rc == RTCAN) return rc;
    // Only the keyword Yes goes on; Enter or No leaves the existing block as it is and returns
    // RTNORM.
    if (yes != "Yes") return RTNORM;
  }
  AcGePoint3d base;
  if ((rc = host.getPoint(nullptr, "\nInsertion base point: ", base)) != RTNORM) return rc == RTNONE ? RTCAN : rc;
  std::vector<AcDbObjectId> objects;
  rc = host.selectObjects(nullptr, objects, true);
  if (rc == RTCAN) return rc;
  if (objects.empty()) {
    host.prompt("\nNothing selected.");
    return RTERROR;
  }
  // A selected reference to the block being redefined would be cloned into that same block, so it
  // is refused.
  for (AcDbObjectId id : objects) {
    auto* ref = peek<AcDbBlockReference>(id);
    if (ref && !blockId.isNull() && ref->blockTableRecord() == blockId) {
      host.prompt("\nBlock " + name + " references itself.");
      return RTERROR;
    }
  }
  AcDbBlockTableRecord* block = nullptr;
  // A new record is added to the block table under the typed name; if the name or the add is
  // rejected, the unique_ptr frees the record. On redefinition, the old record's entities are
  // erased first.
  if (blockId.isNull()) {
    AcDbBlockTable* bt = nullptr;
    if (db->getBlockTable(bt, AcDb::kForWrite) != Acad::eOk) return RTERROR;
    auto fresh = std::make_unique<AcDbBlockTableRecord>();
    Acad::ErrorStatus es = fresh->setName(name.c_str());
    if (es == Acad::eOk) es = bt->add(blockId, fresh.get());
    bt->close();
    if (es != Acad::eOk) {
      host.prompt("\nInvalid block name.");
      return RTERROR;
    }
    block = fresh.release();
  } else {
    if (acdbOpenObject(block, blockId, AcDb::kForWrite) != Acad::eOk) return RTERROR;
    std::vector<AcDbObjectId> old = block->entityIds();
    for (AcDbObjectId id : old) {
      AcDbObject* o = nullptr;
      if (acdbOpenAcDbObject(o, id, AcDb::kForWrite) == Acad::eOk) {
        o->erase();
        o->close();
      }
    }
  }
  block->setOrigin(toWorld(host, base));
  // The record is closed before deepCloneObjects writes into it.
  block->close();
  AcDbIdMapping mapping;
  mapping.setDeepCloneContext(AcDb::kDcBlock);
  // The selected objects are cloned into the block with context kDcBlock, and then the originals
  // are erased. So BLOCK removes them from the drawing, while Previous keeps their ids.
  if (db->deepCloneObjects(objects, blockId, mapping) != Acad::eOk) return RTERROR;
  for (AcDbObjectId id : objects) {
    AcDbObject* o = nullptr;
    if (acdbOpenAcDbObject(o, id, AcDb::kForWrite) == Acad::eOk) {
      o->erase();
      o->close();
    }
  }
  host.previous() = objects;
  return RTNORM;
}

}  // namespace

void registerDrawCommands(Host& host) {
  host.addBuiltin("LINE", lineCommand);
  host.addBuiltin("CIRCLE", circleCommand);
  host.addBuiltin("TEXT", textCommand);
  host.addBuiltin("ATTDEF", attdefCommand);
  // The dash forms run the same prompts as the plain names.
  host.addBuiltin("-ATTDEF", attdefCommand);
  host.addBuiltin("BLOCK", blockCommand);
  host.addBuiltin("-BLOCK", blockCommand);
}

}  // namespace cadhost
