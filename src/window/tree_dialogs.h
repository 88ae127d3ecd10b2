#pragma once
// The library tree's dialogs: "重定向" (alias, target folder, include sub-folders) and
// "常用文件夹菜单" (the list of common folders, edited as alias/path pairs).
//
// Modal dialogs parented to the tree; texts from the language in use. Main thread only.

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;

class RedirectDialog : public QDialog {
 public:
  explicit RedirectDialog(QWidget* parent);
  void setValues(const std::string& alias, const std::string& target, bool includeSubfolders);
  std::string alias() const;
  std::string target() const;
  bool includeSubfolders() const;

 private:
  QLineEdit* alias_;
  QLineEdit* target_;
  QCheckBox* include_;
};

class CommonFoldersDialog : public QDialog {
 public:
  // `list`: alias, path, alias, path, ...
  CommonFoldersDialog(QWidget* parent, std::vector<std::string> list);
  const std::vector<std::string>& list() const { return list_; }

 private:
  void refill();
  void onRow(int row);
  std::vector<std::string> list_;
  QListWidget* rows_;
  QLineEdit* title_;
  QLineEdit* path_;
};
