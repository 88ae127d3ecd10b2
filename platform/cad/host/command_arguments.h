#pragma once
// Values a program hands to the host's commands (ads_command, ads_cmd) as input events:
// texts as typed ("" is Enter), numbers as their text, points as picked (UCS), entity names
// and selection sets as objects.

#include <optional>

#include "cad/adscodes.h"
#include "cad/host/input_source.h"

namespace cadhost {

// nullopt for a type a command cannot take, or an entity name or set that names nothing.
std::optional<InputEvent> commandArgument(short type, const ads_u_val& value);

}  // namespace cadhost
