// Draws the text-screen model on a VT/xterm terminal.
//
// The renderer remembers the cells it has drawn and turns the next state of
// the console into the bytes that bring the terminal there: only changed
// cells are written, each as its glyph in its colours, then the cursor is
// placed and shaped. The screen sits at the terminal's top-left corner.
// It produces bytes and writes nothing itself, so it is tested without a
// terminal. A terminal of 24 rows, the size most open at, shows the screen
// with one row left out: an empty one where there is one, so that nothing
// the user must read is hidden.
//
// Colours: the PC's own, explicitly, whatever the terminal's theme: each
// attribute is sent as its foreground and background in the VGA's palette
// (07h light grey on black, 0Fh bright white on black), the intensity bit
// also as bold. With NO_COLOR set (https://no-color.org) the terminal's
// own colours are used instead: attribute 07h is the terminal's default
// colours, the intensity bit is bold (with the bright palette for the other
// colours), black on grey is reverse video. The PC numbers its colours
// blue-green-red from bit 0 and ANSI red-green-blue, so bits 0 and 2 swap
// on the way.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/environment.h"

namespace tarq::terminal {

// How PC attributes become terminal colours: the PC's own palette, or the
// terminal's default colours with bold for bright.
enum class Colours { Pc, Terminal };

// The terminal's colours when NO_COLOR is set to anything but "", else the PC's.
Colours ColoursFor(const Environment& env);

// The SGR sequence that selects PC attribute `attr` from any state.
std::string SgrForAttr(std::uint8_t attr, Colours colours = Colours::Terminal);

// `text` in lines of at most `width` characters, broken at blanks; a word
// longer than a line is cut.
std::vector<std::string> WrapWords(std::string_view text, int width);

// The notice shown instead of the screen while the terminal is smaller than
// 80x24, wrapped to the terminal's width; on a very short terminal its
// last lines, which say how to quit. Plain ASCII.
std::string SizeNotice(int cols, int rows);

// The row of the 25-row screen that a terminal of `rows` rows leaves out
// (0: none, from 25 rows up). On 24 rows it is the lowest row that shows
// nothing and does not hold the cursor; when every row shows something,
// the end row farther from the cursor.
int RowLeftOut(const Console& console, int rows);

// Writes into `buf` (at least 64 bytes) the bytes that leave the terminal
// usable after the program: attributes reset, cursor visible and of the
// terminal's own shape, on the line below row `lastUsedRow` (0: home).
// Returns the length. It allocates nothing and calls nothing but
// arithmetic, so a signal handler may use it.
std::size_t FormatLeaveSequence(char* buf, int lastUsedRow);
// Whether the plot has mouse reporting on and the title saved: the leave
// sequence then also gives the title back. (Mouse reporting is switched
// off by every leave sequence.) Safe to read from a signal handler.
void SetPointerReporting(bool on);

class ScreenRenderer {
 public:
  explicit ScreenRenderer(bool utf8, Colours colours = Colours::Terminal)
      : utf8_(utf8), colours_(colours) {}

  // The bytes from what was drawn last to the state of `console` on a
  // terminal of `rows` rows; empty when nothing changed. With 24 rows one
  // row is left out (RowLeftOut) and the rows below it move up one.
  std::string Render(const Console& console, int rows = ScreenRows);
  // The terminal's contents are unknown (start, resize, size notice): the
  // next Render clears it and draws everything.
  void Invalidate() { valid_ = false; }
  // The last terminal row of what was drawn that shows anything (0: none).
  int LastUsedRow() const;

 private:
  void AppendGlyph(std::string& out, std::uint8_t ch) const;
  void MoveTo(std::string& out, int col, int row);

  bool utf8_;
  Colours colours_;
  bool valid_ = false;
  std::array<Cell, ScreenCols * ScreenRows> drawn_{};
  int sgr_ = -1;                   // attribute selected on the terminal; -1 unknown
  int termCol_ = 0, termRow_ = 0;  // terminal cursor; 0 unknown
  bool cursorShown_ = false;
  int cursorStyle_ = -1;  // last cursor style sent; -1 none
  int shownRows_ = ScreenRows;
};

}  // namespace tarq::terminal
