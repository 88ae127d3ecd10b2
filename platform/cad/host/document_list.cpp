/*
 * Keeps the open documents in the order they were added and tracks which one is current. Every
 * change of the current document goes through makeCurrent, which also notifies observer_. Adding a
 * document makes it current, and closing the current one makes the most recently added remaining
 * document current.
 */
#include "cad/host/document_list.h"

#include <algorithm>
#include <filesystem>

namespace cadhost {

Document& DocumentList::create(std::string name) {
  // Untitled names count up, such as Drawing1.dwg and then Drawing2.dwg. The counter never goes
  // back down, so a number is not reused after its drawing closes.
  if (name.empty()) name = "Drawing" + std::to_string(++untitled_) + ".dwg";
  return add(std::make_unique<Document>(name));
}

Document* DocumentList::open(const std::string& path, std::string& error) {
  auto db = std::make_unique<AcDbDatabase>(false);
  Acad::ErrorStatus es = db->readDwgFile(path.c_str());
  if (es == Acad::eFileNotFound) {
    error = "\"" + path + "\": Can't find file.";
    return nullptr;
  }
  if (es != Acad::eOk) {
    error = "Corrupted file: " + path;
    return nullptr;
  }
  // The document's name is the file-name part of the path, for example "door.dwg" for
  // "parts/door.dwg". The full path is kept so the drawing can be saved back there.
  return &add(std::make_unique<Document>(std::filesystem::path(path).filename().string(), std::move(db), path));
}

Document& DocumentList::add(std::unique_ptr<Document> doc) {
  documents_.push_back(std::move(doc));
  Document* added = documents_.back().get();
  makeCurrent(added);
  return *added;
}

void DocumentList::closeCurrent() {
  auto it = std::find_if(documents_.begin(), documents_.end(),
                         [&](const auto& d) { return d.get() == current_; });
  // There must be a current document that is in the list.
  documents_.erase(it);
  makeCurrent(documents_.empty() ? nullptr : documents_.back().get());
}

void DocumentList::makeCurrent(Document* doc) {
  current_ = doc;
  if (observer_) observer_(doc);
}

// Each other document is made current and visited in turn. The original current document is then
// restored and visited last, so the observer ends on it. When there is no current document, the
// others are visited and current ends up null again.
void DocumentList::visitEachAsCurrent(const std::function<void(Document&)>& visit) {
  Document* current = current_;
  for (auto& doc : documents_) {
    if (doc.get() == current) continue;
    makeCurrent(doc.get());
    visit(*doc);
  }
  makeCurrent(current);
  if (current) visit(*current);
}

}  // namespace cadhost
