#pragma once
// The option sheet "选项": pages "常规", "预览" and "位置". Each page shows the settings when
// the sheet opens and writes them back on OK; the history size must be 1 to 99 before a page
// can be left. The sheet opens on page `LastOptPage` and stores the page it closes on.
//
// Owned by its Qt parent; main thread only. `host` may be null (no host: the reactor is left
// alone and the location page lists no release).

#include <QDialog>
#include <cstdint>

#include "window/options_sheet_rules.h"

class OptionsHost;
class OptionsLocationPage;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;

class COptionSheet : public QDialog {
 public:
  COptionSheet(QWidget* parent, OptionsHost* host, int width, int height, std::uint32_t colour);

  // After OK: what the main frame has to do.
  bool refreshNeeded() const { return refresh_; }
  bool thumbnailsChanged() const { return thumbnails_; }

  void accept() override;
  void done(int result) override;

 private:
  QWidget* makeGeneralPage();
  QWidget* makePreviewPage();
  // False (after the message) when the history size is out of range: the value the page had
  // is put back, selected and focused, and the general page shown.
  bool checkGeneralPage();
  void pageChanged(int index);
  void widthEdited(int width);
  void heightEdited(int height);
  void pickColour();
  void showColour();
  void writeSettings();

  OptionsHost* host_;
  QTabWidget* tabs_ = nullptr;
  int shownPage_ = 0;
  // General page.
  QSpinBox* history_ = nullptr;
  int historyShown_ = 20;
  QCheckBox* modal_ = nullptr;
  QCheckBox* reactor_ = nullptr;
  QComboBox* namePolicy_ = nullptr;
  QCheckBox* returnAfter_ = nullptr;
  // Preview page.
  QSpinBox* width_ = nullptr;
  QSpinBox* height_ = nullptr;
  QCheckBox* lockRatio_ = nullptr;
  QPushButton* colourButton_ = nullptr;
  QCheckBox* bitBoxes_[6] = {};
  QCheckBox* editShell_ = nullptr;
  options::RatioLock ratio_;
  bool syncing_ = false;
  options::PreviewValues before_;
  std::uint32_t colour_;
  OptionsLocationPage* location_ = nullptr;
  bool refresh_ = false;
  bool thumbnails_ = false;
};
