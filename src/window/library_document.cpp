/*
 * Opens and closes the library registry for the window, warning the user when the loaded file
 * turns out damaged.
 */
#include "window/library_document.h"

#include <string>

#include "library/window_messages.h"
#include "resources/language.h"
#include "resources/string_ids.h"
#include "resources/text_format.h"

dwg::RegistryLoadStatus CZIRUdaDoc::open(const std::filesystem::path& path) {
  const dwg::RegistryLoadStatus status = registry_.load(path);
  if (status.damaged()) {
    // The counts are filled in before the path, so a "%d" inside a path stays as it is.
    std::string text = res::formatText(res::loadString(strid::kRegistryDamaged),
                                       {static_cast<long long>(status.shortcuts),
                                        static_cast<long long>(status.servers)});
    const std::string shown = path.string();
    // Each search resumes after the inserted path, so a "%1" inside the path itself is never
    // replaced again.
    for (std::size_t p = text.find("%1"); p != std::string::npos; p = text.find("%1", p + shown.size())) {
      text.replace(p, 2, shown);
    }
    library::showText(strid::kRegistryDamaged, std::move(text), os::Icon::Warning);
  }
  return status;
}

bool CZIRUdaDoc::close() { return registry_.save(); }
