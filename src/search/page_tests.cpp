/*
 * Decides whether a drawing matches the search words. propertiesMatch() tests the summary fields
 * chosen by kField bits. sourceSelected() turns a kObj mask into the item kinds that count, and
 * objectsMatch() tests those items. In both, every word must be found in at least one selected
 * field or item; an empty word list matches any summary and any readable drawing.
 */
#include "search/page_tests.h"

#include "search/search_criteria.h"

namespace search {

namespace {

// Nested sources also need kObjInsideBlocks: with only kObjText set, Text is selected and
// BlockText is not.
bool entityBox(std::uint32_t mask, std::uint32_t bit, bool nested) {
  return (mask & bit) != 0 && (!nested || (mask & kObjInsideBlocks) != 0);
}

}  // namespace

bool sourceSelected(Source source, std::uint32_t m, bool extraInfo) {
  switch (source) {
    case Source::Text: return entityBox(m, kObjText, false);
    case Source::MText: return entityBox(m, kObjMText, false);
    case Source::Dimension: return entityBox(m, kObjDimension, false);
    case Source::AttDef: return entityBox(m, kObjAttDef, false);
    case Source::Attribute: return entityBox(m, kObjAttribute, false);
    case Source::BlockText: return entityBox(m, kObjText, true);
    case Source::BlockMText: return entityBox(m, kObjMText, true);
    case Source::BlockDimension: return entityBox(m, kObjDimension, true);
    case Source::BlockAttDef: return entityBox(m, kObjAttDef, true);
    case Source::BlockAttribute: return entityBox(m, kObjAttribute, true);
    case Source::Group: return (m & kObjGroups) != 0;
    case Source::RegApp: return (m & kObjRegApps) != 0;
    case Source::BlockRecord: return (m & kObjBlockRecords) != 0;
    case Source::XrefRecord: return (m & kObjXrefs) != 0;
    case Source::DimStyle: return (m & kObjDimStyles) != 0;
    case Source::Layer: return (m & kObjLayers) != 0;
    case Source::Linetype: return (m & kObjLinetypes) != 0;
    case Source::TextStyle: return (m & kObjTextStyles) != 0;
    case Source::Ucs: return (m & kObjUcs) != 0;
    // Views and viewports share one box.
    case Source::View:
    case Source::Viewport: return (m & kObjViews) != 0;
    case Source::NamedObject:
    case Source::MlineStyle: return (m & kObjOthers) != 0;
    // Linetype descriptions and font files count only when extraInfo is also asked for.
    case Source::LinetypeDescription: return extraInfo && (m & kObjLinetypes) != 0;
    case Source::TextStyleFont: return extraInfo && (m & kObjTextStyles) != 0;
  }
  // Reached only for a value outside the listed kinds.
  return false;
}

bool propertiesMatch(const SummaryFields& s, const std::vector<std::string>& words, std::uint32_t mask,
                     const WordMatcher& matcher) {
  const std::pair<std::uint32_t, const std::string*> fields[] = {
      {kFieldTitle, &s.title},           {kFieldSubject, &s.subject},     {kFieldAuthor, &s.author},
      {kFieldKeywords, &s.keywords},     {kFieldComments, &s.comments},   {kFieldHyperlink, &s.hyperlinkBase},
      {kFieldLastSavedBy, &s.lastSavedBy}, {kFieldRevision, &s.revisionNumber}};
  for (const std::string& word : words) {
    bool found = false;
    for (const auto& [bit, text] : fields)
      if ((mask & bit) != 0 && matcher.matches(*text, word)) {
        found = true;
        break;
      }
    // Custom properties are searched only when no standard field held the word, through their own
    // matcher call.
    if (!found && (mask & kFieldCustom) != 0)
      for (const std::string& entry : s.custom)
        if (matcher.matchesCustom(entry, word)) {
          found = true;
          break;
        }
    if (!found) return false;
  }
  return true;
}

bool objectsMatch(const DrawingContent& content, const std::vector<std::string>& words, std::uint32_t mask,
                  bool extraInfo, const WordMatcher& matcher) {
  // An unreadable drawing never matches on objects, even with no words.
  if (!content.readable) return false;
  // One pass over the texts, each prepared once, ticking off the words it holds.
  std::vector<bool> found(words.size(), false);
  std::size_t missing = words.size();
  for (const DrawingContent::Item& item : content.items) {
    // Stops reading items once every word has been found.
    if (missing == 0) break;
    if (!sourceSelected(item.source, mask, extraInfo)) continue;
    // Each text is prepared once and tested against every word not yet found, rather than prepared
    // once per word.
    const std::string text = matcher.prepare(item.text);
    for (std::size_t w = 0; w < words.size(); ++w)
      if (!found[w] && matcher.matchesPrepared(text, words[w])) {
        found[w] = true;
        --missing;
      }
  }
  return missing == 0;
}

}  // namespace search
