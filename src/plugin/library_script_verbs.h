#pragma once
// Script verbs that drive the library window the way a user would, so that
// `cadhost --script` can test the hand-over between the window and the host end to end:
//
//   @library-folder PATH     select a tree folder by display path ("我的图库\门窗") or by
//                            absolute file-system path; prints "library folder: <folder>"
//   @library-select NAMES    select the rows whose block name is one of NAMES ("a|b");
//                            prints "library selected: <count>"; fails on an unknown name
//   @library-rows            prints "library row: <block name> (<file name>)" for every row,
//                            with " selected" after a selected one
//   @library-command ID      choose command ID as from the menu; fails when it is disabled
//   @library-enabled ID      prints "library command ID: enabled" or "... disabled"
//   @library-pending         prints "library pending request: <id>" (0 for none)
//
// Every verb but @library-pending fails while no library window is open.
// Registered at load and removed at unload; host main thread only.

void addLibraryScriptVerbs();
void removeLibraryScriptVerbs();
