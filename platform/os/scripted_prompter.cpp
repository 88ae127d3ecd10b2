/*
 * Each public call builds a Record of the question, takes at most one answer from the front of
 * pending_, appends the record to records_ and returns what was chosen. message() decides button
 * questions itself. askText(), pickFolder() and pickFile() only fill in their own record fields
 * and share answerWithText(), which accepts a Text or Cancel answer. Every mismatch goes through
 * fail(), which adds a line to failures_, while the record is stored either way, so records() and
 * failures() together show the whole exchange.
 */
#include "os/scripted_prompter.h"

#include <utility>

namespace os {

namespace {

// True only for a button the box actually shows: Retry against YesNo gives false, so message()
// reports it as a failure.
bool allows(Buttons buttons, Answer answer) {
  switch (buttons) {
    case Buttons::Ok: return answer == Answer::Ok;
    case Buttons::OkCancel: return answer == Answer::Ok || answer == Answer::Cancel;
    case Buttons::YesNo: return answer == Answer::Yes || answer == Answer::No;
    case Buttons::YesNoCancel:
      return answer == Answer::Yes || answer == Answer::No || answer == Answer::Cancel;
    case Buttons::RetryCancel: return answer == Answer::Retry || answer == Answer::Cancel;
  }
  return false;
}

// A Yes/No box has no cancel button; dismissing it means No.
Answer cancelled(Buttons buttons) { return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel; }

// Used only in failure texts: press(Yes) gives "button Yes", type("a") gives text "a".
std::string describe(const ScriptedAnswer& a) {
  switch (a.kind) {
    case ScriptedAnswer::Kind::Button: return "button " + std::string(toString(a.button));
    case ScriptedAnswer::Kind::Text: return "text \"" + a.text + "\"";
    case ScriptedAnswer::Kind::Cancel: return "cancel";
  }
  return {};
}

}  // namespace

std::string_view toString(ScriptedPrompter::CallKind kind) {
  switch (kind) {
    case ScriptedPrompter::CallKind::Message: return "message";
    case ScriptedPrompter::CallKind::AskText: return "askText";
    case ScriptedPrompter::CallKind::PickFolder: return "pickFolder";
    case ScriptedPrompter::CallKind::PickFile: return "pickFile";
  }
  return "?";
}

std::string_view toString(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return "Ok";
    case Buttons::OkCancel: return "OkCancel";
    case Buttons::YesNo: return "YesNo";
    case Buttons::YesNoCancel: return "YesNoCancel";
    case Buttons::RetryCancel: return "RetryCancel";
  }
  return "?";
}

std::string_view toString(Answer answer) {
  switch (answer) {
    case Answer::Ok: return "Ok";
    case Answer::Cancel: return "Cancel";
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
    case Answer::Retry: return "Retry";
  }
  return "?";
}

// The failure text for a YesNo message with id 12 and text Delete? that got no answer reads:
// message (YesNo) #12 "Delete?": unanswered question. An id of 0 leaves out the "#" part.
void ScriptedPrompter::fail(const Record& record, std::string_view why) {
  std::string text = std::string(toString(record.kind));
  if (record.kind == CallKind::Message) text += " (" + std::string(toString(record.buttons)) + ")";
  if (record.stringId != 0) text += " #" + std::to_string(record.stringId);
  text += " \"" + record.text + "\": ";
  text += why;
  failures_.push_back(std::move(text));
}

Answer ScriptedPrompter::message(const Message& m) {
  Record record;
  record.kind = CallKind::Message;
  record.stringId = m.stringId;
  record.text = m.text;
  record.title = m.title;
  record.icon = m.icon;
  record.buttons = m.buttons;

  // Only a queued Ok button is popped here; any other answer at the front is left for the next
  // question, so an Ok box never fails.
  if (m.buttons == Buttons::Ok) {
    // Information boxes never take an answer meant for a later question.
    const bool okQueued = !pending_.empty() && pending_.front().kind == ScriptedAnswer::Kind::Button &&
                          pending_.front().button == Answer::Ok;
    if (okQueued) pending_.pop_front();
    record.answer = Answer::Ok;
    records_.push_back(std::move(record));
    return Answer::Ok;
  }

  // The default before the queue is read, so an empty queue or an unusable answer returns Cancel,
  // or No for a YesNo box.
  record.answer = cancelled(m.buttons);
  if (pending_.empty()) {
    fail(record, "unanswered question");
  } else {
    // The answer is consumed even when it turns out to be wrong, so every later queued answer
    // meets the question after the one it was meant for.
    const ScriptedAnswer next = std::move(pending_.front());
    pending_.pop_front();
    // A Cancel answer keeps the default silently; a disallowed button or a Text answer is
    // reported.
    if (next.kind == ScriptedAnswer::Kind::Button && allows(m.buttons, next.button)) {
      record.answer = next.button;
    } else if (next.kind != ScriptedAnswer::Kind::Cancel) {
      fail(record, "answered with " + describe(next));
    }
  }
  records_.push_back(record);
  return record.answer;
}

// Takes the record by value to store it. Only a Text answer gives Ok with its text; Cancel returns
// nullopt without a failure, and a Button answer is consumed and reported.
std::optional<std::string> ScriptedPrompter::answerWithText(Record record) {
  record.answer = Answer::Cancel;
  if (pending_.empty()) {
    fail(record, "unanswered question");
  } else {
    const ScriptedAnswer next = std::move(pending_.front());
    pending_.pop_front();
    if (next.kind == ScriptedAnswer::Kind::Text) {
      record.answer = Answer::Ok;
      record.answerText = next.text;
    } else if (next.kind != ScriptedAnswer::Kind::Cancel) {
      fail(record, "answered with " + describe(next));
    }
  }
  records_.push_back(record);
  return record.answerText;
}

std::optional<std::string> ScriptedPrompter::askText(const TextRequest& r) {
  Record record;
  record.kind = CallKind::AskText;
  record.stringId = r.stringId;
  record.text = r.prompt;
  record.title = r.title;
  return answerWithText(std::move(record));
}

std::optional<std::string> ScriptedPrompter::pickFolder(const std::string& title, const std::string& start) {
  Record record;
  record.kind = CallKind::PickFolder;
  // Pickers have no prompt, so the starting folder is kept in the text field that fail() prints.
  record.text = start;
  record.title = title;
  return answerWithText(std::move(record));
}

std::optional<std::string> ScriptedPrompter::pickFile(const FileRequest& r) {
  Record record;
  record.kind = CallKind::PickFile;
  record.text = r.start;
  record.title = r.title;
  return answerWithText(std::move(record));
}

}  // namespace os
