#pragma once
// The single-document template of the library window: opening a document makes the
// document object and the main frame that shows it. The frame owns the document and deletes
// itself when closed.

#include <filesystem>

class CMainFrame;

class DocTemplate {
 public:
  static constexpr int kResourceId = 128;

  // Opens the library document at `path` (a missing or foreign file gives an empty library)
  // in a new, not yet shown, main frame that hands its drawing commands to HostLink's
  // requests.
  CMainFrame* openDocument(const std::filesystem::path& path);
};
