#include "library/insert_settings.h"

#include <algorithm>

#include "library/settings_keys.h"
#include "library/settings_values.h"

namespace library {

namespace settings {

namespace {

using namespace insert;

int readInt(const os::IniFile& ini, IntKey key) {
  return ini.readInt(kInsertSettings, key.name, key.fallback);
}

double readScale(const os::IniFile& ini, std::string_view key) {
  const double scale = readReal(ini, kInsertSettings, key, kScaleDefault);
  return scale <= 0.0 ? 1.0 : scale;
}

}  // namespace

bool isUsableBlockName(std::string_view name) {
  return !name.empty() && name.find_first_of(",';=/\\:*?\"<>|") == std::string_view::npos;
}

InsertSettings readInsertSettings(const os::IniFile& ini) {
  InsertSettings r;
  r.bySize = std::clamp(readInt(ini, kBySize), 0, 1);
  r.useDimscale = readInt(ini, kUseDimscale) != 0;
  r.uniformScale = readInt(ini, kUniformScale) != 0;
  r.scaleX = readScale(ini, kScaleX);
  r.scaleY = readScale(ini, kScaleY);
  r.scaleZ = readScale(ini, kScaleZ);
  r.proportional = readInt(ini, kProportional) != 0;
  r.length = readReal(ini, kInsertSettings, kLength, kSizeDefault);
  r.width = readReal(ini, kInsertSettings, kWidth, kSizeDefault);
  r.height = readReal(ini, kInsertSettings, kHeight, kSizeDefault);
  r.explode = readInt(ini, kExplode) != 0;
  r.rotation = readReal(ini, kInsertSettings, kRotation, kRotationDefault);
  r.baseName = ini.readString(kInsertSettings, kBaseName, "", kBaseNameBuffer);
  // The name goes into the host's block table as it is; a name the host would refuse must
  // not switch naming on.
  r.useName = readInt(ini, kUseName) != 0 && isUsableBlockName(r.baseName);
  r.attReq = readInt(ini, kAttReq) != 0;
  r.times = readInt(ini, kTimes);
  return r;
}

bool writeInsertSettings(os::IniFile& ini, const InsertSettings& r) {
  // In the order of the section's keys, so a new section reads like one the original wrote.
  const std::pair<std::string_view, std::string> values[] = {
      {kBySize.name, formatInt(r.bySize)},
      {kUseDimscale.name, formatInt(r.useDimscale)},
      {kUniformScale.name, formatInt(r.uniformScale)},
      {kScaleX, formatReal(r.scaleX)},
      {kScaleY, formatReal(r.scaleY)},
      {kScaleZ, formatReal(r.scaleZ)},
      {kProportional.name, formatInt(r.proportional)},
      {kLength, formatReal(r.length)},
      {kWidth, formatReal(r.width)},
      {kHeight, formatReal(r.height)},
      {kExplode.name, formatInt(r.explode)},
      {kRotation, formatReal(r.rotation)},
      {kUseName.name, formatInt(r.useName)},
      {kBaseName, std::string(singleLine(r.baseName))},
      {kAttReq.name, formatInt(r.attReq)},
      {kTimes.name, formatInt(r.times)},
  };
  for (const auto& [key, value] : values) {
    if (!ini.write(kInsertSettings, key, value)) return false;
  }
  return true;
}

std::uint8_t readPreset(const os::IniFile& ini) {
  return static_cast<std::uint8_t>(readInt(ini, kPreset) & 0xFF);
}

bool writePreset(os::IniFile& ini, int value) {
  return ini.write(kInsertSettings, kPreset.name, formatInt(value & 0xFF));
}

}  // namespace settings

}  // namespace library
