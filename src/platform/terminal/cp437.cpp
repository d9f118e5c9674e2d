/*
 * Translates between code page 437 bytes, Unicode code points and UTF-8 by table lookup. Printable
 * ASCII passes straight through both ways, code 127 is handled on its own, and the remaining codes
 * index a low table of 32 entries or a high table of 128. The functions keep no state, so they may
 * be called in any order.
 */
#include "platform/terminal/cp437.h"

#include <array>

namespace tarq::terminal {

namespace {

// The glyphs of codes 0..31 (the PC's picture glyphs) and 128..255.
constexpr std::array<char32_t, 32> kLow = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼'};

constexpr std::array<char32_t, 128> kHigh = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U' '};

// ASCII stand-ins, in the same order: base letters for accented ones,
// + - | = for the box drawing, # for shades and blocks.
constexpr std::string_view kLowAscii = " oo*****#oOmf!!*><|!PS-|^v><L-^v";
// Indexed by code minus 128 with no bounds check, so the eight rows must keep exactly 16
// characters each, lined up with the rows of kHigh.
constexpr std::string_view kHighAscii =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFTOd8fen"
    "=+><()/~o..vn2# ";

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t ch) {
  if (ch < 32) return kLow[ch];
  if (ch == 127) return U'⌂';
  if (ch < 127) return ch;
  return kHigh[ch - 128];
}

char Cp437ToAscii(std::uint8_t ch) {
  if (ch < 32) return kLowAscii[ch];
  if (ch == 127) return '^';
  if (ch < 127) return static_cast<char>(ch);
  return kHighAscii[ch - 128];
}

// Searches printable ASCII and the upper half only, so a result is never a code below 32 or 127:
// the smiley gives -1, although code 1 draws it. For example, é is entry 2 of kHigh and gives 130.
int UnicodeToCp437(char32_t cp) {
  if (cp >= 32 && cp < 127) return static_cast<int>(cp);
  for (int i = 0; i < 128; ++i)
    if (kHigh[i] == cp && cp != U' ') return 128 + i;
  return -1;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: ▒ is U+2592 and becomes E2 96 92.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace tarq::terminal
