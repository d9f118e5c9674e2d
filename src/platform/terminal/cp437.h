// The PC's character set, code page 437, as a terminal shows it.
//
// Every one of the 256 codes is a printable glyph on the PC's text screen,
// the codes below 32 and 127 included (the smiley, the card suits, the
// arrows, the little house). The terminal gets the Unicode character of the
// same picture, or a plain ASCII stand-in when it cannot show UTF-8, so a
// cell never sends a control code to the terminal.
#pragma once

#include <cstdint>
#include <string>

namespace tarq::terminal {

// The Unicode code point of the glyph of CP437 code `ch`. Code 0 and 255
// show as blanks on the PC and come back as a plain space.
char32_t Cp437ToUnicode(std::uint8_t ch);

// A printable ASCII character (32..126) that stands in for code `ch`.
char Cp437ToAscii(std::uint8_t ch);

// The CP437 code whose glyph is `cp`, or -1 when the code page has none.
// Used for typed characters outside ASCII.
int UnicodeToCp437(char32_t cp);

// Appends the UTF-8 bytes of `cp` to `out`.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace tarq::terminal
