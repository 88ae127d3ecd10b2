#pragma once
// The insertion record: the keys of section "Insert Settings" that the insertion of a
// library block follows, and their reading rules.
//
// A plain value; reading and writing work directly on the given file (no cache), so every
// insertion sees what the dialog stored last. The record is written as one change under
// the file's lock.

#include <cstdint>
#include <string>
#include <string_view>

#include "os/ini_file.h"

namespace library {

struct InsertSettings {
  std::int32_t bySize = 0;      // 1: scales come from length, width and height
  bool useDimscale = false;
  bool uniformScale = true;
  double scaleX = 1.0;
  double scaleY = 1.0;
  double scaleZ = 1.0;
  bool proportional = true;
  double length = 0.0;
  double width = 0.0;
  double height = 0.0;
  double rotation = 0.0;
  bool explode = false;
  bool useName = false;         // name the block baseName instead of after its file
  std::string baseName;
  // A fresh record asks for attributes; reading the file overwrites it with the file's
  // value or that key's default, which is off.
  bool attReq = true;
  std::int32_t times = 1;       // with the preset on, more than 1 repeats the insertion

  friend bool operator==(const InsertSettings&, const InsertSettings&) = default;
};

namespace settings {

// Reads the whole section; missing keys, and values outside the ranges of the section's
// table (settings_keys.h), take the defaults of the section (so a missing file yields a
// default record whose attReq is off): bySize other than 0 or 1 reads 0, a scale outside
// 1e-6..1e6 (zero, negative, unparsable) 1.0, a size outside 0..1e9 0, a rotation outside
// -360..360 degrees 0, times outside 1..32767 1. useName is forced off when baseName is
// empty or holds a character that a block name may not contain; baseName is cut to 132
// code-page-936 bytes.
InsertSettings readInsertSettings(const os::IniFile& ini);

// Writes every key of the record, in one edit of the file. False, writing nothing, when a
// key could not be written.
bool writeInsertSettings(os::IniFile& ini, const InsertSettings& record);

// Block names hold at most this many code-page-936 bytes (the base name's read buffer holds
// one more, for its terminating zero).
inline constexpr std::size_t kMaxBlockNameBytes = 132;

// True when `name` may be used as a block name: not empty and free of , ' ; = / \ : * ? " < > |
bool isUsableBlockName(std::string_view name);

// "Preset", 0 to 255 (a value outside reads 0); non-zero means insertions use the record.
std::uint8_t readPreset(const os::IniFile& ini);
bool writePreset(os::IniFile& ini, int value);

}  // namespace settings

}  // namespace library
