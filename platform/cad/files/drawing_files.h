#pragma once
// The drawing files of the host as AcDbDatabase reads and writes them: drawings of other
// programs are read through the warm drawing helpers (the DXF reader, then the kinds it has
// not, as drawn shapes); everything else, and every write, is the host's own format, whose
// drawings and DXF texts get the drawn shapes they keep too.
//
// Host main thread only.

#include <string>

#include "cad/db/database.h"
#include "cad/files/dwg_helper.h"

namespace cadhost {

class DrawingFiles : public DrawingFileFormat {
 public:
  Acad::ErrorStatus read(const std::string& path, AcDbDatabase& db) override;
  Acad::ErrorStatus write(AcDbDatabase& db, const std::string& path, AcDb::AcDbDwgVersion version) override;

  // Another helper (tests); without one, defaultDwgHelper().
  void setHelper(DwgHelperCommand helper) {
    helper_ = std::move(helper);
    helperSet_ = true;
  }
  // Why the last read failed ("" after a success).
  const std::string& lastError() const { return lastError_; }
  // Whether the last read went through the helper.
  bool lastReadByHelper() const { return byHelper_; }

 private:
  DwgHelperCommand helper_;
  bool helperSet_ = false;
  bool byHelper_ = false;
  std::string lastError_;
};

// The instance AcDbDatabase uses unless a test installs another format.
DrawingFiles& drawingFiles();

}  // namespace cadhost
