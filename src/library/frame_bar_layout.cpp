/*
 * Turns a frame's bar layout into settings sections and back. toBarState writes a Summary section
 * and one section per bar, numbered from 0. fromBarState reads them back in that order and refuses
 * the whole layout rather than answer part of one.
 */
#include "library/frame_bar_layout.h"

#include <algorithm>
#include <charconv>

namespace library {
namespace {

// The key's value as an int, or nullopt when the key is missing or its text is not an integer all
// the way through: "12" gives 12, while " 12" and "12x" give nullopt.
std::optional<int> number(const settings::ProfileSection& section, const std::string& key) {
  const auto it = section.find(key);
  if (it == section.end()) return std::nullopt;
  int value = 0;
  const auto& s = it->second;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace

settings::BarStateLayout toBarState(const FrameBarLayout& layout) {
  settings::BarStateLayout out;
  auto& summary = out["Summary"];
  summary["Bars"] = std::to_string(layout.bars.size());
  summary["ScreenCX"] = std::to_string(layout.screenWidth);
  summary["ScreenCY"] = std::to_string(layout.screenHeight);
  // An empty state is left out, and reading a summary without it gives an empty string again.
  if (!layout.stateBase64.empty()) summary["State"] = layout.stateBase64;
  for (size_t i = 0; i < layout.bars.size(); ++i) {
    auto& bar = out["Bar" + std::to_string(i)];
    bar["BarID"] = std::to_string(layout.bars[i].id);
    bar["Visible"] = layout.bars[i].visible ? "1" : "0";
  }
  return out;
}

std::optional<FrameBarLayout> fromBarState(const settings::BarStateLayout& stored, const std::vector<int>& existingIds) {
  const auto summary = stored.find("Summary");
  if (summary == stored.end()) return std::nullopt;
  const auto count = number(summary->second, "Bars");
  // The layout of a frame with at most a few dozen bars; anything else is not one of ours.
  if (!count || *count <= 0 || *count > 64) return std::nullopt;
  FrameBarLayout layout;
  layout.screenWidth = number(summary->second, "ScreenCX").value_or(0);
  layout.screenHeight = number(summary->second, "ScreenCY").value_or(0);
  if (auto it = summary->second.find("State"); it != summary->second.end()) layout.stateBase64 = it->second;
  // Bar sections must run unbroken from Bar0. With a count of 3, a missing Bar2, or any bar whose
  // id the frame does not list, discards the whole layout.
  for (int i = 0; i < *count; ++i) {
    const auto bar = stored.find("Bar" + std::to_string(i));
    if (bar == stored.end()) return std::nullopt;
    const auto id = number(bar->second, "BarID");
    if (!id || std::find(existingIds.begin(), existingIds.end(), *id) == existingIds.end()) return std::nullopt;
    // A missing or unparsable Visible counts as visible, and so does any number but 0.
    layout.bars.push_back({*id, number(bar->second, "Visible").value_or(1) != 0});
  }
  return layout;
}

}  // namespace library
