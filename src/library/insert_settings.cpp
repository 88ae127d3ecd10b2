/*
 * Reads and writes the Insert Settings section of an ini file. Each value goes through its key's
 * table entry, whose range and default decide what a read yields. The whole record is written as
 * one edit, which commits only after every key has been accepted. The Preset key is read and
 * written on its own, outside the record.
 */
#include "library/insert_settings.h"

#include "library/settings_keys.h"
#include "library/settings_values.h"

namespace library {

namespace settings {

namespace {

using namespace insert;

// Both helpers bind the section, so each call names only its key; a value outside the key's range
// comes back as the key's default.
int readInt(const os::IniFile& ini, const IntKey& key) { return settings::readInt(ini, kInsertSettings, key); }

double readReal(const os::IniFile& ini, const RealKey& key) { return settings::readReal(ini, kInsertSettings, key); }

}  // namespace

bool isUsableBlockName(std::string_view name) {
  return !name.empty() && name.find_first_of(",';=/\\:*?\"<>|") == std::string_view::npos;
}

InsertSettings readInsertSettings(const os::IniFile& ini) {
  InsertSettings r;
  r.bySize = readInt(ini, kBySize);
  // Flags read as true for any non-zero stored integer.
  r.useDimscale = readInt(ini, kUseDimscale) != 0;
  r.uniformScale = readInt(ini, kUniformScale) != 0;
  r.scaleX = readReal(ini, kScaleX);
  r.scaleY = readReal(ini, kScaleY);
  r.scaleZ = readReal(ini, kScaleZ);
  r.proportional = readInt(ini, kProportional) != 0;
  r.length = readReal(ini, kLength);
  r.width = readReal(ini, kWidth);
  r.height = readReal(ini, kHeight);
  r.explode = readInt(ini, kExplode) != 0;
  r.rotation = readReal(ini, kRotation);
  // The name is read with a buffer of kBaseNameBuffer bytes, so a longer name comes back cut.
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
      {kScaleX.name, formatReal(r.scaleX)},
      {kScaleY.name, formatReal(r.scaleY)},
      {kScaleZ.name, formatReal(r.scaleZ)},
      {kProportional.name, formatInt(r.proportional)},
      {kLength.name, formatReal(r.length)},
      {kWidth.name, formatReal(r.width)},
      {kHeight.name, formatReal(r.height)},
      {kExplode.name, formatInt(r.explode)},
      {kRotation.name, formatReal(r.rotation)},
      {kUseName.name, formatInt(r.useName)},
      {kBaseName, std::string(singleLine(r.baseName))},
      {kAttReq.name, formatInt(r.attReq)},
      {kTimes.name, formatInt(r.times)},
  };
  os::IniFile::Edit edit(ini);
  for (const auto& [key, value] : values) {
    // Returns at the first refused key, before commit is reached.
    if (!edit.write(kInsertSettings, key, value)) return false;
  }
  return edit.commit();
}

std::uint8_t readPreset(const os::IniFile& ini) { return static_cast<std::uint8_t>(readInt(ini, kPreset)); }

bool writePreset(os::IniFile& ini, int value) {
  // Only the low byte is stored: 300 is written as 44.
  return ini.write(kInsertSettings, kPreset.name, formatInt(value & 0xFF));
}

}  // namespace settings

}  // namespace library
