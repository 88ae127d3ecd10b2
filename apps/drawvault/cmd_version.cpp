// drawvault version
#include <iostream>

#include "subcommand.h"

namespace {
// The registration runs during static initialisation, before main looks the name up. The lambda
// ignores its arguments, so "drawvault version extra" still prints and returns 0.
const dvtool::Registration reg({"version", "version", "print the tool's version",
                                [](const std::vector<std::string>&) {
                                  std::cout << "drawvault 0.1.0\n";
                                  return 0;
                                }});
}  // namespace
