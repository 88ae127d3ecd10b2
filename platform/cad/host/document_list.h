#pragma once
// The drawings open in the host and which of them is current.
//
// Owned by the Host; main thread only. The list knows nothing of applications: the Host
// tells them when a drawing opens or closes. What follows the current drawing (selections,
// DWGNAME) is kept up to date by the observer, called on every makeCurrent, even when the
// drawing made current already was.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/host/document.h"

namespace cadhost {

class DocumentList {
 public:
  using CurrentObserver = std::function<void(Document* current)>;  // nullptr: none is open
  explicit DocumentList(CurrentObserver observer) : observer_(std::move(observer)) {}
  DocumentList(const DocumentList&) = delete;
  DocumentList& operator=(const DocumentList&) = delete;

  // A new, empty drawing that becomes current; without a name it is the next "DrawingN.dwg".
  Document& create(std::string name);
  // Reads a drawing file into a new document that becomes current. On failure nothing
  // changes and `error` tells why (the file's name in the host's message).
  Document* open(const std::string& path, std::string& error);
  // Closes the current drawing; the one opened last becomes current. Precondition: one is.
  void closeCurrent();

  Document* current() const { return current_; }
  AcDbDatabase* currentDatabase() const { return current_ ? current_->database() : nullptr; }
  // `doc` is one of the list's or nullptr.
  void makeCurrent(Document* doc);
  // Makes each drawing current in turn, the current one last, and calls `visit` with it;
  // the current drawing is the same afterwards.
  void visitEachAsCurrent(const std::function<void(Document&)>& visit);

  const std::vector<std::unique_ptr<Document>>& all() const { return documents_; }

 private:
  Document& add(std::unique_ptr<Document> doc);

  CurrentObserver observer_;
  std::vector<std::unique_ptr<Document>> documents_;
  Document* current_ = nullptr;
  int untitled_ = 0;  // the number of the last "DrawingN.dwg"
};

}  // namespace cadhost
