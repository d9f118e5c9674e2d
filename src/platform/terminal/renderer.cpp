#include "platform/terminal/renderer.h"

#include <csignal>

#include "platform/terminal/cp437.h"

namespace tarq::terminal {

namespace {

// PC colour number (blue bit 0, red bit 2) to ANSI (red bit 0, blue bit 2).
int AnsiColour(int pc) { return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2); }

bool IsBlank(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; }

// A cell shows something when it has a glyph or a background colour.
bool IsVisible(const Cell& c) { return !IsBlank(c.Ch) || (c.Attr & 0x70) != 0; }

// DECSCUSR styles: 1 blinking block, 3 blinking underline. The PC cursor
// is as tall as its scan lines; half a cell or more counts as a block.
int CursorStyle(const CursorShape& s) { return s.End - s.Start + 1 >= 4 ? 1 : 3; }

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

}  // namespace

std::string SgrForAttr(std::uint8_t attr) {
  int fg = attr & 0x07, bg = (attr >> 4) & 0x07;
  bool bright = (attr & 0x08) != 0;
  std::string s = "\x1b[0";
  if (bright) s += ";1";
  if (fg == 0 && bg == 7) {
    s += ";7";  // black on grey: the terminal's reverse video
  } else {
    if (fg != 7 || bg != 0) {
      s += ';';
      AppendNumber(s, (bright ? 90 : 30) + AnsiColour(fg));
    }
    if (bg != 0) {
      s += ';';
      AppendNumber(s, 40 + AnsiColour(bg));
    }
  }
  s += 'm';
  return s;
}

std::string SizeNotice(int cols, int rows) {
  return "\x1b[0m\x1b[?25l\x1b[H\x1b[2J"
         "TARQ needs a terminal of at least 80 columns and 25 rows.\r\n"
         "This one has " +
         std::to_string(cols) + " columns and " + std::to_string(rows) +
         " rows.\r\n"
         "Please enlarge the window; TARQ goes on when it fits.";
}

namespace {
volatile sig_atomic_t pointerReporting = 0;
}  // namespace

void SetPointerReporting(bool on) { pointerReporting = on ? 1 : 0; }

std::size_t FormatLeaveSequence(char* buf, int lastUsedRow) {
  static constexpr char kReset[] = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?1003l\x1b[?1006l\x1b[";
  std::size_t n = 0;
  if (pointerReporting != 0)
    for (const char* p = "\x1b[23;0t"; *p != '\0'; ++p) buf[n++] = *p;
  for (const char* p = kReset; *p != '\0'; ++p) buf[n++] = *p;
  int row = lastUsedRow < 1 ? 1 : lastUsedRow;
  char digits[12];
  int d = 0;
  do {
    digits[d++] = static_cast<char>('0' + row % 10);
    row /= 10;
  } while (row > 0 && d < 11);
  while (d > 0) buf[n++] = digits[--d];
  buf[n++] = ';';
  buf[n++] = '1';
  buf[n++] = 'H';
  if (lastUsedRow >= 1) {  // down one line, scrolling when that was the last
    buf[n++] = '\r';
    buf[n++] = '\n';
  }
  return n;
}

void ScreenRenderer::AppendGlyph(std::string& out, std::uint8_t ch) const {
  if (utf8_)
    AppendUtf8(out, Cp437ToUnicode(ch));
  else
    out += Cp437ToAscii(ch);
}

void ScreenRenderer::MoveTo(std::string& out, int col, int row) {
  if (col == termCol_ && row == termRow_) return;
  out += "\x1b[";
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, col);
  out += 'H';
  termCol_ = col;
  termRow_ = row;
}

std::string ScreenRenderer::Render(const Console& console) {
  std::string out;
  if (!valid_) {
    out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    drawn_.fill(Cell{' ', NormalAttr});  // what a cleared terminal shows
    sgr_ = NormalAttr;
    termCol_ = termRow_ = 1;
    cursorShown_ = false;
    cursorStyle_ = -1;
    valid_ = true;
  }
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int col = 1; col <= ScreenCols; ++col) {
      const Cell& cell = console.At(col, row);
      Cell& old = drawn_[(row - 1) * ScreenCols + (col - 1)];
      if (cell == old) continue;
      if (cursorShown_) {
        out += "\x1b[?25l";  // no cursor jumping about while cells are drawn
        cursorShown_ = false;
      }
      MoveTo(out, col, row);
      if (cell.Attr != sgr_) {
        out += SgrForAttr(cell.Attr);
        sgr_ = cell.Attr;
      }
      AppendGlyph(out, cell.Ch);
      old = cell;
      // After the last column the terminal holds a pending wrap; place
      // the cursor afresh before the next cell.
      if (col < ScreenCols)
        termCol_ = col + 1;
      else
        termCol_ = 0;
    }
  }

  CursorShape shape = console.GetCursorShape();
  int col = console.CursorCol(), row = console.CursorRow();
  bool show = !shape.Hidden && col >= 1 && col <= ScreenCols && row >= 1 && row <= ScreenRows;
  if (show) {
    MoveTo(out, col, row);
    if (int style = CursorStyle(shape); style != cursorStyle_) {
      out += "\x1b[";
      AppendNumber(out, style);
      out += " q";
      cursorStyle_ = style;
    }
    if (!cursorShown_) {
      out += "\x1b[?25h";
      cursorShown_ = true;
    }
  } else if (cursorShown_) {
    out += "\x1b[?25l";
    cursorShown_ = false;
  }
  return out;
}

int ScreenRenderer::LastUsedRow() const {
  if (!valid_) return 0;
  for (int row = ScreenRows; row >= 1; --row)
    for (int col = 0; col < ScreenCols; ++col)
      if (IsVisible(drawn_[(row - 1) * ScreenCols + col])) return row;
  return 0;
}

}  // namespace tarq::terminal
