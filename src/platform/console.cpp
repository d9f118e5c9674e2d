#include "platform/console.h"

#include <algorithm>

namespace tarq {

Console::Console() {
  for (auto& row : cells_) row.fill(Cell{' ', NormalAttr});
}

void Console::Write(std::string_view text) {
  for (char c : text) PutChar(static_cast<std::uint8_t>(c));
}

void Console::WriteLn(std::string_view text) {
  Write(text);
  PutChar('\r');
  PutChar('\n');
}

// Control codes act as the DOS console treats them; every other byte is a
// glyph, so that text written here can never send a control code onwards.
void Console::PutChar(std::uint8_t ch) {
  switch (ch) {
    case 7:
      ++bells_;
      if (onBell_) onBell_();
      return;
    case 8:
      if (cursorCol_ > window_.Left) --cursorCol_;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      cursorCol_ = window_.Left;
      return;
    default:
      break;
  }
  if (cursorRow_ >= 1 && cursorRow_ <= ScreenRows && cursorCol_ >= 1 && cursorCol_ <= ScreenCols)
    cells_[cursorRow_ - 1][cursorCol_ - 1] = Cell{ch, attr_};
  if (cursorCol_ < window_.Right) {
    ++cursorCol_;
  } else {
    cursorCol_ = window_.Left;
    LineFeed();
  }
}

void Console::LineFeed() {
  if (cursorRow_ < window_.Bottom) {
    ++cursorRow_;
  } else {
    ScrollWindowUp();
  }
}

// Scrolls the part of the window that lies on the screen; a window whose
// bottom edge is below the screen (the box drawer moves it there so that
// the last cell can be written) scrolls nothing that is visible.
void Console::ScrollWindowUp() {
  if (window_.Bottom > ScreenRows) return;
  for (int r = window_.Top; r < window_.Bottom; ++r)
    for (int c = window_.Left; c <= window_.Right; ++c) cells_[r - 1][c - 1] = cells_[r][c - 1];
  for (int c = window_.Left; c <= window_.Right; ++c)
    cells_[window_.Bottom - 1][c - 1] = Cell{' ', attr_};
}

void Console::ClrScr() {
  int bottom = std::min(window_.Bottom, ScreenRows);
  for (int r = window_.Top; r <= bottom; ++r)
    for (int c = window_.Left; c <= window_.Right; ++c) cells_[r - 1][c - 1] = Cell{' ', attr_};
  cursorCol_ = window_.Left;
  cursorRow_ = window_.Top;
}

void Console::ClrEol() {
  if (cursorRow_ > ScreenRows) return;
  for (int c = cursorCol_; c <= window_.Right; ++c)
    cells_[cursorRow_ - 1][c - 1] = Cell{' ', attr_};
}

void Console::GotoXY(int col, int row) {
  int c = window_.Left + col - 1;
  int r = window_.Top + row - 1;
  if (col < 1 || row < 1 || c > window_.Right || r > window_.Bottom) return;  // as the CRT unit
  cursorCol_ = c;
  cursorRow_ = r;
}

void Console::SetWindow(const Window& w) {
  window_ = w;
  cursorCol_ = w.Left;
  cursorRow_ = w.Top;
}

Cell Console::ReadCellAtCursor() const {
  if (cursorRow_ < 1 || cursorRow_ > ScreenRows) return Cell{};
  return cells_[cursorRow_ - 1][cursorCol_ - 1];
}

void Console::WriteCellsAtCursor(std::uint8_t ch, std::uint8_t attr, int count) {
  int pos = (cursorRow_ - 1) * ScreenCols + (cursorCol_ - 1);
  for (int i = 0; i < count && pos < ScreenCols * ScreenRows; ++i, ++pos) {
    if (pos < 0) continue;
    cells_[pos / ScreenCols][pos % ScreenCols] = Cell{ch, attr};
  }
}

std::string Console::RowText(int row) const {
  std::string s(ScreenCols, ' ');
  for (int c = 0; c < ScreenCols; ++c) s[c] = static_cast<char>(cells_[row - 1][c].Ch);
  return s;
}

}  // namespace tarq
