/*
 * Supplies helpers for the built-in commands. appendToCurrentSpace adds a new entity to model
 * space with the database defaults and the CECOLOR colour. parseColor and colorText convert
 * between colour text and index, and registerBuiltinCommands installs every command family on the
 * host.
 */
#include "cad/host/commands/command_support.h"

#include <cctype>

#include "cad/db/database.h"
#include "cad/db/symbol_tables.h"
#include "os/ascii_text.h"

namespace cadhost {

// Ownership passes to the database only when the append succeeds; otherwise the unique_ptr deletes
// the entity and the null id is returned. The block record is closed on every path once it has
// been opened.
AcDbObjectId appendToCurrentSpace(Host& host, std::unique_ptr<AcDbEntity> entity) {
  AcDbDatabase* db = host.currentDatabase();
  if (!db || !entity) return {};
  AcDbBlockTableRecord* space = nullptr;
  if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return {};
  entity->setDatabaseDefaults(db);
  // CECOLOR must hold a string, or std::get throws. Text that parseColor rejects keeps the
  // database default colour.
  if (auto v = host.sysvars().get("CECOLOR"))
    if (auto c = parseColor(std::get<std::string>(*v))) entity->setColorIndex(*c);
  AcDbObjectId id;
  if (space->appendAcDbEntity(id, entity.get()) == Acad::eOk) entity.release()->close();
  space->close();
  return id;
}

std::optional<int> parseColor(std::string text) {
  text = os::upperAscii(text);
  static const std::pair<const char*, int> names[] = {
      {"BYLAYER", 256}, {"BYBLOCK", 0}, {"RED", 1},     {"YELLOW", 2}, {"GREEN", 3},
      {"CYAN", 4},      {"BLUE", 5},    {"MAGENTA", 6}, {"WHITE", 7}};
  for (const auto& [n, v] : names)
    if (text == n) return v;
  // After the names, whole numbers from 0 to 256 are accepted: "7" gives 7, while "3.5" and "257"
  // give nullopt.
  if (auto r = parseReal(text); r && *r == static_cast<int>(*r) && *r >= 0 && *r <= 256) return static_cast<int>(*r);
  return std::nullopt;
}

std::string colorText(int index) {
  if (index == 256) return "BYLAYER";
  if (index == 0) return "BYBLOCK";
  return std::to_string(index);
}

AcGePoint3d toWorld(Host& host, const AcGePoint3d& ucs) { return host.ucsToWorld().apply(ucs); }

void registerBuiltinCommands(Host& host) {
  registerUndoCommands(host);
  registerInsertCommand(host);
  registerEditCommands(host);
  registerDrawCommands(host);
  registerSettingCommands(host);
  registerFileCommands(host);
  registerWblockCommand(host);
}

}  // namespace cadhost
