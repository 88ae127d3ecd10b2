#pragma once
// The rules of the insertion settings dialog that need no window: which controls are enabled
// for the state of the check boxes and radio buttons, the check of the base name on OK, and
// how the dialog's texts become the values of the insertion record.
//
// Pure functions; thread-safe.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/settings_keys.h"

namespace library {

// The controls that govern others.
struct InsertDialogChoices {
  bool bySize = false;        // "按尺寸" rather than "按比例"
  bool useDimscale = false;
  bool uniformScale = false;
  bool proportional = false;
  bool useName = false;
};

// Which controls accept input. The radio buttons, the rotation and the remaining check
// boxes are always enabled.
struct InsertDialogEnabling {
  // The "按比例" group.
  bool useDimscale = false;
  bool scaleX = false;
  bool uniformScale = false;
  bool scaleY = false;
  bool scaleZ = false;
  // The "按尺寸" group.
  bool length = false;
  bool proportional = false;
  bool width = false;
  bool height = false;
  // The edit box beside "指定块名(&S)".
  bool baseName = false;

  friend bool operator==(const InsertDialogEnabling&, const InsertDialogEnabling&) = default;
};

InsertDialogEnabling insertDialogEnabling(const InsertDialogChoices& choices);

// The base name as the settings file will give it back: blanks at both ends dropped (the
// file's reader trims them) and cut to settings::kMaxBlockNameBytes code-page-936 bytes.
std::string storedBaseName(std::string_view typed);

// True when OK may store `name` (already passed through storedBaseName) as the block name:
// not empty, free of , ' ; = / \ : * ? " < > |, and fully representable in code page 936 (a
// character the file cannot hold would be written as '?', which then switches naming off).
bool isAcceptableBaseName(std::string_view name);

// A scale typed into the dialog: read as the settings file reads it, so text that is not a
// number, zero, negative values and scales beyond the key's range all give 1.
double scaleFromText(std::string_view text);
// A real typed into the dialog, as text: what is not a number gives 0.
double realFromText(std::string_view text);
// A length, width, height or rotation typed into the dialog, as the settings file will read
// it back under `key`: a value outside the key's range gives the key's default, so the
// dialog never keeps a value that every later insertion would read differently.
double realFromText(std::string_view text, const settings::RealKey& key);
// How the dialog shows a real: as the settings file stores it ("1", "2.5"), whatever the
// user's locale.
std::string realText(double value);

// "多次插入块(&M)" is checked when the stored count is above 1; OK stores 10 or 1.
bool repeatsInsertion(std::int32_t times);
std::int32_t timesForRepeat(bool repeat);

}  // namespace library
