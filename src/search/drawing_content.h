#pragma once
// DrawingContent: what a search can find in one drawing, gathered once so that it can be
// matched against any criteria and kept in the content index: the summary fields (page 0)
// and the texts of its objects and the names of its tables (page 1), each text tagged with
// where it came from. Plain value; serialises to a compact byte string (decoding bounds
// every length, the bytes come from a file).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dwg {
class DrawingSummary;
}

namespace search {

// Where a text of a drawing came from.
enum class Source : std::uint8_t {
  Text = 1,         // single-line text of model space
  MText,            // multiline text
  Dimension,        // text inside a dimension's block
  AttDef,           // attribute definition
  Attribute,        // attribute of a block reference
  // The same kinds met inside a block definition reached through a block reference.
  BlockText,
  BlockMText,
  BlockDimension,
  BlockAttDef,
  BlockAttribute,
  Group,            // group description
  RegApp,           // registered application name
  BlockRecord,      // block table record name
  XrefRecord,       // name of a block record that comes from an external reference
  DimStyle,
  Layer,
  Linetype,
  TextStyle,
  Ucs,
  View,
  Viewport,
  NamedObject,      // entry of the named-objects dictionary
  MlineStyle,       // entry of the multiline-style dictionary
  LinetypeDescription,
  TextStyleFont,    // font or big-font file of a text style
  kLast = TextStyleFont,
};

struct SummaryFields {
  std::string title, subject, author, keywords, comments, hyperlinkBase, lastSavedBy, revisionNumber;
  std::vector<std::string> custom;

  static SummaryFields from(const dwg::DrawingSummary& s);
  bool operator==(const SummaryFields&) const = default;
};

struct DrawingContent {
  struct Item {
    Source source;
    std::string text;
    bool operator==(const Item&) const = default;
  };
  SummaryFields summary;
  bool readable = false;   // the host read the drawing (page 1 needs that)
  std::vector<Item> items;  // in the order of the walk

  void add(Source s, std::string text) { items.push_back({s, std::move(text)}); }

  std::string serialize() const;
  static std::optional<DrawingContent> deserialize(std::string_view bytes);
  bool operator==(const DrawingContent&) const = default;
};

}  // namespace search
