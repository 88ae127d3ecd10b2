#pragma once
// The right pane of the library window as the frame and the tree see it: the item list.
//
// The item list itself arrives with its own part; CItemsListPlaceholder stands in and keeps
// the seam. Main thread only; the frame owns the widget through its splitter.

#include <QListWidget>
#include <cstdint>
#include <string>

class CItemsListPlaceholder : public QListWidget {
 public:
  explicit CItemsListPlaceholder(QWidget* parent = nullptr);

  // Shows the drawings of a folder (a file-system path, or a package member path).
  void showFolder(const std::string& fileSystemPath);
  const std::string& folder() const { return folder_; }

  // Names to select again at the first fill, as "name|name|".
  void setReselectNames(const std::string& names) { reselect_ = names; }
  // The names selected now, as "name|name|". Until the list can select, the names it was
  // handed, so closing the window keeps what the user had selected.
  std::string selectedNames() const { return reselect_; }

  // 0 thumbnails, 1 details, 2 small icons, 3 list (General/ListStyle).
  void setViewStyle(std::uint32_t style);
  std::uint32_t viewStyle() const { return style_; }

 private:
  std::string folder_;
  std::string reselect_;
  std::uint32_t style_ = 0;
};
