/*
 * Implements the explode reactor's callbacks in the order the host fires them for one EXPLODE.
 * commandWillStart reads the implied selection and stores each object's X scale factor by
 * selection index, 1.0 for anything not a block reference. endDeepClone counts explode clones and
 * records each dimension in the id mapping with the factor at that count. commandEnded reads the
 * previous selection and, inside one transaction, gives each recorded dimension a scaled style
 * override, then rebuilds the changed dimensions' blocks. The file also makes the OptionsHost
 * through which the library window reaches the reactor, module paths and DEMANDLOAD.
 */
#include "plugin/explode_reactor.h"

#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "cad/actrans.h"
#include "cad/ads.h"
#include "cad/db/block_reference.h"
#include "cad/db/dimension.h"
#include "cad/db/id_mapping.h"
#include "os/module_path.h"
#include "os/registry_store.h"
#include "plugin/host_link.h"

namespace {

// The dimension variables a pass copies from the dimension's style, in the order they are
// copied; DIMLFAC and DIMSCALE are scaled on the way.
constexpr const char* kCopied[] = {
    "DIMTOL",  "DIMLIM",  "DIMTIH",  "DIMTOH",   "DIMSE1",  "DIMSE2",   "DIMALT",  "DIMTOFL", "DIMSAH", "DIMTIX",
    "DIMSOXD", "DIMSD1",  "DIMSD2",  "DIMTXT",   "DIMTOLJ", "DIMUPT",   "DIMALTD", "DIMZIN",  "DIMJUST", "DIMFIT",
    "DIMLFAC", "DIMTZIN", "DIMALTZ", "DIMALTTZ", "DIMTAD",  "DIMUNIT",  "DIMAUNIT", "DIMDEC", "DIMTDEC", "DIMALTU",
    "DIMALTTD", "DIMTXSTY", "DIMSCALE", "DIMASZ", "DIMEXO",  "DIMDLI",   "DIMEXE",  "DIMRND",  "DIMDLE",  "DIMTP",
    "DIMTM",   "DIMCEN",  "DIMTSZ",  "DIMALTF",  "DIMTVP",  "DIMTFAC",  "DIMGAP",  "DIMPOST", "DIMAPOST", "DIMBLK",
    "DIMBLK1", "DIMBLK2", "DIMCLRD", "DIMCLRE",  "DIMCLRT"};
// Adding or removing a variable breaks the build until this count is updated.
static_assert(std::size(kCopied) == 55);

bool isExplode(const char* cmdStr) { return cmdStr && strcasecmp(cmdStr, "EXPLODE") == 0; }

// A value held as neither double nor int counts as 0, so DIMLFAC ÷ f and DIMSCALE × f then both
// write 0.
double realOf(const AcDbDimStyleTableRecord::Value& v) {
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* i = std::get_if<int>(&v)) return *i;
  return 0.0;
}

// Copies the 55 variables of `style` into `rec` with the factor applied.
void copyScaled(const AcDbDimStyleTableRecord& style, AcDbDimStyleTableRecord& rec, double f) {
  for (const char* var : kCopied) {
    AcDbDimStyleTableRecord::Value v = style.value(var);
    const std::string_view name = var;
    // Example: f = 2 with DIMSCALE 1 and DIMLFAC 1 writes DIMSCALE 2, so text and arrows draw
    // twice as large, and DIMLFAC 0.5, so an exploded length of 200 shows as 100, as it did inside
    // the block.
    if (name == "DIMLFAC") v = realOf(v) / f;
    else if (name == "DIMSCALE") v = realOf(v) * f;
    rec.setValue(var, v);
  }
}

}  // namespace

