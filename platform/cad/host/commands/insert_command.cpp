// INSERT: defines a block from a drawing file ("name=path") when asked, places a reference
// and asks for its attribute values (on the command line, or in the attribute dialog when
// ATTDIA is 1; DIASTAT tells whether that dialog was confirmed).

#include <cmath>
#include <filesystem>

#include "cad/db/block_reference.h"
#include "cad/db/database.h"
#include "cad/db/object_slot.h"
#include "cad/db/symbol_tables.h"
#include "cad/host/commands/command_support.h"

namespace cadhost {
namespace {

// An unset variable counts as 0, so ATTREQ and ATTDIA behave as off when they are absent.
int intVar(Host& h, const char* name) {
  auto v = h.sysvars().get(name);
  return v ? std::get<int>(*v) : 0;
}

// Only named, non-erased blocks that are not layouts are listed, and the count that follows is of
// those blocks alone.
void listBlocks(Host& host) {
  auto* table = peek<AcDbBlockTable>(host.currentDatabase()->blockTableId());
  int n = 0;
  host.prompt("\nDefined blocks.");
  for (AcDbObjectId id : table->recordIds()) {
    auto* b = peek<AcDbBlockTableRecord>(id);
    if (!b || b->isErased() || b->isLayout() || b->isAnonymous()) continue;
    host.prompt("\n  " + b->name());
    ++n;
  }
  host.prompt("\n" + std::to_string(n) + " block(s).");
}

// Defines `name` from the drawing at `path`; answers the block's id or the null id.
AcDbObjectId defineFromFile(Host& host, const std::string& name, const std::string& path, bool existed) {
  // The file is read into a separate database. A missing file and any other read failure get
  // different messages, and both return the null id, which insertCommand turns into RTERROR.
  AcDbDatabase source(false);
  Acad::ErrorStatus es = source.readDwgFile(path.c_str());
  if (es == Acad::eFileNotFound) {
    host.prompt("\n\"" + path + "\": Can't find file.");
    return {};
  }
  if (es != Acad::eOk) {
    host.prompt("\nCorrupted file: " + path);
    return {};
  }
  AcDbObjectId id;
  // insert copies the source drawing's contents in as block `name`. eSelfReference gets its own
  // message; every other failure is reported as an invalid name.
  es = host.currentDatabase()->insert(id, name.c_str(), &source, false);
  if (es == Acad::eSelfReference) {
    host.prompt("\nBlock " + name + " references itself.");
    return {};
  }
  if (es != Acad::eOk) {
    host.prompt("\nInvalid block name.");
    return {};
  }
  // `existed` is worked out by the caller before the definition, so the note appears only when the
  // name was already in the table.
  if (existed) host.prompt("\nBlock " + name + " redefined");
  return id;
}

// The prompts run in a fixed order: name, point, X scale, Y scale, rotation and then attributes. A
// cancel at any prompt ends the command before the reference is added, because the reference
// enters the drawing only at the last step.
int insertCommand(Host& host) {
  AcDbDatabase* db = host.currentDatabase();
  if (!db) return RTERROR;
  std::string answer;
  int rc = host.getString(false, "\nBlock name (or ?): ", answer);
  if (rc != RTNORM) return rc;
  if (answer.empty()) return RTNORM;
  if (answer == "?") {
    listBlocks(host);
    return RTNORM;
  }
  std::string name = answer, path;
  // For "door=parts/door.dwg" the name is "door" and the path is "parts/door.dwg". For
  // "=parts/door.dwg" the name comes from the file stem, which is also "door".
  if (auto eq = answer.find('='); eq != std::string::npos) {
    name = answer.substr(0, eq);
    path = answer.substr(eq + 1);
    if (name.empty()) name = std::filesystem::path(path).stem().string();
  }
  auto* table = peek<AcDbBlockTable>(db->blockTableId());
  AcDbObjectId blockId;
  // A missing block table counts as the block not existing.
  const bool existed = table && table->getAt(name.c_str(), blockId) == Acad::eOk;
  if (!path.empty()) {
    blockId = defineFromFile(host, name, path, existed);
    if (blockId.isNull()) return RTERROR;
  } else if (!existed || peek<AcDbBlockTableRecord>(blockId)->isLayout()) {
    host.prompt("\nBlock " + name + " not found.");
    return RTERROR;
  }

  AcGePoint3d at;
  host.initget(1, "");
  if ((rc = host.getPoint(nullptr, "\nInsertion point: ", at)) != RTNORM) return rc;
  double sx = 1, sy = 1, rotation = 0;
  host.initget(2, "");
  rc = host.getReal("\nX scale factor <1> / Corner / XYZ: ", sx);
  if (rc == RTCAN) return rc;
  if (rc == RTNONE) sx = 1;
  // Y starts as the X answer, so its default follows X.
  sy = sx;
  host.initget(2, "");
  rc = host.getReal("\nY scale factor (default=X): ", sy);
  if (rc == RTCAN) return rc;
  if (rc == RTNONE) sy = sx;
  rc = host.getReal("\nRotation angle <0>: ", rotation);
  if (rc == RTCAN) return rc;
  if (rc == RTNONE) rotation = 0;

  auto ref = std::make_unique<AcDbBlockReference>();
  ref->setBlockTableRecord(blockId);
  ref->setPosition(toWorld(host, at));
  AcGeVector3d normal = host.ucsToWorld().apply(AcGeVector3d::kZAxis).normal();
  ref->setNormal(normal);
  // The Z scale follows X.
  ref->setScaleFactors(AcGeScale3d(sx, sy, sx));
  // The angle is measured from the UCS X axis, the reference keeps it in its own plane.
  AcGeVector3d ucsX = host.ucsToWorld().apply(AcGeVector3d::kXAxis);
  AcGeMatrix3d plane = AcGeMatrix3d::planeToWorld(normal);
  // base is the angle of the UCS X axis within the reference's plane, and the typed degrees are
  // added to it. When the plane's X axis is the UCS X axis, base is 0 and a typed 90 becomes pi/2.
  double base = std::atan2(ucsX.dotProduct(plane.apply(AcGeVector3d::kYAxis)),
                           ucsX.dotProduct(plane.apply(AcGeVector3d::kXAxis)));
  ref->setRotation(base + rotation * kAcGePi / 180);

  // Attributes: one per variable definition, its value asked for when ATTREQ is 1.
  std::vector<const AcDbAttributeDefinition*> defs;
  // Constant definitions get no attribute and no prompt.
  for (AcDbObjectId id : peek<AcDbBlockTableRecord>(blockId)->entityIds()) {
    auto* def = peek<AcDbAttributeDefinition>(id);
    if (def && !def->isErased() && !def->isConstant()) defs.push_back(def);
  }
  std::vector<std::string> values;
  // Each value starts as the definition's default text, so values that are not asked for or are
  // answered empty keep it.
  for (auto* d : defs) values.push_back(d->textString());
  if (!defs.empty() && intVar(host, "ATTREQ") == 1) {
    const bool dialog = intVar(host, "ATTDIA") == 1;
    host.prompt(dialog ? "\n[Enter Attributes]" : "\nEnter attribute values");
    for (size_t i = 0; i < defs.size(); ++i) {
      const std::string& p = defs[i]->prompt().empty() ? defs[i]->tag() : defs[i]->prompt();
      std::string v;
      rc = host.getString(true, "\n" + p + " <" + defs[i]->textString() + ">: ", v);
      // Any result other than a normal answer cancels the whole insert and adds no reference. In
      // dialog mode DIASTAT is set to 0.
      if (rc != RTNORM) {
        if (dialog) host.sysvars().setInternal("DIASTAT", 0);
        return RTCAN;
      }
      if (!v.empty()) values[i] = v;
    }
    if (dialog) host.sysvars().setInternal("DIASTAT", 1);
  }
  // The attributes take the reference's final transform, so the position, normal, scale and
  // rotation must all be set before this point.
  AcGeMatrix3d placed = ref->blockTransform();
  for (size_t i = 0; i < defs.size(); ++i) {
    auto attr = std::make_unique<AcDbAttribute>();
    attr->setAttributeFromBlock(defs[i], placed);
    attr->setTextString(values[i].c_str());
    // Ownership passes to the reference only when appending succeeds; otherwise the unique_ptr
    // deletes the attribute.
    if (ref->appendAttribute(attr.get()) == Acad::eOk) attr.release();
  }
  if (appendToCurrentSpace(host, std::move(ref)).isNull()) return RTERROR;
  return RTNORM;
}

}  // namespace

void registerInsertCommand(Host& host) { host.addBuiltin("INSERT", insertCommand); }

}  // namespace cadhost
