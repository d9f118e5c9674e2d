// The plot's display on the real terminal, chosen when the plot is first
// shown.
//
// The environment is read at start-up; the terminal is asked what it can
// show (see display_choice.h) only when the first plot opens, so that the
// first menu never waits for a terminal that does not answer. The chosen
// display is kitty or sixel images, the desktop window or the braille
// view, with the braille view standing in whenever the window cannot open.
// The keyboard reads the window (once there is one) and the terminal
// together; the terminal's mouse reports go to the pointer readout.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/graphics_display.h"
#include "platform/keyboard.h"
#include "platform/shared_keyboard.h"
#include "platform/terminal/braille_display.h"
#include "platform/terminal/display_choice.h"
#include "platform/terminal/image_display.h"
#include "platform/terminal/terminal_io.h"
#include "platform/terminal/terminal_pointer.h"
#include "platform/terminal/tty.h"
#include "platform/window/window_display.h"

namespace tarq::terminal {

class PlotDisplays;

// Puts a display over the text screen: while it is open the text screen is
// not drawn, a resize draws the picture again, and closing it brings the
// whole text screen back. The first Open chooses the display.
class OverText : public GraphicsDisplay {
 public:
  explicit OverText(PlotDisplays& owner) : owner_(owner) {}
  bool Open(const Framebuffer& screen) override;
  void Show(const Framebuffer& screen) override;
  void Close() override;
  void SetPointerReadout(const PointerReadout* readout) override;

 private:
  PlotDisplays& owner_;
  GraphicsDisplay* inner_ = nullptr;
  const Framebuffer* shown_ = nullptr;
};

class PlotDisplays {
 public:
  // `text` is redrawn in full after every plot; `terminalKeys` hands the
  // mouse reports over.
  PlotDisplays(TerminalSession& session, TerminalDisplay& text, TerminalKeyboard& terminalKeys,
               const Environment& env, bool utf8);

  GraphicsDisplay& Display() { return overText_; }
  // The keyboard for the program: the terminal's and, while one is open,
  // the window's.
  Keyboard& Keys() { return shared_; }
  // The display chosen; braille until the first plot has chosen.
  DisplayKind Kind() const { return kind_; }

 private:
  friend class OverText;
  // The display for the plot, chosen on the first call.
  GraphicsDisplay& Chosen();
  void Choose();
  TerminalReplies Ask();
  TerminalGeometry Geometry() const;
  // The terminal display now showing the plot, for the pointer; null for
  // the window.
  const CellMapping* ShowingCells() const;

  // The window's keys once there is a window, else none.
  class WindowKeys : public KeySource {
   public:
    explicit WindowKeys(std::unique_ptr<WindowDisplay>& window) : window_(window) {}
    bool Active() const override { return window_ && window_->Active(); }
    std::optional<int> PollKey() override { return window_->PollKey(); }

   private:
    std::unique_ptr<WindowDisplay>& window_;
  };

  TerminalSession& session_;
  TerminalDisplay& text_;
  TerminalKeyboard& terminalKeys_;
  DisplaySetting setting_;
  bool chosen_ = false;
  int cellWidth_ = 0, cellHeight_ = 0;
  int sixelMaxWidth_ = 0, sixelMaxHeight_ = 0;
  DisplayKind kind_ = DisplayKind::Braille;
  BrailleDisplay braille_;
  std::unique_ptr<TerminalImageDisplay> image_;
  std::unique_ptr<WindowDisplay> window_;
  std::unique_ptr<FallbackDisplay> windowOrBraille_;
  WindowKeys windowKeys_{window_};
  SharedKeyboard shared_;
  TerminalPointer pointer_;
  GraphicsDisplay* display_ = &braille_;
  OverText overText_{*this};
  std::string note_;  // said once when the plot shows, where a window was wanted
};

}  // namespace tarq::terminal
