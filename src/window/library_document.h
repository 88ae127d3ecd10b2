#pragma once
// The library window's document: the library registry read from "Lib.dat". The class keeps
// the name the window's document class has always had (CZIRUdaDoc); read it as "library
// document".
//
// Main thread only.

#include <filesystem>

#include "drawing/library_registry.h"

class CZIRUdaDoc {
 public:
  // Reads the registry; the document opens even when the file is missing or foreign. A
  // damaged file is reported to the user (how many entries were recovered, and that the
  // file will be kept aside at the next save) through the process-wide prompter.
  dwg::RegistryLoadStatus open(const std::filesystem::path& path);
  // Writes the registry back when it was modified. False when the file could not be written.
  bool close();

  dwg::LibraryRegistry& registry() { return registry_; }

 private:
  dwg::LibraryRegistry registry_;
};
