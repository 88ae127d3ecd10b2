#pragma once
// The Prompter of the windows: Qt message boxes, input dialogs and file dialogs.
//
// Dialogs are modal and parented to the widget given at construction (not owned; it must
// outlive this object, or be null for top-level dialogs). GUI thread only, with a
// QApplication running.

#include "os/prompter.h"

class QWidget;

namespace os {

class QtPrompter : public Prompter {
 public:
  explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}

  Answer message(const Message& m) override;
  std::optional<std::string> askText(const TextRequest& r) override;
  std::optional<std::string> pickFolder(const std::string& title, const std::string& start) override;
  std::optional<std::string> pickFile(const FileRequest& r) override;

 private:
  QWidget* parent_;
};

}  // namespace os
