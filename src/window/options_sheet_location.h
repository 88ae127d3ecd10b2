#pragma once
// The option sheet's page "位置": the library folder (shown, not edited) and the host
// releases installed, each of which the plug-in can be registered with for loading at the
// host's start ("当AutoCAD启动时自动加载") or on its command.
//
// Owned by its Qt parent; main thread only. Registrations are written to the host's
// registry file at once when the check box is toggled.

#include <QWidget>
#include <vector>

#include "library/host_discovery.h"

class OptionsHost;
class QCheckBox;
class QLineEdit;
class QTreeWidget;

class OptionsLocationPage : public QWidget {
 public:
  OptionsLocationPage(QWidget* parent, OptionsHost* host);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void fillHosts();
  void rowSelected();
  void autoLoadToggled(bool on);

  OptionsHost* host_;
  QLineEdit* library_ = nullptr;
  QCheckBox* autoLoad_ = nullptr;
  QTreeWidget* hosts_ = nullptr;
  std::vector<library::InstalledHost> rows_;
  bool filling_ = false;
};
