// Text split into lines by the rules every text file of TARQ is read with:
// CR LF, LF or CR end a line, a DOS end-of-file byte (1Ah) ends the text,
// and a last line without an end still counts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarq {

// The longest line a text file may hold; a longer one (a binary, sparse or
// endless file) ends the read.
inline constexpr std::size_t MaxTextLineLength = 65536;

std::vector<std::string> TextLines(std::string_view text);

}  // namespace tarq
