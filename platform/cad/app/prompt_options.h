#pragma once
// The options a waiting prompt offers as clickable items, labelled with the prompt's own
// bracketed choices ("[自动更名(A)/覆盖(O)/重命名(R)]"): by position when there are exactly as
// many choices as keywords; otherwise through the letters the choices show in parentheses,
// when every choice's letters name a keyword (a request may accept more keywords than its
// prompt shows); else one item per keyword, labelled with the keyword. Choosing an item types
// its keyword.
//
// Header only (plain strings, no Qt), so the window and the tests share it. Pure functions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/host/keywords.h"

namespace cadhost {

struct PromptOption {
  std::string label;
  std::string keyword;
};

// The "/"-separated choices of the last "[...]" of `prompt`; a "/" inside parentheses
// ("Scale(X/XP)") belongs to its choice. Empty when the prompt has no complete brackets.
inline std::vector<std::string> bracketedChoices(std::string_view prompt) {
  const size_t open = prompt.rfind('[');
  if (open == std::string_view::npos) return {};
  const size_t close = prompt.find(']', open);
  if (close == std::string_view::npos) return {};
  std::vector<std::string> choices;
  std::string current;
  int depth = 0;
  auto finish = [&] {
    const size_t b = current.find_first_not_of(' ');
    const size_t e = current.find_last_not_of(' ');
    choices.push_back(b == std::string::npos ? std::string() : current.substr(b, e - b + 1));
    current.clear();
  };
  // ASCII delimiters never occur inside a multi-byte UTF-8 character, so bytes will do.
  for (char c : prompt.substr(open + 1, close - open - 1)) {
    if (c == '(') ++depth;
    else if (c == ')' && depth > 0) --depth;
    if (c == '/' && depth == 0) finish();
    else current += c;
  }
  finish();
  return choices;
}

// The keyword a choice stands for: the one its parenthesised letters name ("覆盖(O)" ->
// "Overwrite"), else the one its own words name ("Overwrite", or "Auto rename" by its first
// word "Auto").
inline std::optional<std::string> keywordOfChoice(std::string_view choice, const KeywordList& list) {
  const size_t close = choice.rfind(')');
  const size_t open = close == std::string_view::npos ? std::string_view::npos : choice.rfind('(', close);
  if (open != std::string_view::npos) {
    if (close == open + 1) return std::nullopt;
    return list.match(choice.substr(open + 1, close - open - 1));
  }
  if (auto whole = list.match(choice)) return whole;
  const size_t blank = choice.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  return list.match(choice.substr(0, blank));
}

// The choices labelled by the keyword each stands for; empty unless every choice names a
// keyword of its own (a request may accept more keywords than its prompt shows, such as a
// second word for one choice).
inline std::vector<PromptOption> optionsByName(const std::vector<std::string>& choices,
                                               const std::vector<std::string>& keywords) {
  std::string joined;
  for (const auto& k : keywords) joined += (joined.empty() ? "" : " ") + k;
  const KeywordList list(joined);
  std::vector<PromptOption> options;
  for (const auto& choice : choices) {
    auto keyword = keywordOfChoice(choice, list);
    if (!keyword) return {};
    for (const auto& taken : options)
      if (taken.keyword == *keyword) return {};
    options.push_back({choice, *keyword});
  }
  return options;
}

inline std::vector<PromptOption> promptOptions(std::string_view prompt, const std::vector<std::string>& keywords) {
  const std::vector<std::string> choices = bracketedChoices(prompt);
  if (!choices.empty() && choices.size() != keywords.size()) {
    if (auto byName = optionsByName(choices, keywords); !byName.empty()) return byName;
  }
  const bool labelled = choices.size() == keywords.size();
  std::vector<PromptOption> options;
  options.reserve(keywords.size());
  for (size_t i = 0; i < keywords.size(); ++i) {
    const bool usable = labelled && !choices[i].empty();
    options.push_back({usable ? choices[i] : keywords[i], keywords[i]});
  }
  return options;
}

}  // namespace cadhost
