#pragma once
// The summary record of a drawing file: the text "DWGPROPS COOKIE" followed by groups (a
// 16-bit code, then a text of 16-bit length, code-page index and bytes, or an 8-byte real),
// ended by a code outside the decoded set. Texts are written in code page 936.
// Plain functions; any thread.

#include <string>
#include <string_view>

#include "cad/db/summary_info.h"

namespace cadhost {

inline constexpr std::string_view kSummaryCookie = "DWGPROPS COOKIE";
// Custom properties the record holds (groups 300 to 309); more are not written.
inline constexpr int kMaxCustomProperties = 10;
// The longest text written, in bytes: longer texts are cut between characters.
inline constexpr std::size_t kMaxSummaryTextBytes = 4999;

std::string encodeSummaryRecord(const AcDbDatabaseSummaryInfo& info);
// Decodes the record that starts with the cookie at `record`; false when it is not one.
// Decoding stops at the end of the bytes, whatever the record claims.
bool decodeSummaryRecord(std::string_view record, AcDbDatabaseSummaryInfo& info);

}  // namespace cadhost
