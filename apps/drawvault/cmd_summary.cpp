// drawvault summary FILE: the drawing's summary properties.
#include <iostream>

#include "drawing/drawing_summary.h"
#include "subcommand.h"

namespace {

// Exactly one argument is accepted. The eight fields are always printed in the fixed order of the
// array below, even when empty, as "label: value". Then comes the count of custom properties,
// followed by each entry indented by two spaces. For example, two custom entries print "custom: 2"
// followed by two indented lines.
int run(const std::vector<std::string>& args) {
  if (args.size() != 1) return dvtool::usageError("summary", "one file expected");
  dwg::DrawingSummary s;
  if (!s.load(args[0], true)) {
    std::cerr << "drawvault summary: " << args[0] << ": cannot be opened or is not a drawing\n";
    return 1;
  }
  const std::pair<const char*, std::string> fields[] = {
      {"title", s.title()},           {"subject", s.subject()},         {"author", s.author()},
      {"keywords", s.keywords()},     {"comments", s.comments()},       {"hyperlink base", s.hyperlinkBase()},
      {"last saved by", s.lastSavedBy()}, {"revision number", s.revisionNumber()}};
  for (const auto& [label, value] : fields) std::cout << label << ": " << value << "\n";
  const auto custom = s.customProperties();
  std::cout << "custom: " << custom.size() << "\n";
  for (const std::string& entry : custom) std::cout << "  " << entry << "\n";
  return 0;
}

const dvtool::Registration reg({"summary", "summary FILE", "print every summary property of a drawing", run});

}  // namespace
