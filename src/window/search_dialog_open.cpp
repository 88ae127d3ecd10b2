// The main frame's search command (32835): opens the modeless search dialog, and takes the
// user to the folder of a hit the dialog was closed for.

#include "library/common_folders.h"
#include "window/dir_tree_view.h"
#include "window/main_frame.h"
#include "window/search_dialog.h"

void CMainFrame::openSearchDialog() {
  if (searchDialog_) {
    searchDialog_->show();
    searchDialog_->raise();
    searchDialog_->activateWindow();
    return;
  }
  auto* dialog = new SearchDialog(this);  // owned by the frame until it closes
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &SearchDialog::goToFolder, this, [this](const QString& folder) {
    const std::string display = library::displayPathOfFolder(tree_->model(), folder.toStdString());
    if (!display.empty() && tree_->selectPath(display)) tree_->setFocus();
  });
  searchDialog_ = dialog;
  dialog->show();
}
