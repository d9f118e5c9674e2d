// The real keyboard, screen output and clock on a terminal session.
//
// `TerminalDisplay` draws the console model whenever the program is about
// to wait (for a key or a pause), so the screen is always current while the
// user looks at it and never redrawn in between. `TerminalKeyboard` waits
// for bytes in poll(), feeds them to the key decoder and hands out the PC
// key codes; the end of input or a hang-up ends the program with exit
// code 1, through the normal way out.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/tty.h"

namespace tarq::terminal {

// Exit code when standard input ends or the terminal goes away.
inline constexpr int InputGoneExitCode = 1;
// Exit code of Esc at the size notice: the user chose to quit.
inline constexpr int QuitFromNoticeExitCode = 0;

class TerminalDisplay {
 public:
  TerminalDisplay(const Console& console, TerminalSession& session, bool utf8,
                  Colours colours = Colours::Terminal);

  // Brings the terminal up to date: the screen, or the size notice while
  // the terminal is too small. Pending bells go out too.
  void Flush();
  // Measures the terminal again; a resize redraws everything.
  void Resized();
  void Redraw() { renderer_.Invalidate(); }
  // While the graphics screen is shown the text screen is not drawn (only
  // bells go out), and a resize asks the graphics to draw itself again.
  void ShowGraphics(std::function<void()> redrawGraphics) { graphics_ = std::move(redrawGraphics); }
  void ShowText() {
    graphics_ = nullptr;
    renderer_.Invalidate();
  }
  // The text screen needs 80 columns and 24 rows (one row of the 25 left
  // out, see ScreenRenderer).
  bool TooSmall() const { return cols_ < ScreenCols || rows_ < ScreenRows - 1; }
  // Whether a key typed now goes to a screen the user can see: the plot
  // is drawn at any size, the text screen needs its 80x24.
  bool TakesKeys() const { return graphics_ != nullptr || !TooSmall(); }
  void Bell() { bells_ += '\a'; }
  // The last screen, then attributes reset and the cursor below it. Never
  // throws.
  void Leave();

 private:
  const Console& console_;
  TerminalSession& session_;
  ScreenRenderer renderer_;
  int cols_ = ScreenCols, rows_ = ScreenRows;
  bool noticeShown_ = false;
  std::string bells_;
  std::function<void()> graphics_;
};

class TerminalKeyboard : public Keyboard {
 public:
  TerminalKeyboard(TerminalSession& session, TerminalDisplay& display, bool utf8)
      : session_(session), display_(display), decoder_(utf8) {}
  bool KeyPressed() override;
  int ReadKey() override;
  // Bytes read by someone else (keys typed while the terminal was asked
  // something), decoded as if they had just arrived.
  void Feed(std::string_view bytes) {
    for (char c : bytes) decoder_.Add(static_cast<std::uint8_t>(c));
  }
  // Where the terminal's mouse reports go (they are never keys).
  void OnMouse(std::function<void(const MouseEvent&)> handler) { onMouse_ = std::move(handler); }

 private:
  // One round of waiting: at most `timeoutMs` (-1: until something happens).
  void Pump(int timeoutMs);
  int TakeKey();
  void DropKeysBehindTheNotice();

  using Clock = std::chrono::steady_clock;
  TerminalSession& session_;
  TerminalDisplay& display_;
  KeyDecoder decoder_;
  std::function<void(const MouseEvent&)> onMouse_;
  Clock::time_point lastByte_{};
};

// The millisecond pause; the screen is brought up to date first.
class TerminalClock : public tarq::Clock {
 public:
  explicit TerminalClock(TerminalDisplay& display) : display_(display) {}
  void Delay(int milliseconds) override;

 private:
  TerminalDisplay& display_;
};

}  // namespace tarq::terminal
