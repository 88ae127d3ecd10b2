#pragma once
// The explode reactor: an editor reactor that follows the host's EXPLODE of pre-selected
// objects and gives every dimension that came out of a block reference with an X scale
// factor f other than 1 dimension-style overrides with DIMSCALE × f and DIMLFAC ÷ f, so the
// exploded dimensions keep the text size and the values they showed inside the scaled block.
//
// Owned by HostLink (created on attachment, destroyed on detachment). Host main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "cad/acdb.h"
#include "cad/aced.h"
#include "window/options_sheet_host.h"

// One dimension met while the current EXPLODE cloned block contents.
struct ExplodeCloneRecord {
  AcDbObjectId objectId;  // the key of the id-mapping pair of the dimension
  double factor = 1.0;    // the scale factor to apply
  std::int32_t source = 1;  // 1: taken from the selection's scale factors
};

class ExplodeReactor : public AcEditorReactor {
 public:
  void commandWillStart(const char* cmdStr) override;
  void endDeepClone(AcDbIdMapping& mapping) override;
  void commandEnded(const char* cmdStr) override;

 private:
  void applyOverrides();

  std::vector<std::unique_ptr<ExplodeCloneRecord>> records_;
  std::int32_t active_ = 0;
  std::vector<double> scaleFactors_;
  std::int16_t cloneIndex_ = -1;
};

// Attaches the reactor to the host's editor (made when HostLink has none).
void attachExplodeReactor();
// Removes it from the editor and destroys it, when there is one.
void detachExplodeReactor();
bool isExplodeReactorAttached();

// The reactor and the registration places as the library window reaches them.
std::unique_ptr<OptionsHost> makePluginOptionsHost();
