#pragma once
// The attribute table the copy command puts on the clipboard: the selected drawings with
// the columns, sort column and date format of "AttrTab.ini", as tab-separated text.
// Runs on the main thread (it reads files; it asks nothing).

#include <optional>
#include <string>
#include <vector>

#include "reports/report_settings.h"

namespace reports {

// The table of `files` (full paths) as tab-separated UTF-8 text with CR LF line ends;
// nullopt when no table could be made (no usable column).
std::optional<std::string> clipboardTableText(const std::vector<std::string>& files,
                                              const ClipboardTableSettings& settings, std::uint16_t langId);

}  // namespace reports
