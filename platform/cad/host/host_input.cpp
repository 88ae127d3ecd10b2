// The host's input: reading answers from program arguments, typed-ahead text and the input
// source, and the prompts of the get functions with their checks and messages.

#include "cad/host/host.h"
#include "cad/host/typed_answer.h"

namespace cadhost {

// Prompt text is printed only while echoing. A program answering through a feed with CMDECHO at 0
// therefore keeps the command line quiet.
void Host::prompt(std::string_view text) {
  if (echoing()) print(text);
}

// Echo is on whenever no program feed is active. Under a feed it follows CMDECHO, and an unset
// CMDECHO counts as on.
bool Host::echoing() const {
  if (feeds_.empty()) return true;
  auto v = sysvars_.get("CMDECHO");
  return !v || std::get<int>(*v) != 0;
}

// Escape always discards typed-ahead text. Only while an ask is waiting (inputDepth_ above zero)
// does it also flag a cancel for read and wake the source out of next().
void Host::postEscape() {
  typeahead_.clear();
  typeaheadPresent_ = false;
  if (inputDepth_ > 0) {
    cancelPending_ = true;
    if (source_) source_->interrupted();
  }
}

// Splits one answer for the given kind off the typed-ahead line and keeps the remainder for later
// requests. typeaheadPresent_ follows whether splitTypedAnswer reports that more remains.
std::string Host::takeAnswer(InputRequest::Kind kind) {
  TypedSplit split = splitTypedAnswer(typeahead_, kind);
  typeahead_ = std::move(split.rest);
  typeaheadPresent_ = split.more;
  return std::move(split.answer);
}

// Input is taken in a fixed order: a pending cancel, then the innermost program feed, then
// typed-ahead text, and only then the source. Text from the source is not returned directly; it is
// stored as type-ahead and split on the next pass, so one typed line can answer several prompts in
// turn.
InputEvent Host::read(const InputRequest& request) {
  for (;;) {
    if (cancelPending_) {
      cancelPending_ = false;
      typeahead_.clear();
      typeaheadPresent_ = false;
      return InputEvent::make(InputEvent::Cancel);
    }
    if (!feeds_.empty() && !feeds_.back().empty()) {
      InputEvent e = std::move(feeds_.back().front());
      feeds_.back().pop_front();
      // An empty text event from a program stands for Enter.
      if (e.kind == InputEvent::Text && e.text.empty()) e.kind = InputEvent::Enter;
      return e;
    }
    if (typeaheadPresent_) {
      std::string token = takeAnswer(request.kind);
      // An empty piece of typed text counts as Enter, except for kinds that accept blanks
      // (TextWithBlanks and Dialog), where it is an empty answer.
      if (token.empty() && request.kind != InputRequest::TextWithBlanks && request.kind != InputRequest::Dialog)
        return InputEvent::make(InputEvent::Enter);
      return InputEvent::makeText(std::move(token));
    }
    // Without a source nothing can answer, so End is returned, and ask treats End as a cancel.
    if (!source_) return InputEvent::make(InputEvent::End);
    InputEvent e = source_->next(request);
    switch (e.kind) {
      case InputEvent::Idle:
        continue;
      case InputEvent::Text:
        typeahead_ = e.text;
        typeaheadPresent_ = true;
        continue;
      case InputEvent::Cancel:
        typeahead_.clear();
        typeaheadPresent_ = false;
        return e;
      default:
        return e;
    }
  }
}

// Flags and keywords stored here are consumed and reset by the next ask, so they must be set right
// before the get call they govern.
void Host::initget(int flags, std::string_view keywords) {
  initFlags_ = flags;
  initKeywords_ = KeywordList(keywords);
}

Host::Answer Host::ask(InputRequest::Kind kind, std::string_view text,
                       const std::function<void(const AcGePoint3d&)>* moved) {
  // ads_initget governs exactly the next request.
  const PromptRules rules{kind, initFlags_, std::move(initKeywords_)};
  initFlags_ = 0;
  initKeywords_ = KeywordList();

  // A prompt answered from a program feed is printed only when CMDECHO allows it.
  const bool fromProgram = !feeds_.empty() && !feeds_.back().empty();
  // Whether the prompt stands on the command line, so that its answer ends that line.
  const bool shown = !fromProgram || echoing();
  if (shown) print(text);
  const InputRequest request{kind, std::string(text), rules.keywords.words()};
  // inputDepth_ counts the prompts currently waiting. postEscape uses it to tell whether a cancel
  // has a prompt to end, and the Leave guard lowers it again on every return path.
  ++inputDepth_;
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{inputDepth_};

  // After a rejected answer, the message and then the same prompt are printed again, and the loop
  // waits for another answer.
  auto again = [&](std::string_view message) {
    print(message);
    print(text);
  };
  const bool numeric = kind == InputRequest::Real || kind == InputRequest::Integer;
  const bool pointLike = kind == InputRequest::Point || kind == InputRequest::Drag;
  const bool dragging = kind == InputRequest::Drag && moved;
  Answer a;
  for (;;) {
    InputEvent e = read(request);
    switch (e.kind) {
      case InputEvent::End:
        // Nobody will answer: the prompt is cancelled as by Escape.
      case InputEvent::Cancel:
        print("*Cancel*");
        endInputLine();
        a.rc = RTCAN;
        return a;
      case InputEvent::Idle:
        continue;
      case InputEvent::Drag:
        if (dragging) (*moved)(e.point);
        continue;
      case InputEvent::Objects:
        if (shown) endInputLine();
        again("\nInvalid input.");
        continue;
      case InputEvent::Enter:
        if (shown) endInputLine();
        // With RSG_NONULL, Enter is refused for every kind except Text and TextWithBlanks, where
        // an empty string stays a valid answer. Example: a Point prompt with keywords "Yes No"
        // prints "Point or option keyword required." and asks again.
        if ((rules.flags & RSG_NONULL) && kind != InputRequest::Text && kind != InputRequest::TextWithBlanks) {
          const bool keywords = !rules.keywords.empty();
          again(pointLike ? (keywords ? "\nPoint or option keyword required." : "\nA point is required.")
                          : numeric ? "\nRequires a value." : "\nRequires an answer.");
          continue;
        }
        a.rc = RTNONE;
        return a;
      case InputEvent::Point:
        if (shown) endInputLine();
        // A Point event answers only point and drag prompts. A numeric prompt instead reports that
        // it needs a number.
        if (pointLike) {
          if (dragging) (*moved)(e.point);
          a.point = e.point;
          a.rc = RTNORM;
          return a;
        }
        again(numeric ? "\nRequires numeric value." : "\nInvalid input.");
        continue;
      case InputEvent::Text:
        break;
    }
    // Typed text: echoed as it would stand on the command line.
    if (shown) {
      print(e.text);
      endInputLine();
    }
    // answerTyped applies the prompt's rules (kind, flags and keywords) to the typed text. It
    // returns a keyword, a value, or a rejection with its message.
    TypedAnswer typed = answerTyped(e.text, rules);
    switch (typed.outcome) {
      case TypedAnswer::Rejected:
        again(typed.message);
        continue;
      case TypedAnswer::Keyword:
        // A keyword answer is kept in lastInput_ so that ads_getinput can return it afterwards.
        lastInput_ = typed.text;
        a.text = typed.text;
        // A keyword prompt answers normally; elsewhere the program reads it with ads_getinput.
        a.rc = kind == InputRequest::Keyword ? RTNORM : RTKWORD;
        return a;
      case TypedAnswer::Value:
        // For a typed point during a drag, the callback sees the final position once more before
        // the answer returns.
        if (dragging) (*moved)(typed.point);
        a.point = typed.point;
        a.real = typed.real;
        a.integer = typed.integer;
        a.text = typed.text;
        a.rc = RTNORM;
        return a;
    }
  }
}

// The base point is ignored. A normal answer is also recorded in LASTPOINT.
int Host::getPoint(const AcGePoint3d* /*base*/, std::string_view p, AcGePoint3d& out) {
  Answer a = ask(InputRequest::Point, p);
  if (a.rc == RTNORM) {
    out = a.point;
    sysvars_.setInternal("LASTPOINT", Point3{a.point.x, a.point.y, a.point.z});
  }
  return a.rc;
}

int Host::getReal(std::string_view p, double& out) {
  Answer a = ask(InputRequest::Real, p);
  if (a.rc == RTNORM) out = a.real;
  return a.rc;
}

int Host::getInt(std::string_view p, int& out) {
  Answer a = ask(InputRequest::Integer, p);
  if (a.rc == RTNORM) out = a.integer;
  return a.rc;
}

// Enter at a string prompt yields RTNORM with an empty string, never RTNONE.
int Host::getString(bool blanks, std::string_view p, std::string& out) {
  Answer a = ask(blanks ? InputRequest::TextWithBlanks : InputRequest::Text, p);
  if (a.rc == RTNORM) out = a.text;
  else if (a.rc == RTNONE) {
    out.clear();
    a.rc = RTNORM;  // an empty answer is a normal, empty string
  }
  return a.rc;
}

// Enter at a keyword prompt clears out but still returns RTNONE, unlike getString.
int Host::getKword(std::string_view p, std::string& out) {
  Answer a = ask(InputRequest::Keyword, p);
  if (a.rc == RTNORM) out = a.text;
  else if (a.rc == RTNONE) out.clear();
  return a.rc;
}

// The callback is invoked for each Drag event and again for the final point, whether picked or
// typed.
int Host::dragGen(std::string_view p, const std::function<void(const AcGePoint3d&)>& moved, AcGePoint3d& out) {
  Answer a = ask(InputRequest::Drag, p, &moved);
  if (a.rc == RTNORM) out = a.point;
  return a.rc;
}

}  // namespace cadhost