void ExplodeReactor::commandWillStart(const char* cmdStr) {
  if (!acdbCurDwg() || !isExplode(cmdStr)) return;
  // Each EXPLODE first clears the previous command's state, so a start pass that fails below
  // leaves the reactor inactive and commandEnded does nothing.
  active_ = 0;
  scaleFactors_.clear();
  cloneIndex_ = -1;
  records_.clear();
  ads_name ss;
  // "I" takes the implied, pre-selected set; an EXPLODE without one leaves active_ at 0 and
  // nothing is tracked.
  if (ads_ssget("I", nullptr, nullptr, nullptr, ss) != RTNORM) return;
  long length = 0;
  ads_sslength(ss, &length);
  // One factor per selected object, by selection index, defaulting to 1.0; a negative length gives
  // an empty vector.
  scaleFactors_.assign(static_cast<std::size_t>(std::max(0L, length)), 1.0);
  for (long i = 0; i < length; ++i) {
    ads_name ent;
    AcDbObjectId id;
    AcDbObject* obj = nullptr;
    Acad::ErrorStatus es = Acad::eOk;
    if (ads_ssname(ss, i, ent) != RTNORM) {
      // The name is zeroed so the message below prints defined values when ads_ssname failed.
      ent[0] = ent[1] = 0;
      es = Acad::eInvalidInput;
    }
    if (es == Acad::eOk) es = acdbGetObjectId(id, ent);
    if (es == Acad::eOk) es = acdbOpenAcDbObject(obj, id, AcDb::kForRead);
    // One object that cannot be opened abandons tracking for the whole command; the set is freed
    // before returning.
    if (es != Acad::eOk) {
      ads_printf("\nacdbOpenAcDbObject failed: Entity name <%lx,%lx>, error %s.", static_cast<long>(ent[0]),
                 static_cast<long>(ent[1]), acadErrorStatusText(es));
      active_ = 0;
      ads_ssfree(ss);
      return;
    }
    // Only the X factor is kept; Y and Z scales play no part.
    if (auto* ref = AcDbBlockReference::cast(obj)) scaleFactors_[static_cast<std::size_t>(i)] = ref->scaleFactors().sx;
    obj->close();
  }
  ads_ssfree(ss);
  active_ = 1;
}

void ExplodeReactor::endDeepClone(AcDbIdMapping& mapping) {
  // Only explode clones after a complete start pass are counted; every other deep clone passes
  // through.
  if (mapping.deepCloneContext() != AcDb::kDcExplode || !active_) return;
  // cloneIndex_ starts at -1, so the first explode clone uses index 0, the first selected object's
  // factor, and the n-th clone the n-th object's.
  ++cloneIndex_;
  for (AcDbIdMappingIter it(mapping); !it.done(); it.next()) {
    AcDbIdPair pair;
    if (!it.getMap(pair)) continue;
    AcDbObject* obj = nullptr;
    if (acdbOpenAcDbObject(obj, pair.key, AcDb::kForRead) != Acad::eOk) continue;
    if (AcDbDimension::cast(obj)) {
      auto record = std::make_unique<ExplodeCloneRecord>();
      record->objectId = pair.key;
      const auto index = static_cast<std::size_t>(cloneIndex_);
      // Clones beyond the number of selected objects get factor 1.0, which applyOverrides then
      // skips.
      record->factor = cloneIndex_ >= 0 && index < scaleFactors_.size() ? scaleFactors_[index] : 1.0;
      record->source = 1;
      records_.push_back(std::move(record));
    }
    obj->close();
  }
}

void ExplodeReactor::commandEnded(const char* cmdStr) {
  // active_ is cleared before the pass, so tracking ends for this command even if the pass fails.
  if (!acdbCurDwg() || !active_ || !isExplode(cmdStr)) return;
  active_ = 0;
  applyOverrides();
  records_.clear();
}

