/*
 * Keeps one process-wide password and mask flag in function-local statics, created on first use.
 * The prompt pre-fills its field with the current shared password and masks it when the flag is
 * set.
 */
#include "packages/package_password.h"

#include "packages/package_texts.h"

namespace pkg {

std::string& sharedPassword() {
  static std::string password;
  return password;
}

bool& passwordMask() {
  static bool mask = true;
  return mask;
}

bool askPackagePassword(os::Prompter& prompter, std::string_view archivePath) {
  os::TextRequest request;
  request.title = pkgtext::kPasswordTitle;
  request.prompt = std::string(pkgtext::kArchiveLabel) + " " + std::string(archivePath) + "\n" +
                   pkgtext::kPasswordLabel;
  request.initial = sharedPassword();
  request.password = passwordMask();
  const auto typed = prompter.askText(request);
  if (!typed) {
    // Cancel empties the shared password, so the next prompt starts blank.
    sharedPassword().clear();
    return false;
  }
  sharedPassword() = *typed;
  return true;
}

}  // namespace pkg
