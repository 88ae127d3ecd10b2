// The host's input: reading answers from program arguments, typed-ahead text and the input
// source, and the prompts of the get functions with their checks and messages.

#include <charconv>
#include <cmath>

#include "cad/host/host.h"

namespace cadhost {

void Host::prompt(std::string_view text) {
  if (echoing()) print(text);
}

bool Host::echoing() const {
  if (feeds_.empty()) return true;
  auto v = sysvars_.get("CMDECHO");
  return !v || std::get<int>(*v) != 0;
}

void Host::postEscape() {
  typeahead_.clear();
  typeaheadPresent_ = false;
  if (inputDepth_ > 0) {
    cancelPending_ = true;
    if (source_) source_->interrupted();
  }
}

std::string Host::takeAnswer(InputRequest::Kind kind) {
  std::string& t = typeahead_;
  std::string out;
  if (kind == InputRequest::TextWithBlanks || kind == InputRequest::Dialog) {
    out.swap(t);
    typeaheadPresent_ = false;
    return out;
  }
  if (kind == InputRequest::Command && !t.empty() && t[0] == '(') {
    // A LISP expression runs to its closing parenthesis, blanks and all.
    int depth = 0;
    bool inString = false;
    size_t i = 0;
    for (; i < t.size(); ++i) {
      char c = t[i];
      if (inString) {
        if (c == '\\') ++i;
        else if (c == '"') inString = false;
      } else if (c == '"') {
        inString = true;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        ++i;
        break;
      }
    }
    out = t.substr(0, std::min(i, t.size()));
    t.erase(0, std::min(i, t.size()));
    size_t b = t.find_first_not_of(' ');
    t.erase(0, b == std::string::npos ? t.size() : b);
    if (t.empty()) typeaheadPresent_ = false;
    return out;
  }
  size_t sp = t.find(' ');
  if (sp == std::string::npos) {
    out.swap(t);
    typeaheadPresent_ = false;
  } else {
    // A blank ends the answer as the space bar would; a blank at the end is one more Enter.
    out = t.substr(0, sp);
    t.erase(0, sp + 1);
  }
  return out;
}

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
      if (e.kind == InputEvent::Text && e.text.empty()) e.kind = InputEvent::Enter;
      return e;
    }
    if (typeaheadPresent_) {
      std::string token = takeAnswer(request.kind);
      if (token.empty() && request.kind != InputRequest::TextWithBlanks && request.kind != InputRequest::Dialog)
        return InputEvent::make(InputEvent::Enter);
      return InputEvent::makeText(std::move(token));
    }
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

void Host::initget(int flags, std::string_view keywords) {
  initFlags_ = flags;
  initKeywords_ = KeywordList(keywords);
}

namespace {

constexpr int kNoNull = 1, kNoZero = 2, kNoNegative = 4, kAnyText = 128;

InputRequest::Kind requestKind(int want) {
  static const InputRequest::Kind kinds[] = {InputRequest::Point,  InputRequest::Real,
                                             InputRequest::Integer, InputRequest::Text,
                                             InputRequest::TextWithBlanks, InputRequest::Keyword,
                                             InputRequest::Drag};
  return kinds[want];
}

}  // namespace

