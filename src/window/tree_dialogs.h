#pragma once
// The library tree's dialogs: "重定向" (alias, target folder, include sub-folders),
// "添加新菜单项" (a new entry of the common folders menu) and "常用文件夹菜单" (the list of
// common folders, edited as alias/path pairs).
//
// A common folder's path is typed or chosen with "浏览"; a folder path is checked before it
// is taken (library/common_folders.h), and a refusal is said through the process-wide
// prompter while the dialog stays open. Modal dialogs parented to the tree; texts from the
// language in use. Main thread only.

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

// "添加新菜单项": the alias (proposed from the folder) and the folder, which may be changed
// by typing or browsing. OK is taken only for an entry that passes the checks.
class AddCommonFolderDialog : public QDialog {
 public:
  AddCommonFolderDialog(QWidget* parent, const std::string& alias, const std::string& path);
  std::string alias() const { return alias_; }
  std::string path() const { return path_; }
  void accept() override;

 private:
  QLineEdit* title_;
  QLineEdit* target_;
  std::string alias_;
  std::string path_;
};

class CommonFoldersDialog : public QDialog {
 public:
  // `list`: alias, path, alias, path, ...
  CommonFoldersDialog(QWidget* parent, std::vector<std::string> list);
  const std::vector<std::string>& list() const { return list_; }
  // OK first adds what was typed into the fields when no row is selected, so an entry typed
  // and confirmed is not lost; a refused entry keeps the dialog open.
  void accept() override;

 private:
  void refill(int current);
  void onRow(int row);
  bool addTyped();
  std::vector<std::string> list_;
  QListWidget* rows_;
  QLineEdit* title_;
  QLineEdit* path_;
};
