#pragma once
// The per-drawing tests of the two criteria pages, on what was read from the drawing: a
// drawing is a hit when every content word matches at least one of the texts the page's
// checked boxes select (the same word found twice counts once; no words: every drawing).
// Pure functions; thread-safe.

#include <cstdint>
#include <string>
#include <vector>

#include "search/drawing_content.h"
#include "search/word_matcher.h"

namespace search {

// Page 0: the summary fields of `fieldMask`; custom properties by the name=value rule.
bool propertiesMatch(const SummaryFields& summary, const std::vector<std::string>& words,
                     std::uint32_t fieldMask, const WordMatcher& matcher);

// Page 1: the texts and table names of `objectMask`; with `extraInfo` also linetype
// descriptions and text-style font files. A drawing the host could not read is no hit.
bool objectsMatch(const DrawingContent& content, const std::vector<std::string>& words,
                  std::uint32_t objectMask, bool extraInfo, const WordMatcher& matcher);

// Whether texts of `source` take part under `objectMask` / `extraInfo`.
bool sourceSelected(Source source, std::uint32_t objectMask, bool extraInfo);

}  // namespace search
