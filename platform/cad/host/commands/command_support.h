#pragma once
// Helpers shared by the built-in commands: adding entities to the current space with the
// current layer and colour, colour names, and the registration of each command family.

#include <memory>
#include <optional>
#include <string>

#include "cad/db/entity.h"
#include "cad/host/host.h"

namespace cadhost {

// Appends to the current drawing's model space with the current layer and colour (CECOLOR);
// the null id on failure.
AcDbObjectId appendToCurrentSpace(Host& host, std::unique_ptr<AcDbEntity> entity);
// "BYLAYER" 256, "BYBLOCK" 0, the seven colour names, or a number 0..256.
std::optional<int> parseColor(std::string text);
std::string colorText(int index);
// World point of a UCS point.
AcGePoint3d toWorld(Host& host, const AcGePoint3d& ucs);

void registerUndoCommands(Host& host);
void registerInsertCommand(Host& host);
void registerEditCommands(Host& host);
void registerDrawCommands(Host& host);
void registerSettingCommands(Host& host);
void registerFileCommands(Host& host);
void registerWblockCommand(Host& host);

}  // namespace cadhost
