#pragma once
// The plug-in's host commands, all in one command group.

constexpr const char* kCommandGroup = "DRAWVAULT_CMDS";

// Adds QQ and then ZVREPORT to the host's command stack.
void registerCommands();
// Removes the whole group.
void unregisterCommands();

// QQ: opens the library window, or brings the open one forward.
void openLibraryWindow();
// ZVREPORT: the attribute report.
void attributeReport();
