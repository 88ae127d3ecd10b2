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
  explicit Document(std::string name) : name_(std::move(name)), db_(std::make_unique<AcDbDatabase>()) {
    db_->setFileName(name_);
    // The drawing the user works on keeps an undo journal; databases read from files do not.
    db_->undoJournal().setEnabled(true);
  }

  const std::string& name() const { return name_; }
  AcDbDatabase* database() { return db_.get(); }

  // LISP functions by upper-cased name.
  std::map<std::string, LispFunction>& functions() { return functions_; }

 private:
  std::string name_;
  std::unique_ptr<AcDbDatabase> db_;
  std::map<std::string, LispFunction> functions_;
};

}  // namespace cadhost
