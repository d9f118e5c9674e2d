/*
 * Splits text in one pass, taking CR LF as a single end, so "a\r\nb" gives two lines and a final
 * line end adds no empty line.
 */
#include "formats/text_lines.h"

namespace tarq {

std::vector<std::string> TextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool inLine = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\x1A') break;
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(std::move(line));
      // Gives the moved-from string a known empty state.
      line.clear();
      inLine = false;
    } else {
      line.push_back(c);
      inLine = true;
    }
  }
  if (inLine) lines.push_back(std::move(line));
  return lines;
}

}  // namespace tarq
