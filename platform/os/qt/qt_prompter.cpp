/*
 * Carries out the Prompter calls with modal Qt dialogs parented to parent_. message maps the
 * portable icon and buttons to a QMessageBox and maps the clicked button back to an Answer. The
 * other calls use the static QInputDialog and QFileDialog helpers and turn a cancelled dialog into
 * nullopt. Strings cross as UTF-8 through QString::fromStdString and toStdString.
 */
#include "os/qt/qt_prompter.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>

namespace os {

namespace {

QString toQt(const std::string& s) { return QString::fromStdString(s); }

QMessageBox::Icon toQt(Icon icon) {
  switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// The buttons a box shows, the one Enter picks and the one Escape picks.
struct ButtonSet {
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton byDefault;
  QMessageBox::StandardButton onEscape;
};

// Escape acts as the box's refusal: Cancel where there is one, No in a Yes/No box.
ButtonSet toQt(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
    case Buttons::OkCancel:
      return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Cancel};
    case Buttons::YesNo: return {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No};
    case Buttons::YesNoCancel:
      return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
              QMessageBox::Cancel};
    case Buttons::RetryCancel:
      return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry, QMessageBox::Cancel};
  }
  return {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
}

// `button` is the StandardButton value that QMessageBox::exec returned.
Answer fromQt(int button, Buttons buttons) {
  switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Cancel: return Answer::Cancel;
    default: break;
  }
  // Closed some other way (the window manager's close button).
  return buttons == Buttons::Ok ? Answer::Ok : buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

}  // namespace

Answer QtPrompter::message(const Message& m) {
  const ButtonSet set = toQt(m.buttons);
  QMessageBox box(toQt(m.icon), toQt(m.title), toQt(m.text), set.buttons, parent_);
  box.setDefaultButton(set.byDefault);
  box.setEscapeButton(set.onEscape);
  return fromQt(box.exec(), m.buttons);
}

std::optional<std::string> QtPrompter::askText(const TextRequest& r) {
  // The accepted flag tells a cancelled dialog from an accepted empty entry, which comes back as
  // an empty string.
  bool accepted = false;
  const QString text = QInputDialog::getText(parent_, toQt(r.title), toQt(r.prompt),
                                             r.password ? QLineEdit::Password : QLineEdit::Normal,
                                             toQt(r.initial), &accepted);
  if (!accepted) return std::nullopt;
  return text.toStdString();
}

std::optional<std::string> QtPrompter::pickFolder(const std::string& title, const std::string& start) {
  const QString folder = QFileDialog::getExistingDirectory(parent_, toQt(title), toQt(start));
  // Qt reports a cancelled folder dialog as an empty string, so an empty path is never returned.
  if (folder.isEmpty()) return std::nullopt;
  return folder.toStdString();
}

std::optional<std::string> QtPrompter::pickFile(const FileRequest& r) {
  QStringList filters;
  for (const auto& filter : r.filters) filters << toQt(filter);
  // Qt takes the filters as one string separated by ";;": {"Drawings (*.dwg)", "All (*)"} becomes
  // "Drawings (*.dwg);;All (*)".
  const QString joined = filters.join(QStringLiteral(";;"));
  // The save dialog is the one that asks before overwriting, as FileRequest::save describes.
  const QString file = r.save ? QFileDialog::getSaveFileName(parent_, toQt(r.title), toQt(r.start), joined)
                              : QFileDialog::getOpenFileName(parent_, toQt(r.title), toQt(r.start), joined);
  if (file.isEmpty()) return std::nullopt;
  return file.toStdString();
}

}  // namespace os
