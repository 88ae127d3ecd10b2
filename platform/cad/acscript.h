#pragma once
// Script verbs: an application adds verbs to the host's script language so that its
// windows can be driven headless as a user would drive them ("@select-folder Lib\Doors").
// The handler gets the text after the verb, prints with ads_printf and answers RTNORM, or
// RTERROR, which fails the script run. Verbs an application leaves behind are removed when
// it is unloaded. Host main thread only.

#include <functional>
#include <string>

using AcScriptVerbHandler = std::function<int(const std::string& argument)>;

// False when the name is taken or not made of lower-case letters, digits and "-".
bool acedAddScriptVerb(const char* name, AcScriptVerbHandler handler);
bool acedRemoveScriptVerb(const char* name);
