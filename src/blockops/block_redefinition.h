#pragma once
// Redefinition of named blocks of the current drawing by one library drawing, for the
// length of one command: the first redefinition reads the file and defines the block from
// it; that definition is kept open for read (so nothing can change it meanwhile) and later
// redefinitions copy it, so the file is read once however many names the user gives.
//
// Owns the kept definition and closes it when destroyed. Host main thread only; lives
// inside one LISP handler.

#include <string>

#include "cad/acdb.h"

namespace blockops {

enum class RedefineStatus {
  Redefined,
  FileUnreadable,    // the library file could not be read as a drawing
  Refused,           // the host refused the definition
  NoBlockTable,      // the current drawing's block table could not be opened
  NoDefinition,      // the named definition could not be opened
  SelfReference,     // the block would end up containing a reference to itself
};

class BlockRedefinition {
 public:
  explicit BlockRedefinition(std::string libraryPath);
  ~BlockRedefinition();
  BlockRedefinition(const BlockRedefinition&) = delete;
  BlockRedefinition& operator=(const BlockRedefinition&) = delete;

  // Makes the block `name` of the current drawing show the library drawing.
  RedefineStatus redefine(const std::string& name);
  // The kept definition, null before the first successful redefinition.
  AcDbObjectId keptDefinition() const { return keptId_; }

 private:
  RedefineStatus defineFromFile(const std::string& name);
  RedefineStatus copyKeptOnto(const std::string& name);

  std::string path_;
  AcDbObjectId keptId_;
  AcDbBlockTableRecord* kept_ = nullptr;  // open for read while set
};

}  // namespace blockops
