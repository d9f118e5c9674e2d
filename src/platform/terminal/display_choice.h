// Which display shows the graphics screen: what the terminal answers, what
// the environment says, and the choice made from both.
//
// At start-up the terminal is asked four things at once: whether it knows
// the kitty graphics protocol (a query image it must answer "OK" to), the
// size of a character cell in pixels, the largest sixel image it takes, and
// its primary device attributes, whose parameter 4 means sixel graphics. Every terminal answers the
// device attributes, and answers in order, so their reply closes the exchange; a terminal that does
// not answer within the timeout is taken to show no images. The answers are parsed here from bytes
// alone, so every case is tested without a terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace tarq {

// The four questions, in the order the terminal answers them.
inline constexpr std::string_view DisplayQuery =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // kitty graphics
    "\x1b[16t"                                    // cell size in pixels
    "\x1b[?2;1S"                                  // sixel image size allowed
    "\x1b[c";                                     // primary device attributes
// How long to wait for the answers, in milliseconds.
inline constexpr int DisplayQueryTimeoutMs = 300;

// What an answer may say and still be believed: a cell of 1..256 pixels a
// side, a terminal of 1..10000 cells a side. Anything else is a confused
// (or hostile) terminal; the answer is ignored and the default stands.
inline constexpr int MaxCellPixels = 256;
inline constexpr int MaxTerminalCells = 10000;
// The largest sixel image limit believed, in pixels a side.
inline constexpr int MaxSixelLimit = MaxCellPixels * MaxTerminalCells;
constexpr bool SaneCellPixels(long long n) { return n >= 1 && n <= MaxCellPixels; }
constexpr bool SaneTerminalCells(long long n) { return n >= 1 && n <= MaxTerminalCells; }

// The terminal's answers, fed as they arrive.
class TerminalReplies {
 public:
  void Add(std::string_view bytes);
  // The device attributes have come: no other answer will follow.
  bool Complete() const { return attributes_; }
  // The wait is over: a sequence cut short counts as typed input.
  void Finish();

  bool Sixel() const { return sixel_; }
  bool Kitty() const { return kitty_; }
  // Cell size in pixels, 0 when the terminal did not say.
  int CellWidth() const { return cellWidth_; }
  int CellHeight() const { return cellHeight_; }
  // The largest sixel image in pixels, 0 when the terminal did not say.
  int SixelMaxWidth() const { return sixelMaxWidth_; }
  int SixelMaxHeight() const { return sixelMaxHeight_; }
  // Bytes that were no answer (keys typed meanwhile), in their order.
  const std::string& Leftover() const { return leftover_; }

 private:
  void Parse();
  // Length of the complete sequence at the start of `held_` that is an
  // answer, after acting on it; 0 when it is no answer, -1 when it is
  // still incomplete.
  int TakeAnswer();
  void OnCsi(std::string_view params, char final);
  void OnApc(std::string_view body);

  std::string held_;
  std::string leftover_;
  bool attributes_ = false;
  bool sixel_ = false;
  bool kitty_ = false;
  int cellWidth_ = 0, cellHeight_ = 0;
  int sixelMaxWidth_ = 0, sixelMaxHeight_ = 0;
};

enum class DisplayKind { Braille, Sixel, Kitty, Window };

std::string_view DisplayKindName(DisplayKind kind);

// What the environment says about the display.
struct DisplaySetting {
  std::optional<DisplayKind> Forced;  // TARQ_DISPLAY, when it names a kind
  bool Multiplexer = false;           // inside tmux or screen
  bool Desktop = false;               // DISPLAY or WAYLAND_DISPLAY set
};

DisplaySetting ReadDisplaySetting(const Environment& env);

// Whether the terminal needs asking at all.
bool NeedsTerminalQuery(const DisplaySetting& setting);

// The display to use. `windowBuiltIn` tells whether this build has the
// desktop window. A forced kind that cannot work here gives braille.
DisplayKind ChooseDisplay(const DisplaySetting& setting, const TerminalReplies& replies,
                          bool windowBuiltIn);

}  // namespace tarq
