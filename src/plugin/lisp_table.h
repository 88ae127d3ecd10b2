#pragma once
// The LISP functions the plug-in defines in every drawing. The function code the host
// passes back on invocation is the position in the table.

#include <array>

#include "cad/adscodes.h"

struct LispEntry {
  const char* name;
  int (*handler)(const resbuf* args);  // returns the host result code it got
};

const std::array<LispEntry, 4>& lispTable();

// Defines the functions in table order in the current drawing; stops at the first refusal.
bool defineLispFunctions();
// Removes them from the current drawing.
void undefineLispFunctions();
// Runs the function the host is invoking. Returns the host result code: RTERROR (with
// "Received nonexistent function code.") for a code outside the table.
int invokeLispFunction();
