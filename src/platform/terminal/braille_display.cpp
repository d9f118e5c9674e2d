#include "platform/terminal/braille_display.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/terminal/braille.h"

namespace tarq {

std::string BrailleDisplay::Frame(const Framebuffer& screen, TerminalSize size, bool utf8,
                                  terminal::Colours colours) {
  return Frame(RenderBraille(screen, size.Cols, size.Rows, utf8), colours);
}

std::string BrailleDisplay::Frame(const TextPicture& picture, terminal::Colours colours) {
  // The picture's colours (the terminal paints the cleared screen in its
  // background), cursor hidden, screen cleared, then each row placed.
  // In the PC's colours: bright white on black, not bold (the poles and
  // zeros are).
  std::string out =
      colours == terminal::Colours::Pc ? "\x1b[0;38;2;255;255;255;48;2;0;0;0m" : "\x1b[0m";
  out += "\x1b[?25l\x1b[2J";
  for (std::size_t i = 0; i < picture.Lines.size(); ++i) {
    out += "\x1b[" + std::to_string(picture.Top + 1 + static_cast<int>(i)) + ";" +
           std::to_string(picture.Left + 1) + "H";
    out += picture.Lines[i];
  }
  return out;
}

bool BrailleDisplay::Open(const Framebuffer&) {
  open_ = true;
  last_ = Framebuffer{};
  shown_ = TextPicture{};
  return true;
}

void BrailleDisplay::Show(const Framebuffer& screen) {
  if (!open_) return;
  last_ = screen;
  Redraw();
}

void BrailleDisplay::Redraw() {
  if (!open_ || last_.Width <= 0) return;
  shownSize_ = size_();
  shown_ = RenderBraille(last_, shownSize_.Cols, shownSize_.Rows, utf8_);
  write_(Frame(shown_, colours_));
}

bool BrailleDisplay::ScreenPoint(int col, int row, double& x, double& y, double& radius) const {
  if (!open_ || shown_.Lines.empty()) return false;
  const int c = col - 1 - shown_.Left, r = row - 1 - shown_.Top;
  if (c < 0 || r < 0 || r >= static_cast<int>(shown_.Lines.size())) return false;
  x = (c + 0.5) * shown_.CellWidth;
  y = (r + 0.5) * shown_.CellHeight;
  // Catches columns right of the picture, which `c` was not checked for, and a partly covered last
  // cell whose centre falls outside.
  if (x >= last_.Width || y >= last_.Height) return false;
  // Anywhere in the cell, and a few pixels more.
  radius = 0.5 * std::hypot(shown_.CellWidth, shown_.CellHeight) + 3;
  return true;
}

// The row just under the picture, counted from 1, or 0 when there is none: Top 2 and 20 lines give
// 23 on a 24-row terminal.
int BrailleDisplay::SpareRow() const {
  const int below = shown_.Top + static_cast<int>(shown_.Lines.size());
  return open_ && below < shownSize_.Rows ? below + 1 : 0;
}

void BrailleDisplay::Close() {
  if (!open_) return;
  open_ = false;
  write_("\x1b[0m\x1b[2J\x1b[H");
  if (restoreText_) restoreText_();
}

}  // namespace tarq
