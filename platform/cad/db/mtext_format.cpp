/*
 * Reduces MTEXT formatting to plain lines in one pass. Braces and carriage returns are dropped,
 * newlines and \P start new lines, and codes that carry a value are skipped up to their ';'.
 */
#include "cad/db/mtext_format.h"

namespace cadhost {

std::vector<std::string> mtextPlainLines(const std::string& s) {
  // Starts with one empty line, so empty input yields a single empty string.
  std::vector<std::string> lines(1);
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = s[i];
    if (c == '{' || c == '}') continue;
    if (c == '\n') {
      lines.emplace_back();
      continue;
    }
    if (c == '\r') continue;
    // A lone backslash at the very end is kept as a character.
    if (c != '\\' || i + 1 >= n) {
      lines.back() += c;
      continue;
    }
    const char code = s[++i];
    switch (code) {
      case 'P':
        lines.emplace_back();
        break;
      case '~':
        lines.back() += ' ';
        break;
      case '\\':
      case '{':
      case '}':
        lines.back() += code;
        break;
      case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': case 'N':
        break;  // switches without a value
      case 'S': {
        // A stacked fraction up to ';': its parts joined by '/'.
        std::size_t end = s.find(';', i + 1);
        if (end == std::string::npos) end = n;
        for (std::size_t k = i + 1; k < end; ++k) {
          const char f = s[k];
          if (f == '^' || f == '#') lines.back() += '/';
          else if (f == '\\' && k + 1 < end) lines.back() += s[++k];
          else lines.back() += f;
        }
        // Setting i to the ';' lets the loop's ++i step past it, so "\S1^2;" yields "1/2".
        i = end;
        break;
      }
      case 'A': case 'C': case 'c': case 'F': case 'f': case 'H': case 'h': case 'Q': case 'q': case 'T':
      case 't': case 'W': case 'w': case 'p': {
        // A change with a value, ended by ';'.
        const std::size_t end = s.find(';', i + 1);
        i = end == std::string::npos ? n : end;
        break;
      }
      case 'U':
        // "\U+XXXX" is left to the reader's decoder; kept as typed here.
        lines.back() += "\\U";
        break;
      // An unknown code keeps its letter and loses the backslash.
      default:
        lines.back() += code;
        break;
    }
  }
  return lines;
}

}  // namespace cadhost
