#pragma once
// DrawingSummary: the summary properties of one drawing (title, subject, author, keywords,
// comments, hyperlink base, last saved by, revision number and the custom name=value list),
// read from the file without the host. Read only; the system never writes them.
// Texts are UTF-8. A plain value; not shared between threads while loading.

#include <filesystem>
#include <string>
#include <vector>

namespace dwg {

class DrawingSummary {
 public:
  virtual ~DrawingSummary() = default;

  // True when the file is a drawing (its summary may still be empty); false, with every
  // field empty, when it cannot be opened or is not a drawing. With readOnly the file is
  // opened read-only, refused while another writer holds it; otherwise read/write,
  // exclusively. Drawings of version 1018 and newer are not scanned.
  bool load(const std::filesystem::path& path, bool readOnly = true);
  void clear();

  bool openedReadOnly() const { return readOnly_; }
  std::string title() const { return title_; }
  std::string subject() const { return subject_; }
  std::string author() const { return author_; }
  std::string keywords() const { return keywords_; }
  std::string comments() const { return comments_; }
  std::string hyperlinkBase() const { return hyperlinkBase_; }
  std::string lastSavedBy() const { return lastSavedBy_; }
  std::string revisionNumber() const { return revisionNumber_; }
  std::vector<std::string> customProperties() const { return custom_; }

  // The custom-entry rule: `entry` trimmed, or nothing when it is to be dropped (empty,
  // white space only, "=" alone).
  static bool keepCustomEntry(const std::string& entry, std::string& trimmed);

 private:
  bool readOnly_ = true;
  std::string title_, subject_, author_, keywords_, comments_, hyperlinkBase_, lastSavedBy_,
      revisionNumber_;
  std::vector<std::string> custom_;
};

}  // namespace dwg
