/*
 * Builds the failure sentence in English when the current table's language id is English and in
 * Simplified Chinese otherwise, with the path quoted and the reason appended as given.
 */
#include "library/transfer_texts.h"

#include "resources/language.h"

namespace library {

namespace {
constexpr std::uint16_t kEnglish = 0x0409;
}

std::string transferFailureText(bool copy, std::string_view path, std::string_view reason) {
  const bool english = res::currentLanguage().table().langId() == kEnglish;
  std::string out;
  if (english) {
    out = std::string(copy ? "Cannot copy '" : "Cannot move '") + std::string(path) + "': " + std::string(reason) + ".";
  } else {
    out = std::string(copy ? "无法复制“" : "无法移动“") + std::string(path) + "”：" + std::string(reason) + "。";
  }
  return out;
}

}  // namespace library
