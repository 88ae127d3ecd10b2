#pragma once
// The shared package password and its prompt.
//
// One process-wide password (empty at start) and mask flag (on at start), as the package
// commands share them. The prompt goes through the prompter it is given: OK keeps the typed
// text as the shared password, Cancel empties it. Main thread only.

#include <string>
#include <string_view>

#include "os/prompter.h"

namespace pkg {

std::string& sharedPassword();
bool& passwordMask();

// Shows "需要密码" for `archivePath`. True with the typed text in sharedPassword(); false,
// with the shared password emptied, when the user cancels.
bool askPackagePassword(os::Prompter& prompter, std::string_view archivePath);

}  // namespace pkg
