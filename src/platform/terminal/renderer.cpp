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

bool RowShowsSomething(const Console& console, int row) {
  for (int col = 1; col <= ScreenCols; ++col)
    if (IsVisible(console.At(col, row))) return true;
  return false;
}

// The VGA's 16 colours, 0xRRGGBB, by PC colour number.
constexpr std::uint32_t kVgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// ";38;2;R;G;B" (or 48 for the background): a colour the theme does not change.
void AppendRgb(std::string& out, int which, std::uint32_t rgb) {
  out += ';';
  AppendNumber(out, which);
  out += ";2";
  for (int shift : {16, 8, 0}) {
    out += ';';
    AppendNumber(out, static_cast<int>((rgb >> shift) & 0xFF));
  }
}

// CP437's arrows, for the mark beside a row left out.
constexpr std::uint8_t kArrowUp = 0x18, kArrowDown = 0x19;

}  // namespace

Colours ColoursFor(const Environment& env) {
  const std::optional<std::string> noColor = env.Get("NO_COLOR");
  return noColor && !noColor->empty() ? Colours::Terminal : Colours::Pc;
}

std::string SgrForAttr(std::uint8_t attr, Colours colours) {
  int fg = attr & 0x07, bg = (attr >> 4) & 0x07;
  bool bright = (attr & 0x08) != 0;
  std::string s = "\x1b[0";
  if (bright) s += ";1";
  if (colours == Colours::Pc) {
    AppendRgb(s, 38, kVgaPalette[fg | (bright ? 8 : 0)]);
    AppendRgb(s, 48, kVgaPalette[bg]);
  } else if (fg == 0 && bg == 7) {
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

std::vector<std::string> WrapWords(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  auto wordAt = [&](std::size_t& at) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(at, end - at);
    at = end;
    return word;
  };
  const auto w = static_cast<std::size_t>(width < 1 ? 1 : width);
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    std::string_view word = wordAt(at);
    if (!line.empty() && line.size() + 1 + word.size() > w) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    // A word wider than the whole line is cut where the line ends.
    while (line.size() + word.size() > w) {
      std::size_t room = w - line.size();
      line += word.substr(0, room);
      word.remove_prefix(room);
      lines.push_back(std::move(line));
      line.clear();
    }
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string SizeNotice(int cols, int rows) {
  const std::string paragraphs[] = {
      "TARQ needs a terminal of at least " + std::to_string(ScreenCols) + " columns and " +
          std::to_string(ScreenRows - 1) + " rows.",
      "This one has " + std::to_string(cols) + " columns and " + std::to_string(rows) + " rows.",
      "Please enlarge the window; TARQ goes on when it fits.",
      "Esc or Ctrl-C quits.",
  };
  std::vector<std::string> lines;
  for (const std::string& p : paragraphs)
    for (std::string& l : WrapWords(p, cols)) lines.push_back(std::move(l));
  // On a very short terminal the way out is what must stay in sight.
  std::size_t room = static_cast<std::size_t>(rows < 1 ? 1 : rows);
  if (lines.size() > room) lines.erase(lines.begin(), lines.end() - static_cast<long>(room));
  std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  return out;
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

int RowLeftOut(const Console& console, int rows) {
  if (rows >= ScreenRows) return 0;
  int cursor = console.CursorRow();
  for (int row = ScreenRows; row >= 1; --row)
    if (row != cursor && !RowShowsSomething(console, row)) return row;
  return cursor > (ScreenRows + 1) / 2 ? 1 : ScreenRows;
}

std::string ScreenRenderer::Render(const Console& console, int rows) {
  std::string out;
  if (!valid_) {
    // Cleared in the normal attribute's background, which the terminal
    // paints (in the PC's colours, black).
    out += SgrForAttr(NormalAttr, colours_) + "\x1b[?25l\x1b[H\x1b[2J";
    drawn_.fill(Cell{' ', NormalAttr});  // what a cleared terminal shows
    sgr_ = NormalAttr;
    termCol_ = termRow_ = 1;
    cursorShown_ = false;
    cursorStyle_ = -1;
    valid_ = true;
  }
  // Terminal row `row` shows console row `row`, or the one below it from
  // the row left out on; a row left out that held something is marked by
  // an arrow at the end of the row beside it, pointing to where it is.
  const int hidden = RowLeftOut(console, rows);
  shownRows_ = hidden == 0 ? ScreenRows : ScreenRows - 1;
  int markRow = 0;
  Cell mark{};
  if (hidden != 0 && RowShowsSomething(console, hidden)) {
    markRow = hidden == ScreenRows ? shownRows_ : hidden;
    mark = Cell{hidden == ScreenRows ? kArrowDown : kArrowUp, 0x70};
  }
  for (int row = 1; row <= shownRows_; ++row) {
    const int source = hidden != 0 && row >= hidden ? row + 1 : row;
    for (int col = 1; col <= ScreenCols; ++col) {
      const Cell& cell = row == markRow && col == ScreenCols ? mark : console.At(col, source);
      Cell& old = drawn_[(row - 1) * ScreenCols + (col - 1)];
      if (cell == old) continue;
      if (cursorShown_) {
        out += "\x1b[?25l";  // no cursor jumping about while cells are drawn
        cursorShown_ = false;
      }
      MoveTo(out, col, row);
      if (cell.Attr != sgr_) {
        out += SgrForAttr(cell.Attr, colours_);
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
  if (hidden != 0 && row >= hidden) row = row == hidden ? 0 : row - 1;
  bool show = !shape.Hidden && col >= 1 && col <= ScreenCols && row >= 1 && row <= shownRows_;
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
  for (int row = shownRows_; row >= 1; --row)
    for (int col = 0; col < ScreenCols; ++col)
      if (IsVisible(drawn_[(row - 1) * ScreenCols + col])) return row;
  return 0;
}

}  // namespace tarq::terminal