Host::Answer Host::ask(Want want, std::string_view text, const std::function<void(const AcGePoint3d&)>* moved) {
  // ads_initget governs exactly the next request.
  const int flags = initFlags_;
  const KeywordList keywords = std::move(initKeywords_);
  initFlags_ = 0;
  initKeywords_ = KeywordList();

  const bool fromProgram = !feeds_.empty() && !feeds_.back().empty();
  if (!fromProgram || echoing()) print(text);
  const InputRequest request{requestKind(static_cast<int>(want)), std::string(text), keywords.words()};
  ++inputDepth_;
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{inputDepth_};

  auto again = [&](const char* message) {
    print(message);
    print(text);
  };
  const bool numeric = want == Want::Real || want == Want::Integer;
  const bool pointLike = want == Want::Point || want == Want::Drag;
  Answer a;
  for (;;) {
    InputEvent e = read(request);
    switch (e.kind) {
      case InputEvent::End:
        // Nobody will answer: the prompt is cancelled as by Escape.
        print("*Cancel*");
        a.rc = RTCAN;
        return a;
      case InputEvent::Cancel:
        print("*Cancel*");
        a.rc = RTCAN;
        return a;
      case InputEvent::Idle:
        continue;
      case InputEvent::Drag:
        if (want == Want::Drag && moved) (*moved)(e.point);
        continue;
      case InputEvent::Objects:
        again("\nInvalid input.");
        continue;
      case InputEvent::Enter:
        if ((flags & kNoNull) && want != Want::Text && want != Want::TextBlanks) {
          again(pointLike ? (keywords.empty() ? "\nA point is required." : "\nPoint or option keyword required.")
                          : numeric ? "\nRequires a value." : "\nRequires an answer.");
          continue;
        }
        a.rc = RTNONE;
        return a;
      case InputEvent::Point:
        if (pointLike) {
          if (want == Want::Drag && moved) (*moved)(e.point);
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
    if (!fromProgram || echoing()) print(e.text);
    if (want == Want::Text || want == Want::TextBlanks) {
      a.text = e.text;
      a.rc = RTNORM;
      return a;
    }
    if (auto kw = keywords.match(e.text)) {
      lastInput_ = *kw;
      a.text = *kw;
      a.rc = want == Want::Keyword ? RTNORM : RTKWORD;
      return a;
    }
    if (want == Want::Keyword) {
      if (flags & kAnyText) {
        lastInput_ = a.text = e.text;
        a.rc = RTNORM;
        return a;
      }
      again("\nInvalid option keyword.");
      continue;
    }
    bool ok = false;
    if (pointLike) {
      if (auto p = parsePoint(e.text)) {
        if (want == Want::Drag && moved) (*moved)(*p);
        a.point = *p;
        a.rc = RTNORM;
        return a;
      }
    } else if (want == Want::Real) {
      if (auto v = parseReal(e.text)) {
        a.real = *v;
        ok = true;
      }
    } else if (want == Want::Integer) {
      long long v = 0;
      const std::string& s = e.text;
      auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
      if (ec == std::errc() && p == s.data() + s.size()) {
        if (v < -32768 || v > 32767) {
          again("\nRequires an integer between -32768 and 32767.");
          continue;
        }
        a.integer = static_cast<int>(v);
        a.real = static_cast<double>(v);
        ok = true;
      } else if (ec == std::errc::result_out_of_range) {
        again("\nRequires an integer between -32768 and 32767.");
        continue;
      }
    }
    if (!ok) {
      if (flags & kAnyText) {
        lastInput_ = e.text;
        a.text = e.text;
        a.rc = RTKWORD;
        return a;
      }
      again(pointLike ? (keywords.empty() ? "\nInvalid point." : "\nPoint or option keyword required.")
                      : want == Want::Integer ? "\nRequires an integer value." : "\nRequires numeric value.");
      continue;
    }
    if ((flags & kNoZero) && a.real == 0) {
      again("\nValue must be nonzero.");
      continue;
    }
    if ((flags & kNoNegative) && a.real < 0) {
      again("\nValue must be positive.");
      continue;
    }
    a.rc = RTNORM;
    return a;
  }
}

int Host::getPoint(const AcGePoint3d* /*base*/, std::string_view p, AcGePoint3d& out) {
  Answer a = ask(Want::Point, p);
  if (a.rc == RTNORM) {
    out = a.point;
    sysvars_.setInternal("LASTPOINT", Point3{a.point.x, a.point.y, a.point.z});
  }
  return a.rc;
}

int Host::getReal(std::string_view p, double& out) {
  Answer a = ask(Want::Real, p);
  if (a.rc == RTNORM) out = a.real;
  return a.rc;
}

int Host::getInt(std::string_view p, int& out) {
  Answer a = ask(Want::Integer, p);
  if (a.rc == RTNORM) out = a.integer;
  return a.rc;
}

int Host::getString(bool blanks, std::string_view p, std::string& out) {
  Answer a = ask(blanks ? Want::TextBlanks : Want::Text, p);
  if (a.rc == RTNORM) out = a.text;
  else if (a.rc == RTNONE) {
    out.clear();
    a.rc = RTNORM;  // an empty answer is a normal, empty string
  }
  return a.rc;
}

int Host::getKword(std::string_view p, std::string& out) {
  Answer a = ask(Want::Keyword, p);
  if (a.rc == RTNORM) out = a.text;
  else if (a.rc == RTNONE) out.clear();
  return a.rc;
}

int Host::dragGen(std::string_view p, const std::function<void(const AcGePoint3d&)>& moved, AcGePoint3d& out) {
  Answer a = ask(Want::Drag, p, &moved);
  if (a.rc == RTNORM) out = a.point;
  return a.rc;
}

}  // namespace cadhost
