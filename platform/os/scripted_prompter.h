#pragma once
// A Prompter that answers from a queue and records every call, for tests and the host's
// script mode.
//
// Answers are consumed first in, first out, one per question. A message with only an Ok
// button is an information box: it takes a queued answer only when the next one is Ok, and
// otherwise just records, so scripts need not answer information boxes. Any other question
// (buttons other than Ok, askText, the pickers) that finds the queue empty, or whose next
// answer is of the wrong kind, is recorded as a failure and answered as cancelled (Yes/No
// questions as No). Nothing blocks and nothing throws. Not thread-safe; like every
// prompter it is called from the main thread only.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/prompter.h"

namespace os {

// One scripted reply: a button, a text (for askText and the pickers), or cancel (which any
// question accepts).
struct ScriptedAnswer {
  enum class Kind { Button, Text, Cancel };
  Kind kind = Kind::Cancel;
  Answer button = Answer::Cancel;  // when kind is Button
  std::string text;                // when kind is Text

  static ScriptedAnswer press(Answer a) { return {Kind::Button, a, {}}; }
  static ScriptedAnswer type(std::string t) { return {Kind::Text, Answer::Ok, std::move(t)}; }
  static ScriptedAnswer cancel() { return {Kind::Cancel, Answer::Cancel, {}}; }
};

class ScriptedPrompter : public Prompter {
 public:
  enum class CallKind { Message, AskText, PickFolder, PickFile };

  struct Record {
    CallKind kind = CallKind::Message;
    int stringId = 0;      // message and askText; 0 otherwise
    std::string text;      // message text, askText prompt, or the picker's start
    std::string title;
    Icon icon = Icon::None;           // messages only
    Buttons buttons = Buttons::Ok;    // messages only
    Answer answer = Answer::Cancel;   // the button returned; Ok or Cancel for the others
    std::optional<std::string> answerText;  // the text or path returned, if any
  };

  void queue(ScriptedAnswer answer) { pending_.push_back(std::move(answer)); }

  Answer message(const Message& m) override;
  std::optional<std::string> askText(const TextRequest& r) override;
  std::optional<std::string> pickFolder(const std::string& title, const std::string& start) override;
  std::optional<std::string> pickFile(const FileRequest& r) override;

  const std::vector<Record>& records() const { return records_; }
  // Human-readable descriptions of unanswered or mis-answered questions, in call order.
  const std::vector<std::string>& failures() const { return failures_; }
  const std::deque<ScriptedAnswer>& pendingAnswers() const { return pending_; }

 private:
  std::optional<std::string> answerWithText(Record record);
  void fail(const Record& record, std::string_view why);

  std::deque<ScriptedAnswer> pending_;
  std::vector<Record> records_;
  std::vector<std::string> failures_;
};

// Names for logs and failure texts: "message", "YesNo", "Cancel", ...
std::string_view toString(ScriptedPrompter::CallKind kind);
std::string_view toString(Buttons buttons);
std::string_view toString(Answer answer);

}  // namespace os
