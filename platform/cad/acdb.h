#pragma once
// The drawing database, as far as the application uses it.

#include <string>

class AcDbDatabase {
 public:
  explicit AcDbDatabase(std::string fileName = {}) : fileName_(std::move(fileName)) {}
  virtual ~AcDbDatabase() = default;
  const std::string& fileName() const { return fileName_; }

 private:
  std::string fileName_;
};

// The database of the current drawing, or nullptr when no drawing is open.
AcDbDatabase* acdbCurDwg();