void ExplodeReactor::applyOverrides() {
  ads_name ss;
  // "P" asks for the previous selection set; each of its objects is matched against the records by
  // object id.
  if (ads_ssget("P", nullptr, nullptr, nullptr, ss) != RTNORM) {
    ads_printf("Error acquiring previous selection set\n");
    return;
  }
  long length = 0;
  ads_sslength(ss, &length);
  AcTransactionManager* tm = actrTransactionManager;
  tm->startTransaction();
  bool aborted = false;
  std::vector<AcDbObjectId> changed;
  for (long i = 0; i < length && !aborted; ++i) {
    ads_name ent;
    AcDbObjectId id;
    // A name that cannot be read or mapped to an id stops the loop without an abort, so overrides
    // already set are still committed.
    Acad::ErrorStatus es = ads_ssname(ss, i, ent) == RTNORM ? acdbGetObjectId(id, ent) : Acad::eInvalidInput;
    if (es != Acad::eOk) {
      ads_printf("\nacdbGetObjectId failed: Entity name <%lx,%lx>, error %s.", static_cast<long>(ent[0]),
                 static_cast<long>(ent[1]), acadErrorStatusText(es));
      break;
    }
    AcDbObject* obj = nullptr;
    // Objects are opened for write through the transaction, so an abort undoes every override set
    // so far.
    if ((es = tm->getObject(obj, id, AcDb::kForWrite)) != Acad::eOk) {
      ads_printf("\ngetObject failed with error %s.", acadErrorStatusText(es));
      tm->abortTransaction();
      aborted = true;
      break;
    }
    auto* dim = AcDbDimension::cast(obj);
    if (!dim) continue;
    auto found = std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return r->objectId == id; });
    if (found == records_.end()) continue;
    const double f = (*found)->factor;
    // Objects that are not dimensions, are not recorded, or have a factor within 1e-8 of 1 are
    // left unchanged.
    if (std::fabs(f - 1.0) < 1e-8) continue;
    AcDbObject* styleObj = nullptr;
    es = acdbOpenAcDbObject(styleObj, dim->dimensionStyle(), AcDb::kForRead);
    auto* style = es == Acad::eOk ? AcDbDimStyleTableRecord::cast(styleObj) : nullptr;
    if (!style) {
      if (styleObj) styleObj->close();
      ads_printf("\ngetObject failed with error %s.",
                 acadErrorStatusText(es == Acad::eOk ? Acad::eWrongObjectType : es));
      tm->abortTransaction();
      aborted = true;
      break;
    }
    // A fresh record receives the style's variables with the factor applied and becomes this
    // dimension's override; the named style is only read, so this pass leaves it unchanged.
    auto record = std::make_unique<AcDbDimStyleTableRecord>();
    copyScaled(*style, *record, f);
    style->close();
    dim->setDimstyleData(record.get());
    dim->recordGraphicsModified();
    changed.push_back(id);
  }
  if (!aborted) tm->endTransaction();
  ads_ssfree(ss);
  // The host draws a dimension from its block: build the blocks again with the new
  // variables once the pass is kept.
  for (AcDbObjectId id : aborted ? std::vector<AcDbObjectId>() : changed) {
    // Each dimension is opened on its own here, after the transaction has ended.
    AcDbDimension* dim = nullptr;
    if (acdbOpenObject(dim, id, AcDb::kForWrite) != Acad::eOk) continue;
    dim->recomputeDimensionBlock();
    dim->close();
  }
}

void attachExplodeReactor() {
  HostLink& link = hostLink();
  // An existing reactor is reused rather than replaced.
  if (!link.explodeReactor) link.explodeReactor = std::make_unique<ExplodeReactor>();
  acedEditor()->addReactor(link.explodeReactor.get());
}

void detachExplodeReactor() {
  HostLink& link = hostLink();
  if (!link.explodeReactor) return;
  acedEditor()->removeReactor(link.explodeReactor.get());
  // Removal from the editor comes before destruction, so the editor is not left holding the
  // reactor once it is destroyed.
  link.explodeReactor.reset();
}

bool isExplodeReactorAttached() { return hostLink().explodeReactor != nullptr; }

namespace {

class PluginOptionsHost : public OptionsHost {
 public:
  bool reactorAttached() const override { return isExplodeReactorAttached(); }
  void attachReactor() override { attachExplodeReactor(); }
  void detachReactor() override { detachExplodeReactor(); }
  std::filesystem::path registryFile() const override {
    // The registry file is located from the directory of the module containing this function.
    return os::registryFile(os::moduleDirectory(reinterpret_cast<const void*>(&makePluginOptionsHost)));
  }
  std::filesystem::path moduleFolder() const override {
    // Where the module file itself is, whatever DRAWVAULT_HOME says: the host loads it from there.
    Dl_info info{};
    // dladdr on a function of this module gives the module file's path; if it fails, an empty path
    // is returned.
    if (!dladdr(reinterpret_cast<const void*>(&makePluginOptionsHost), &info) || !info.dli_fname) return {};
    std::error_code ec;
    // An error in absolute leaves an empty path, whose parent is also empty.
    return std::filesystem::absolute(info.dli_fname, ec).parent_path();
  }
  library::DemandLoadVariable demandLoad() const override {
    return {[]() -> std::optional<int> {
              resbuf rb{};
              // The getter answers nothing when DEMANDLOAD cannot be read or is not a short
              // integer.
              if (ads_getvar("DEMANDLOAD", &rb) != RTNORM || rb.restype != RTSHORT) return std::nullopt;
              return rb.resval.rint;
            },
            [](int v) {
              resbuf rb{};
              rb.restype = RTSHORT;
              rb.resval.rint = static_cast<short>(v);
              ads_setvar("DEMANDLOAD", &rb);
            }};
  }
};

}  // namespace

std::unique_ptr<OptionsHost> makePluginOptionsHost() { return std::make_unique<PluginOptionsHost>(); }
