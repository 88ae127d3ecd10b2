// The Qt prompter: which answer each way of closing a box gives, and the password prompt.
// Runs on the offscreen platform; a timer plays the user.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "os/qt/qt_prompter.h"

namespace {

class QtPrompterTest : public ::testing::Test {
 protected:
  // QApplication keeps argc and argv, so they are static to outlive it. It is created only when no
  // application exists yet, and app_ keeps it alive across every test in the suite.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "test_os_qt";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) app_ = std::make_unique<QApplication>(argc, argv);
  }
  // Destroying the application at suite end also destroys any widgets it still owns.
  static void TearDownTestSuite() { app_.reset(); }

  // Runs `act` on the modal dialog once it is shown.
  template <typename Dialog>
  static void whenShown(std::function<void(Dialog*)> act, int triesLeft = 200) {
    // message() and askText() block in a modal loop, so a timer queued before the call fires
    // inside that loop. It retries every 5 ms, up to 200 more times, until the active modal widget
    // is a Dialog, then runs act once. If no such dialog appears, it stops silently.
    QTimer::singleShot(5, [act, triesLeft] {
      if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
        act(dialog);
      } else if (triesLeft > 0) {
        whenShown<Dialog>(act, triesLeft - 1);
      }
    });
  }

  // Being static inline, the pointer is shared by every test of the fixture without a separate
  // definition.
  static inline std::unique_ptr<QApplication> app_;
};

TEST_F(QtPrompterTest, BoxShowsTheMessageAndEscapeRefuses) {
  struct Case {
    os::Buttons buttons;
    os::Answer onEscape;
  };
  // Escape gives the same refusing answer as the console prompter for each button set.
  const Case cases[] = {
      {os::Buttons::Ok, os::Answer::Ok},
      {os::Buttons::YesNo, os::Answer::No},
      {os::Buttons::YesNoCancel, os::Answer::Cancel},
      {os::Buttons::OkCancel, os::Answer::Cancel},
      {os::Buttons::RetryCancel, os::Answer::Cancel},
  };
  os::QtPrompter prompter;
  for (const auto& c : cases) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The lambda runs inside message() before it returns, so title, text and icon are filled in by
    // the time of the checks.
    whenShown<QMessageBox>([&](QMessageBox* box) {
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      box->escapeButton()->click();
    });
    const os::Answer answer =
        prompter.message({61275, "应用程序内部错误。", "Drawvault", os::Icon::Error, c.buttons});
    EXPECT_EQ(answer, c.onEscape);
    EXPECT_EQ(title, QStringLiteral("Drawvault"));
    EXPECT_EQ(text, QString::fromUtf8("应用程序内部错误。"));
    // os::Icon::Error is shown as QMessageBox::Critical.
    EXPECT_EQ(icon, QMessageBox::Critical);
  }
}

TEST_F(QtPrompterTest, ClickedButtonIsTheAnswer) {
  struct Case {
    os::Buttons buttons;
    QMessageBox::StandardButton click;
    os::Answer answer;
  };
  const Case cases[] = {
      {os::Buttons::YesNoCancel, QMessageBox::Yes, os::Answer::Yes},
      {os::Buttons::YesNoCancel, QMessageBox::No, os::Answer::No},
      {os::Buttons::OkCancel, QMessageBox::Ok, os::Answer::Ok},
      {os::Buttons::RetryCancel, QMessageBox::Retry, os::Answer::Retry},
  };
  os::QtPrompter prompter;
  for (const auto& c : cases) {
    // button() finds the box's standard button of that kind, and clicking it closes the box with
    // the matching answer.
    whenShown<QMessageBox>([&](QMessageBox* box) { box->button(c.click)->click(); });
    EXPECT_EQ(prompter.message({1, "Overwrite?", "Drawvault", os::Icon::Question, c.buttons}), c.answer);
  }
}

TEST_F(QtPrompterTest, PasswordPromptHidesTheTextAndCancelGivesNothing) {
  os::QtPrompter prompter;
  bool hidden = false;
  whenShown<QInputDialog>([&](QInputDialog* dialog) {
    // The last field, true, asks for hidden input, which shows up as Password echo mode. accept()
    // returns the text set just before it.
    hidden = dialog->textEchoMode() == QLineEdit::Password;
    dialog->setTextValue(QString::fromUtf8("密码1"));
    dialog->accept();
  });
  EXPECT_EQ(prompter.askText({0, "Drawvault", "Password:", "", true}), "密码1");
  EXPECT_TRUE(hidden);

  // Rejecting the dialog gives nullopt, not the default text "door".
  whenShown<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
  EXPECT_EQ(prompter.askText({0, "Drawvault", "Name:", "door", false}), std::nullopt);
}

}  // namespace
