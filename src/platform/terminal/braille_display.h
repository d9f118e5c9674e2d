// The graphics screen shown in the terminal as braille (or ASCII) cells.
//
// While the graphics screen is open the terminal shows the picture instead
// of the text screen, scaled to the terminal's whole size; closing clears
// it and asks the text-screen renderer to draw the text screen again.
#pragma once

#include <functional>
#include <string_view>

#include "platform/graphics_display.h"
#include "platform/terminal/braille.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_pointer.h"

namespace tarq {

struct TerminalSize {
  int Cols = 80;
  int Rows = 25;
};

class BrailleDisplay : public GraphicsDisplay, public terminal::CellMapping {
 public:
  using Writer = std::function<void(std::string_view)>;
  using SizeSource = std::function<TerminalSize()>;

  // `write` sends bytes to the terminal, `size` gives its size now, `utf8`
  // chooses braille over ASCII, `restoreText` repaints the text screen. In
  // the PC's colours the picture is bright white on black, as the graphics
  // screen is; else in the terminal's own colours.
  BrailleDisplay(Writer write, SizeSource size, bool utf8, std::function<void()> restoreText,
                 terminal::Colours colours = terminal::Colours::Terminal)
      : write_(std::move(write)),
        size_(std::move(size)),
        utf8_(utf8),
        restoreText_(std::move(restoreText)),
        colours_(colours) {}

  bool Open(const Framebuffer& screen) override;
  void Show(const Framebuffer& screen) override;
  void Close() override;

  // True while the picture owns the terminal: the text-screen renderer
  // must not paint then.
  bool IsOpen() const { return open_; }
  // Draws the last picture again at the terminal's size now (after a
  // resize, say).
  void Redraw();

  // The terminal bytes that show the picture on a terminal of this size.
  static std::string Frame(const Framebuffer& screen, TerminalSize size, bool utf8,
                           terminal::Colours colours = terminal::Colours::Terminal);
  static std::string Frame(const TextPicture& picture,
                           terminal::Colours colours = terminal::Colours::Terminal);

  bool ScreenPoint(int col, int row, double& x, double& y, double& radius) const override;
  int SpareRow() const override;

 private:
  Writer write_;
  SizeSource size_;
  bool utf8_;
  std::function<void()> restoreText_;
  terminal::Colours colours_;
  bool open_ = false;
  Framebuffer last_;
  TextPicture shown_;  // where the last picture went
  TerminalSize shownSize_;
};

}  // namespace tarq
