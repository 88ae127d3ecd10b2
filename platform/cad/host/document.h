#pragma once
// One drawing open in the host, with the LISP functions applications defined for it.

#include <map>
#include <memory>
#include <string>

#include "cad/acdb.h"
#include "cad/db/undo_journal.h"

namespace cadhost {

class Module;

struct LispFunction {
  Module* module = nullptr;  // the application that defined it
  short code = 0;
};

class Document {
 public:
  explicit Document(std::string name) : Document(std::move(name), std::make_unique<AcDbDatabase>()) {}
  // A drawing read from a file (`db` complete); `path` is where it is saved by SAVE.
  Document(std::string name, std::unique_ptr<AcDbDatabase> db, std::string path = {})
      : name_(std::move(name)), path_(std::move(path)), db_(std::move(db)) {
    if (path_.empty()) db_->setFileName(name_);
    // The drawing the user works on keeps an undo journal; databases read from files do not.
    db_->undoJournal().setEnabled(true);
  }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  AcDbDatabase* database() { return db_.get(); }
  // The file the drawing was read from or last saved to; empty for a new drawing.
  const std::string& path() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }

  // LISP functions by upper-cased name.
  std::map<std::string, LispFunction>& functions() { return functions_; }

 private:
  std::string name_;
  std::string path_;
  std::unique_ptr<AcDbDatabase> db_;
  std::map<std::string, LispFunction> functions_;
};

}  // namespace cadhost
