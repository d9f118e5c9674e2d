// The plot's display on the real terminal, chosen once at start-up.
//
// The terminal is asked what it can show (see display_choice.h), and the
// environment is read; the chosen display is kitty or sixel images, the
// desktop window or the braille view, with the braille view standing in
// whenever the window cannot open. With a window the keyboard reads the
// window and the terminal together.
#pragma once

#include <memory>

#include "platform/environment.h"
#include "platform/graphics_display.h"
#include "platform/keyboard.h"
#include "platform/shared_keyboard.h"
#include "platform/terminal/braille_display.h"
#include "platform/terminal/display_choice.h"
#include "platform/terminal/image_display.h"
#include "platform/terminal/terminal_io.h"
#include "platform/terminal/tty.h"
#include "platform/window/window_display.h"

namespace tarq::terminal {

// Puts a display over the text screen: while it is open the text screen is
// not drawn, a resize draws the picture again, and closing it brings the
// whole text screen back.
class OverText : public GraphicsDisplay {
 public:
  OverText(TerminalDisplay& text, GraphicsDisplay*& inner) : text_(text), inner_(inner) {}
  bool Open(const Framebuffer& screen) override;
  void Show(const Framebuffer& screen) override;
  void Close() override;

 private:
  TerminalDisplay& text_;
  GraphicsDisplay*& inner_;
  const Framebuffer* shown_ = nullptr;
};

class PlotDisplays {
 public:
  // Asks the terminal (when the choice depends on it) and sets up the
  // chosen display. `text` is redrawn in full after every plot.
  PlotDisplays(TerminalSession& session, TerminalDisplay& text, Keyboard& terminalKeys,
               const Environment& env, bool utf8);

  GraphicsDisplay& Display() { return overText_; }
  // The keyboard for the program: the terminal's, or the shared one.
  Keyboard& Keys() { return shared_ ? *shared_ : terminalKeys_; }
  DisplayKind Kind() const { return kind_; }

 private:
  TerminalReplies Ask();
  TerminalGeometry Geometry() const;

  TerminalSession& session_;
  TerminalDisplay& text_;
  Keyboard& terminalKeys_;
  int cellWidth_ = 0, cellHeight_ = 0;
  int sixelMaxWidth_ = 0, sixelMaxHeight_ = 0;
  DisplayKind kind_ = DisplayKind::Braille;
  BrailleDisplay braille_;
  std::unique_ptr<TerminalImageDisplay> image_;
  std::unique_ptr<WindowDisplay> window_;
  std::unique_ptr<FallbackDisplay> windowOrBraille_;
  std::unique_ptr<SharedKeyboard> shared_;
  GraphicsDisplay* display_ = &braille_;
  OverText overText_{text_, display_};
};

}  // namespace tarq::terminal
