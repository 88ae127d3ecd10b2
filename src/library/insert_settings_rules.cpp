#include "library/insert_settings_rules.h"

#include "library/insert_settings.h"
#include "library/settings_values.h"
#include "os/ascii_text.h"
#include "os/codepage.h"

namespace library {

namespace {

// The value a later read of the settings file gives for `value`: the file holds it as
// formatReal text, of which the reader takes at most 64 bytes. Going through the same text
// here keeps the dialog's record equal to what every insertion will read.
double asStored(double value) {
  const std::string text = settings::formatReal(value);
  return settings::parseReal(std::string_view(text).substr(0, settings::kRealReadBuffer - 1));
}


}  // namespace

InsertDialogEnabling insertDialogEnabling(const InsertDialogChoices& c) {
  InsertDialogEnabling e;
  const bool byScale = !c.bySize;
  e.useDimscale = byScale;
  e.scaleX = byScale && !c.useDimscale;
  e.uniformScale = byScale && !c.useDimscale;
  e.scaleY = byScale && !c.useDimscale && !c.uniformScale;
  e.scaleZ = e.scaleY;
  e.length = c.bySize;
  e.proportional = c.bySize;
  e.width = c.bySize && !c.proportional;
  e.height = e.width;
  e.baseName = c.useName;
  return e;
}

std::string storedBaseName(std::string_view typed) {
  typed = os::trimBlanks(typed);
  std::string name = os::cutToCp936Bytes(typed, settings::kMaxBlockNameBytes);
  // Cutting can leave a blank at the end, which the reader would drop again.
  while (!name.empty() && os::isBlankAscii(name.back())) name.pop_back();
  return name;
}

bool isAcceptableBaseName(std::string_view name) {
  return settings::isUsableBlockName(name) && os::encode(name, 936).ok();
}

double scaleFromText(std::string_view text) {
  // Every scale key has the same range and default.
  return settings::insert::kScaleX.bounded(asStored(settings::parseReal(text)));
}

double realFromText(std::string_view text) { return asStored(settings::parseReal(text)); }

double realFromText(std::string_view text, const settings::RealKey& key) { return key.bounded(realFromText(text)); }

std::string realText(double value) { return settings::formatReal(value); }

bool repeatsInsertion(std::int32_t times) { return times > 1; }

std::int32_t timesForRepeat(bool repeat) { return repeat ? 10 : 1; }

}  // namespace library
