#include "blockops/name_policy.h"

#include <string>

#include "cad/acdb.h"
#include "cad/ads.h"
#include "library/insert_settings.h"
#include "os/codepage.h"
#include "resources/language.h"
#include "resources/string_ids.h"

namespace blockops {
namespace {

// The prompts name the block wherever they hold "%s". Replaced as text, never used as a
// printf format: the table comes from a file beside the module.
std::string withName(std::string text, const std::string& name) {
  for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + name.size()))
    text.replace(at, 2, name);
  return text;
}

bool takenAnywhere(const std::string& name, AcDbDatabase* source) {
  return HasBlock(acdbCurDwg(), name) || HasBlock(source, name);
}

enum class Custom { Named, Back, Failed };

// Asks for a name of the user's own until one is given (Named), the user cancels (Back to
// the clash prompt) or the host fails.
Custom askCustomName(std::string& name) {
  const std::string prompt = res::loadString(strid::kBlockNamePrompt);
  for (;;) {
    char answer[kAdsMaxString + 1] = {};
    ads_initget(RSG_NONULL, nullptr);
    const int rc = ads_getstring(0, prompt.c_str(), answer);
    if (rc == RTCAN) return Custom::Back;
    if (rc == RTERROR) return Custom::Failed;
    // A name the host would refuse as a block name is refused here, where the user can
    // still correct it; later the whole insertion would simply fail.
    if (rc == RTNORM && library::settings::isUsableBlockName(answer) && os::cp936Length(answer) <= library::settings::kMaxBlockNameBytes) {
      name = answer;
      return Custom::Named;
    }
    ads_prompt(res::loadString(strid::kInvalidBlockName).c_str());
  }
}

}  // namespace

std::string BlockNameFromFileName(std::string_view stem) {
  std::string name(stem);
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || std::string_view("<>/\\\":;?,|=`*").find(c) != std::string_view::npos) c = '_';
  }
  return name;
}

bool HasBlock(AcDbDatabase* db, std::string_view name) {
  if (!db || name.empty()) return false;
  AcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return false;
  const bool has = table->has(std::string(name).c_str());
  table->close();
  return has;
}

bool MakeUniqueBlockName(std::string& name, AcDbDatabase* source) {
  std::string candidate = name;
  // The counter always numbers the name first given, so "door" gives "door(3)", never
  // "door(2)(2)". A drawing holds finitely many blocks, so the loop ends.
  for (long counter = 2; takenAnywhere(candidate, source); ++counter)
    candidate = name + "(" + std::to_string(counter) + ")";
  if (os::cp936Length(candidate) > library::settings::kMaxBlockNameBytes) return false;
  name = candidate;
  return true;
}

bool ResolveBlockName(std::string& name, AcDbDatabase* source, int policy) {
  // Overwriting with a drawing that holds a block of the same name would define the block
  // inside itself; such a drawing always goes through the dialogue.
  if (policy == static_cast<int>(NamePolicy::Overwrite) && HasBlock(source, name))
    policy = static_cast<int>(NamePolicy::Ask);
  if (policy == static_cast<int>(NamePolicy::Rename)) return MakeUniqueBlockName(name, source);
  if (policy == static_cast<int>(NamePolicy::Overwrite)) return true;

  AcDbDatabase* db = acdbCurDwg();
  AcDbBlockTable* table = nullptr;
  if (!db || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return false;
  AcDbObjectCloser<AcDbBlockTable> closeTable(table);

  while (takenAnywhere(name, source)) {
    const bool selfReference = HasBlock(source, name);
    const std::string prompt =
        withName(res::loadString(selfReference ? strid::kSelfReferencePrompt : strid::kClashPrompt), name);
    // The prompts show "重命名(R)" for the choice whose keyword is "Custom"; "Rename" makes R
    // work as the prompt promises, and C keeps working.
    ads_initget(0, selfReference ? "Auto Custom Rename" : "Auto Overwrite Custom Rename");
    char keyword[kAdsMaxString + 1] = {};
    const int rc = ads_getkword(prompt.c_str(), keyword);
    const std::string chosen = rc == RTNORM ? keyword : "";
    if (rc == RTNONE || chosen == "Auto") {
      if (!MakeUniqueBlockName(name, source)) return false;
    } else if (chosen == "Overwrite") {
      return true;
    } else if (chosen == "Custom" || chosen == "Rename") {
      if (askCustomName(name) == Custom::Failed) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace blockops
