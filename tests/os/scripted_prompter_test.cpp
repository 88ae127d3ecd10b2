// The scripted prompter of tests and the host's script mode.

#include <gtest/gtest.h>

#include "os/scripted_prompter.h"

namespace {

using os::Answer;
using os::Buttons;
using os::ScriptedAnswer;
using os::ScriptedPrompter;

// Builds a question-icon message with a default string id and text, so tests state only what
// matters to them.
os::Message question(Buttons buttons, int id = 100, std::string text = "Overwrite?") {
  return {id, std::move(text), "Drawvault", os::Icon::Question, buttons};
}

TEST(ScriptedPrompter, AnswersInOrderAndRecordsEveryCall) {
  ScriptedPrompter p;
  // Answers are taken in queue order, one per call. type() answers serve text prompts and both
  // pickers.
  p.queue(ScriptedAnswer::press(Answer::Yes));
  p.queue(ScriptedAnswer::type("secret"));
  p.queue(ScriptedAnswer::type("/lib/doors"));
  p.queue(ScriptedAnswer::type("/lib/out.zip"));

  EXPECT_EQ(p.message(question(Buttons::YesNoCancel, 61300, "Replace door.dwg?")), Answer::Yes);
  EXPECT_EQ(p.askText({61400, "Drawvault", "Password:", "", true}), "secret");
  EXPECT_EQ(p.pickFolder("Pick", "/lib"), "/lib/doors");
  EXPECT_EQ(p.pickFile({"Save", "/lib", {"Packages (*.zip)"}, true}), "/lib/out.zip");

  // Each call is recorded with its inputs and its answer, whether it was answered or not.
  ASSERT_EQ(p.records().size(), 4u);
  const auto& first = p.records()[0];
  EXPECT_EQ(first.kind, ScriptedPrompter::CallKind::Message);
  EXPECT_EQ(first.stringId, 61300);
  EXPECT_EQ(first.text, "Replace door.dwg?");
  EXPECT_EQ(first.title, "Drawvault");
  EXPECT_EQ(first.icon, os::Icon::Question);
  EXPECT_EQ(first.buttons, Buttons::YesNoCancel);
  EXPECT_EQ(first.answer, Answer::Yes);
  EXPECT_EQ(p.records()[1].kind, ScriptedPrompter::CallKind::AskText);
  EXPECT_EQ(p.records()[1].stringId, 61400);
  EXPECT_EQ(p.records()[1].answerText, "secret");
  // For pickFolder the record's text holds the starting folder that was passed in.
  EXPECT_EQ(p.records()[2].text, "/lib");
  EXPECT_EQ(p.records()[3].kind, ScriptedPrompter::CallKind::PickFile);
  EXPECT_TRUE(p.failures().empty());
  // Every queued answer was used and none was of the wrong kind.
  EXPECT_TRUE(p.pendingAnswers().empty());
}

// Scripts answer questions only: an information box between two questions must not eat
// the answer meant for the second.
TEST(ScriptedPrompter, InformationBoxesNeedNoAnswer) {
  ScriptedPrompter p;
  p.queue(ScriptedAnswer::press(Answer::No));
  // An information box offering only Ok returns Ok without taking the queued No, which stays
  // pending for the question that follows.
  EXPECT_EQ(p.message({57, "Done.", "Drawvault", os::Icon::Information, Buttons::Ok}), Answer::Ok);
  EXPECT_EQ(p.pendingAnswers().size(), 1u);
  EXPECT_EQ(p.message(question(Buttons::YesNo)), Answer::No);
  // A queued Ok is taken by an information box.
  p.queue(ScriptedAnswer::press(Answer::Ok));
  // A queued Ok is the one answer such a box takes, which empties the queue.
  EXPECT_EQ(p.message({58, "Done.", "Drawvault", os::Icon::Information, Buttons::Ok}), Answer::Ok);
  EXPECT_TRUE(p.pendingAnswers().empty());
  EXPECT_TRUE(p.failures().empty());
  // The unanswered information box is still recorded, so there are three records.
  EXPECT_EQ(p.records().size(), 3u);
}

TEST(ScriptedPrompter, UnansweredQuestionIsAFailureAnsweredAsCancelled) {
  struct Case {
    Buttons buttons;
    Answer answer;
  };
  const Case cases[] = {
      {Buttons::YesNo, Answer::No},
      {Buttons::YesNoCancel, Answer::Cancel},
      {Buttons::OkCancel, Answer::Cancel},
      {Buttons::RetryCancel, Answer::Cancel},
  };
  for (const auto& c : cases) {
    ScriptedPrompter p;
    // With nothing queued, the refusing answer is returned: No for Yes/No, Cancel wherever Cancel
    // is offered. One failure is logged, naming the string id and the text.
    EXPECT_EQ(p.message(question(c.buttons, 61300, "Replace door.dwg?")), c.answer);
    ASSERT_EQ(p.failures().size(), 1u);
    EXPECT_NE(p.failures()[0].find("61300"), std::string::npos) << p.failures()[0];
    EXPECT_NE(p.failures()[0].find("Replace door.dwg?"), std::string::npos) << p.failures()[0];
    EXPECT_NE(p.failures()[0].find("unanswered"), std::string::npos) << p.failures()[0];
    EXPECT_EQ(p.records().at(0).answer, c.answer);
  }
  ScriptedPrompter p;
  EXPECT_EQ(p.askText({1, "t", "Name:", "", false}), std::nullopt);
  EXPECT_EQ(p.pickFolder("t", "/"), std::nullopt);
  EXPECT_EQ(p.pickFile({"t", "/", {}, false}), std::nullopt);
  // Text and picker prompts with nothing queued give nullopt and each log a failure, three in all.
  EXPECT_EQ(p.failures().size(), 3u);
}

TEST(ScriptedPrompter, AnswerOfTheWrongKindIsAFailureAndIsUsedUp) {
  ScriptedPrompter p;
  p.queue(ScriptedAnswer::type("text for a box"));
  p.queue(ScriptedAnswer::press(Answer::Retry));  // not a button of a Yes/No box
  p.queue(ScriptedAnswer::press(Answer::Yes));    // a button for a text prompt
  p.queue(ScriptedAnswer::press(Answer::Ok));     // a button for a picker
  // An answer that does not fit the call is used up and logged as a failure, and the refusing
  // answer is given instead. Each bad answer is consumed where it is met, so it cannot shift onto
  // the calls after it.
  EXPECT_EQ(p.message(question(Buttons::OkCancel)), Answer::Cancel);
  EXPECT_EQ(p.message(question(Buttons::YesNo)), Answer::No);
  EXPECT_EQ(p.askText({1, "t", "Name:", "", false}), std::nullopt);
  EXPECT_EQ(p.pickFolder("t", "/"), std::nullopt);
  EXPECT_EQ(p.failures().size(), 4u);
  EXPECT_TRUE(p.pendingAnswers().empty());
}

TEST(ScriptedPrompter, CancelAnswersAnyQuestionWithoutFailure) {
  ScriptedPrompter p;
  for (int i = 0; i < 4; ++i) p.queue(ScriptedAnswer::cancel());
  // cancel() gives each call its refusing answer without a failure: No for Yes/No, Cancel for
  // Yes/No/Cancel, nullopt for prompts.
  EXPECT_EQ(p.message(question(Buttons::YesNo)), Answer::No);
  EXPECT_EQ(p.message(question(Buttons::YesNoCancel)), Answer::Cancel);
  EXPECT_EQ(p.askText({1, "t", "Name:", "", false}), std::nullopt);
  EXPECT_EQ(p.pickFile({"t", "/", {}, true}), std::nullopt);
  EXPECT_TRUE(p.failures().empty());
  // The text prompt's record stores Answer::Cancel as its answer, even though the call itself
  // returned nullopt.
  EXPECT_EQ(p.records()[2].answer, Answer::Cancel);
}

}  // namespace
