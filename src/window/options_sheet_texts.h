#pragma once
// The texts of the option sheet's pages, in the window's language (Simplified Chinese, or
// English for an English language id).

#include <cstdint>
#include <string>

namespace options {

enum class Text {
  Caption, GeneralPage, PreviewPage, LocationPage, HistorySize, ModalWindow, ReactorAtStart, NameClash,
  ClashAsk, ClashRename, ClashOverwrite, ReturnAfterInserting, Width, Height, LockRatio, Background,
  MyComputer, Network, MyDocuments, LibraryServers, Zip, Slides, EditShell, MyLibrary, HostGroup, AutoLoad,
  Installed, ProductName, Language, Release, Location, HistoryRange, Ok, Cancel, Count
};

std::string text(Text id, std::uint16_t langId);

}  // namespace options
