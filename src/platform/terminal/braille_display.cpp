#include "platform/terminal/braille_display.h"

#include <string>

#include "platform/terminal/braille.h"

namespace tarq {

std::string BrailleDisplay::Frame(const Framebuffer& screen, TerminalSize size, bool utf8) {
  TextPicture picture = RenderBraille(screen, size.Cols, size.Rows, utf8);
  // Plain attributes, cursor hidden, screen cleared, then each row placed.
  std::string out = "\x1b[0m\x1b[?25l\x1b[2J";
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
  return true;
}

void BrailleDisplay::Show(const Framebuffer& screen) {
  if (!open_) return;
  last_ = screen;
  write_(Frame(screen, size_(), utf8_));
}

void BrailleDisplay::Redraw() {
  if (open_ && last_.Width > 0) write_(Frame(last_, size_(), utf8_));
}

void BrailleDisplay::Close() {
  if (!open_) return;
  open_ = false;
  write_("\x1b[0m\x1b[2J\x1b[H");
  if (restoreText_) restoreText_();
}

}  // namespace tarq
