#include "blockops/insert_block_file.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "blockops/block_reference_ops.h"
#include "blockops/name_policy.h"
#include "blockops/reference_setup.h"
#include "bridge/sysvar_guards.h"
#include "cad/actrans.h"
#include "cad/ads.h"
#include "library/settings_store.h"
#include "os/codepage.h"
#include "resources/language.h"
#include "resources/string_ids.h"

namespace blockops {
namespace {

void flushGraphics() {
  if (AcTransactionManager* tm = acdbTransactionManager()) tm->flushGraphics();
}

int intVar(const char* name, int fallback) {
  resbuf rb{};
  if (ads_getvar(name, &rb) != RTNORM) return fallback;
  if (rb.restype == RTSHORT) return rb.resval.rint;
  if (rb.restype == RTLONG) return rb.resval.rlong;
  if (rb.restype == RTSTR) std::free(rb.resval.rstring);
  return fallback;
}

AcDbObjectId lastEntity() {
  ads_name last = {0, 0};
  AcDbObjectId id;
  if (ads_entlast(last) == RTNORM) acdbGetObjectId(id, last);
  return id;
}

// Takes a block definition out again; a definition that references still use stays.
void eraseBlock(AcDbObjectId block) {
  AcDbObject* obj = nullptr;
  if (acdbOpenAcDbObject(obj, block, AcDb::kForWrite) != Acad::eOk) return;
  obj->erase();
  obj->close();
}

void eraseBlockNamed(const std::string& name) {
  AcDbBlockTable* table = nullptr;
  AcDbDatabase* db = acdbCurDwg();
  if (!db || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return;
  AcDbObjectId block;
  const Acad::ErrorStatus es = table->getAt(name.c_str(), block);
  table->close();
  if (es == Acad::eOk) eraseBlock(block);
}

void setUp(AcDbBlockReference* ref, const ReferencePlacement& placement) {
  SetReferenceFrame(ref, AcGePoint3d::kOrigin, placement.scale, CurrentUcsNormal());
  RotateReference(ref, placement.rotation);
}

// The host's INSERT makes the reference and asks for the attribute values in its dialog.
AcDbObjectId insertWithHostCommand(AcDbObjectId block, const std::string& name, const std::string& path, bool isNew,
                                   const ReferencePlacement& placement) {
  bool hasAttributes = false;
  AcDbBlockTableRecord* rec = nullptr;
  if (acdbOpenObject(rec, block, AcDb::kForRead) == Acad::eOk) {
    hasAttributes = rec->hasAttributeDefinitions();
    rec->close();
  }
  // INSERT defines the block again from the file.
  if (isNew) eraseBlock(block);

  const AcDbObjectId before = lastEntity();
  const std::string nameAndFile = name + "=" + path;
  const ads_point origin = {0, 0, 0};
  const int rc = ads_command(RTSTR, ".INSERT", RTSTR, nameAndFile.c_str(), RT3DPOINT, origin, RTSTR, "1", RTSTR, "1",
                             RTSTR, "0", RTNONE);
  auto fail = [&] {
    if (isNew) eraseBlockNamed(name);
    return AcDbObjectId();
  };
  if (hasAttributes && intVar("DIASTAT", 1) == 0) return fail();
  ads_name last = {0, 0};
  if (ads_entlast(last) != RTNORM) return fail();
  ResbufChain description(ads_entget(last));
  AcDbObjectId id;
  if (!description || acdbGetObjectId(id, last) != Acad::eOk) return fail();
  // A command that failed made nothing: the last entity is then an older one, perhaps a
  // reference of the user's, which must not be taken and moved.
  if (rc != RTNORM || id == before) return fail();
  AcDbBlockReference* ref = nullptr;
  if (acdbOpenObject(ref, id, AcDb::kForWrite) != Acad::eOk) return fail();
  setUp(ref, placement);
  ref->close();
  flushGraphics();
  return id;
}

// A native reference with the definitions' default attribute values; nothing is asked.
AcDbObjectId insertNatively(AcDbObjectId block, const ReferencePlacement& placement) {
  auto ref = std::make_unique<AcDbBlockReference>();
  ref->setDatabaseDefaults(acdbCurDwg());
  if (ref->setBlockTableRecord(block) != Acad::eOk) return {};
  // Scale and plane first, so that the attributes are made where the block shows them; the
  // turn then carries them along.
  SetReferenceFrame(ref.get(), AcGePoint3d::kOrigin, placement.scale, CurrentUcsNormal());
  AttachAttributesFromDefinitions(block, ref.get());
  RotateReference(ref.get(), placement.rotation);
  const AcDbObjectId id = AppendToModelSpace(std::move(ref));
  flushGraphics();
  return id;
}

}  // namespace

AcDbObjectId InsertBlockFile(const std::string& path, bool createReference, bool* isNew) {
  if (isNew) *isNew = false;
  const library::SettingsStore& store = library::settingsStore();
  const library::InsertSettings settings = store.insertSettings();
  const bool preset = store.preset() != 0;
  const bool hostInsert = preset && settings.attReq;
  // Attribute prompting is on exactly while the host's INSERT may ask.
  AttributePromptGuard attributePrompts(hostInsert);

  std::string name;
  if (preset && settings.useName) {
    name = settings.baseName;
  } else {
    // A file name may hold what a block name may not; the host would refuse the block and
    // nothing would be inserted, so the user is told which name is used instead.
    const std::string stem = std::filesystem::path(path).stem().string();
    name = BlockNameFromFileName(stem);
    if (name != stem)
      ads_printf("%s \"%s\" -> \"%s\"\n", res::loadString(strid::kInvalidBlockName).c_str(), stem.c_str(), name.c_str());
  }
  name = os::cutToCp936Bytes(name, library::settings::kMaxBlockNameBytes);

  auto source = std::make_unique<AcDbDatabase>(false, true);
  if (source->readDwgFile(path.c_str()) != Acad::eOk) {
    ads_printf("Corrupted file: %s\n", path.c_str());
    return {};
  }
  if (!ResolveBlockName(name, source.get(), store.generalInt(library::settings::general::kNamePolicyOnInsertingBlock)))
    return {};

  AcDbDatabase* db = acdbCurDwg();
  if (!db) return {};
  const bool fresh = !HasBlock(db, name);
  if (isNew) *isNew = fresh;
  AcDbObjectId block;
  if (db->insert(block, name.c_str(), source.get(), false) != Acad::eOk) return {};
  flushGraphics();
  if (!createReference) return block;

  const auto placement = PlacementFromSettings(preset, settings, source.get());
  if (!placement) return {};
  return hostInsert ? insertWithHostCommand(block, name, path, fresh, *placement) : insertNatively(block, *placement);
}

}  // namespace blockops
