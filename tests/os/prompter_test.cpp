// The process-wide prompter slot and the console prompter that serves when none is installed.

#include <gtest/gtest.h>

#include "os/prompter.h"
#include "os/scripted_prompter.h"

namespace {

TEST(ConsolePrompter, PrintsMessagesAndRefusesEveryQuestion) {
  // setPrompter returns the previously installed prompter. nullptr here means the console prompter
  // serves the calls below.
  ASSERT_EQ(os::setPrompter(nullptr), nullptr) << "another test left a prompter installed";
  struct Case {
    os::Buttons buttons;
    os::Answer answer;
  };
  // With no one to ask, the console answers with the refusing button: Ok for an Ok box, No for
  // Yes/No, and Cancel wherever Cancel is offered.
  const Case cases[] = {
      {os::Buttons::Ok, os::Answer::Ok},
      {os::Buttons::YesNo, os::Answer::No},
      {os::Buttons::YesNoCancel, os::Answer::Cancel},
      {os::Buttons::OkCancel, os::Answer::Cancel},
      {os::Buttons::RetryCancel, os::Answer::Cancel},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    const os::Answer answer = os::prompter().message({61275, "应用程序内部错误。", "Drawvault",
                                                      os::Icon::Error, c.buttons});
    // The console writes "title: text" and a newline to stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Drawvault: 应用程序内部错误。\n");
    EXPECT_EQ(answer, c.answer);
  }
  // Text, folder and file prompts give no answer at all.
  EXPECT_EQ(os::prompter().askText({0, "Drawvault", "Password:", "", true}), std::nullopt);
  EXPECT_EQ(os::prompter().pickFolder("Folder", "/tmp"), std::nullopt);
  EXPECT_EQ(os::prompter().pickFile({"Open", "/tmp", {"Drawings (*.dwg)"}, false}), std::nullopt);
}

TEST(PrompterSlot, InstalledPrompterServesUntilRemoved) {
  os::ScriptedPrompter outer, inner;
  {
    os::ScopedPrompter useOuter(outer);
    EXPECT_EQ(&os::prompter(), &outer);
    {
      // Scopes nest: when each ScopedPrompter ends, it puts back the prompter that was installed
      // before it.
      os::ScopedPrompter useInner(inner);
      EXPECT_EQ(&os::prompter(), &inner);
    }
    EXPECT_EQ(&os::prompter(), &outer);
  }
  // Back to the console prompter.
  EXPECT_NE(&os::prompter(), &outer);
  // After the scopes the slot is empty again, so setPrompter returns nullptr. Clearing it
  // afterwards hands back inner and leaves the slot empty for later tests.
  EXPECT_EQ(os::setPrompter(&inner), nullptr);
  EXPECT_EQ(os::setPrompter(nullptr), &inner);
}

}  // namespace
