#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/renderer.h"

namespace tarq::terminal {
namespace {

// A small VT terminal that understands what the renderer may send: cursor
// position, erase display, SGR, cursor style and visibility, BEL, UTF-8
// glyphs. Any other control byte, or a glyph past the last column, is
// recorded as a fault.
struct MiniTerminal {
  // Starts as a blank in plain colours. Sgr keeps the raw parameter text, so two spellings of the
  // same colour count as different.
  struct Slot {
    std::string Glyph = " ";
    std::string Sgr = "0";
  };
  // Indexed from zero by row and then column, while row and col below count from 1 as the
  // terminal's own sequences do.
  std::array<std::array<Slot, ScreenCols>, ScreenRows> grid{};
  int row = 1, col = 1;
  std::string sgr = "0";
  bool cursorVisible = true;
  int cursorStyle = 0;
  int glyphsWritten = 0;
  int clears = 0;
  int bells = 0;
  // Faults pile up as text instead of stopping the run, so comparing with "" prints the whole list
  // when a test fails.
  std::string faults;

  // Parsing starts afresh on each call, so a sequence or glyph must not be split between two
  // calls. The grid, cursor and colours carry over.
  void Feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        i = Escape(bytes, i);
      } else if (b == 7) {
        ++bells;
        ++i;
      } else if (b < 0x20 || b == 0x7f) {
        faults += "control byte " + std::to_string(b) + "; ";
        ++i;
      } else {
        // The lead byte alone gives the length: 0xE2 starts a three-byte glyph, 0xC3 a two-byte
        // one.
        std::size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        std::string glyph = bytes.substr(i, len);
        // C2 80 to C2 9F encode U+0080 to U+009F, which are control characters although they are
        // well-formed UTF-8.
        if (len == 2 && static_cast<unsigned char>(glyph[0]) == 0xC2 &&
            static_cast<unsigned char>(glyph[1]) < 0xA0)
          faults += "C1 control; ";
        Put(glyph);
        i += len;
      }
    }
  }

  void Put(const std::string& glyph) {
    // Writing column 80 leaves col at 81, which is no fault yet; only another glyph there is. The
    // model never wraps, so the renderer has to position the cursor for each row itself.
    if (col > ScreenCols || row > ScreenRows) {
      faults += "glyph outside the screen; ";
      return;
    }
    grid[row - 1][col - 1] = Slot{glyph, sgr};
    ++col;
    ++glyphsWritten;
  }

  // Returns the index after the sequence. If no '[' follows, only the ESC is skipped and the next
  // byte is read as ordinary input.
  std::size_t Escape(const std::string& s, std::size_t i) {
    if (i + 1 >= s.size() || s[i + 1] != '[') {
      faults += "bare escape; ";
      return i + 1;
    }
    std::size_t j = i + 2;
    while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7e)) ++j;
    // For "\x1b[0;34m" the parameters are "0;34" and the final byte is 'm'.
    std::string params = s.substr(i + 2, j - i - 2);
    // An unfinished sequence gets '?', which lies below the range of final bytes, so it cannot
    // pass for a real one and ends up as a fault.
    char final = j < s.size() ? s[j] : '?';
    switch (final) {
      case 'H': {
        // "3;10" is row 3, column 10. Without a semicolon the column is 1, and an empty parameter
        // means the top left corner, since atoi would give 0.
        row = std::atoi(params.c_str());
        std::size_t semi = params.find(';');
        col = semi == std::string::npos ? 1 : std::atoi(params.c_str() + semi + 1);
        if (params.empty()) row = col = 1;
        break;
      }
      case 'J':
        // Cleared cells take the colours in force, so a clear sent while a colour is set shows up
        // in the Sgr checks. The cursor does not move.
        for (auto& r : grid) r.fill(Slot{" ", sgr});
        ++clears;
        break;
      case 'm':
        // The new parameters replace the old ones instead of adding to them. This works because
        // the sequences from SgrForAttr begin with 0, the reset.
        sgr = params;
        break;
      case 'q':
        cursorStyle = std::atoi(params.c_str());
        break;
      case 'h':
        if (params == "?25") cursorVisible = true;
        break;
      case 'l':
        if (params == "?25") cursorVisible = false;
        break;
      default:
        faults += "unknown sequence " + params + final + "; ";
    }
    return j + 1;
  }

  // Takes the column first, like GotoXY, and the grid is indexed the other way round.
  std::string Glyph(int c, int r) const { return grid[r - 1][c - 1].Glyph; }
  std::string Sgr(int c, int r) const { return grid[r - 1][c - 1].Sgr; }
};

// The parameters of SgrForAttr's sequence, as the mini terminal keeps them.
std::string SgrParams(std::uint8_t attr) {
  std::string s = SgrForAttr(attr);
  // Cuts the two bytes of "\x1b[" in front and the 'm' at the end, three in all: "\x1b[0;34m"
  // becomes "0;34".
  return s.substr(2, s.size() - 3);
}

std::string Utf8(char32_t cp) {
  std::string s;
  AppendUtf8(s, cp);
  return s;
}

// Every code in every attribute: code i with attribute i in cell i.
Console AllCodes() {
  Console console;
  for (int i = 0; i < 256; ++i) {
    // With 80 columns, code 200 lands in column 41 of row 3, and the tests find it again with the
    // same sum.
    console.GotoXY(i % ScreenCols + 1, i / ScreenCols + 1);
    console.WriteCellsAtCursor(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 1);
  }
  return console;
}

TEST(Cp437, GlyphSpotChecks) {
  struct {
    std::uint8_t code;
    const char* glyph;
    char ascii;
  } const cases[] = {
      {0x00, " ", ' '}, {0x01, "☺", 'o'}, {0x07, "•", '*'}, {0x0A, "◙", 'O'}, {0x0D, "♪", '!'},
      {0x1B, "←", '<'}, {0x41, "A", 'A'}, {0x7F, "⌂", '^'}, {0x80, "Ç", 'C'}, {0x82, "é", 'e'},
      {0xB0, "░", '#'}, {0xB3, "│", '|'}, {0xC4, "─", '-'}, {0xC9, "╔", '+'}, {0xCD, "═", '='},
      {0xDB, "█", '#'}, {0xE3, "π", 'p'}, {0xE6, "µ", 'u'}, {0xF8, "°", 'o'}, {0xFE, "■", '#'},
      {0xFF, " ", ' '},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8(Cp437ToUnicode(c.code)), c.glyph) << int(c.code);
    EXPECT_EQ(Cp437ToAscii(c.code), c.ascii) << int(c.code);
  }
}

TEST(Cp437, TypedCharactersMapBackToTheirCodes) {
  // Starts at 32 because the glyphs of the lower codes are drawn but not typed.
  for (int i = 32; i < 255; ++i) {
    if (i == 127) continue;  // ⌂ is typed as nothing; DEL is Backspace
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(i))), i) << i;
  }
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
  EXPECT_EQ(UnicodeToCp437(U'\n'), -1);
}

// The low three bits are the foreground, bit 3 is brightness and the next three bits are the
// background. 0x1E is bright 6 on 1, giving 1;93 and 44. PC and ANSI numbers have the red and blue
// bits swapped, so PC 1 becomes ANSI 4 and PC 4 becomes ANSI 1.
TEST(Renderer, AttributesMapToTerminalColours) {
  struct {
    std::uint8_t attr;
    const char* sgr;
  } const cases[] = {
      {0x07, "\x1b[0m"},                             // normal: the terminal's own colours
      {0x0F, "\x1b[0;1m"},                           // bright: bold
      {0x01, "\x1b[0;34m"},                          // PC blue is ANSI 4
      {0x04, "\x1b[0;31m"},                          // PC red is ANSI 1
      {0x06, "\x1b[0;33m"},                          // brown/yellow stays 3
      {0x0C, "\x1b[0;1;91m"},                        // light red
      {0x08, "\x1b[0;1;90m"},                        // dark grey
      {0x1E, "\x1b[0;1;93;44m"},                     // yellow on blue
      {0x17, "\x1b[0;37;44m"},                       // grey on blue: the foreground is explicit
      {0x70, "\x1b[0;7m"},                           // black on grey: reverse video
      {0x47, "\x1b[0;37;41m"},   {0x87, "\x1b[0m"},  // the blink bit is not shown
  };
  // The casts to int make a failure print a number; a std::uint8_t would be streamed as a
  // character.
  for (const auto& c : cases) EXPECT_EQ(SgrForAttr(c.attr), c.sgr) << int(c.attr);
}

// In the PC's colours every attribute is its VGA foreground and background,
// bright also bold; the terminal's theme plays no part.
TEST(Renderer, PcColoursAreTheVgaPalette) {
  struct {
    std::uint8_t attr;
    const char* sgr;
  } const cases[] = {
      {0x07, "\x1b[0;38;2;170;170;170;48;2;0;0;0m"},     // light grey on black
      {0x0F, "\x1b[0;1;38;2;255;255;255;48;2;0;0;0m"},   // bright white on black
      {0x70, "\x1b[0;38;2;0;0;0;48;2;170;170;170m"},     // black on grey
      {0x1E, "\x1b[0;1;38;2;255;255;85;48;2;0;0;170m"},  // yellow on blue
      {0x06, "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},        // brown
      {0x08, "\x1b[0;1;38;2;85;85;85;48;2;0;0;0m"},      // dark grey
      {0x87, "\x1b[0;38;2;170;170;170;48;2;0;0;0m"},     // the blink bit is not shown
  };
  for (const auto& c : cases) EXPECT_EQ(SgrForAttr(c.attr, Colours::Pc), c.sgr) << int(c.attr);
  // The first frame clears the terminal in black.
  Console console;
  ScreenRenderer renderer(true, Colours::Pc);
  EXPECT_EQ(renderer.Render(console).rfind(
                "\x1b[0;38;2;170;170;170;48;2;0;0;0m\x1b[?25l\x1b[H\x1b[2J", 0),
            0u);
  // NO_COLOR, set to anything but "", keeps the terminal's colours.
  const std::pair<std::optional<std::string>, Colours> environments[] = {
      {std::nullopt, Colours::Pc},
      {"", Colours::Pc},
      {"1", Colours::Terminal},
      {"yes", Colours::Terminal}};
  for (const auto& [value, colours] : environments) {
    MapEnvironment env;
    if (value) env.Set("NO_COLOR", *value);
    EXPECT_EQ(ColoursFor(env), colours) << value.value_or("unset");
  }
}

TEST(Renderer, EveryCodeInEveryAttributeDrawsItsGlyphAndNoControlByte) {
  Console console = AllCodes();
  for (bool utf8 : {true, false}) {
    // A new renderer and a new terminal for each mode, so both draw the complete screen and
    // nothing remains from the first pass.
    ScreenRenderer renderer(utf8);
    MiniTerminal term;
    term.Feed(renderer.Render(console));
    EXPECT_EQ(term.faults, "") << "utf8=" << utf8;
    for (int i = 0; i < 256; ++i) {
      int c = i % ScreenCols + 1, r = i / ScreenCols + 1;
      auto code = static_cast<std::uint8_t>(i);
      std::string want = utf8 ? Utf8(Cp437ToUnicode(code)) : std::string(1, Cp437ToAscii(code));
      EXPECT_EQ(term.Glyph(c, r), want) << "code " << i << " utf8=" << utf8;
      EXPECT_EQ(term.Sgr(c, r), SgrParams(code)) << "code " << i;
      if (!utf8) {
        ASSERT_EQ(want.size(), 1u);
        // In ASCII mode each code has to become one printable byte, including codes below 32 and
        // above 127.
        EXPECT_TRUE(want[0] >= 32 && want[0] < 127) << "code " << i;
      }
    }
  }
}

TEST(Renderer, TextWrittenByTheConsoleAppearsAtItsPlace) {
  Console console;
  console.GotoXY(10, 3);
  console.HighVideo();
  console.Write("MENU");
  console.LowVideo();
  console.GotoXY(80, 25);
  // The last cell of the screen. Drawing it leaves the model's column at 81, so the column 80
  // expected below holds only if the renderer places the cursor again after the cells.
  console.WriteCellsAtCursor(0xC9, 0x1F, 1);
  ScreenRenderer renderer(true);
  MiniTerminal term;
  term.Feed(renderer.Render(console));
  EXPECT_EQ(term.faults, "");
  EXPECT_EQ(term.clears, 1);
  // Checks both ends of the word and the blanks just outside it: M in column 10, U in column 13.
  EXPECT_EQ(term.Glyph(9, 3) + term.Glyph(10, 3) + term.Glyph(13, 3) + term.Glyph(14, 3), " MU ");
  EXPECT_EQ(term.Sgr(10, 3), "0;1");
  EXPECT_EQ(term.Glyph(80, 25), "╔");
  EXPECT_EQ(term.Sgr(80, 25), "0;1;97;44");
  // The cursor sits where the console's is, visible, with the PC's
  // underline shape.
  EXPECT_EQ(term.col, 80);
  EXPECT_EQ(term.row, 25);
  EXPECT_TRUE(term.cursorVisible);
  EXPECT_EQ(term.cursorStyle, 3);
}

TEST(Renderer, OnlyChangedCellsAreRedrawn) {
  Console console;
  console.Write("Hello, world");
  ScreenRenderer renderer(true);
  MiniTerminal term;
  term.Feed(renderer.Render(console));
  EXPECT_EQ(renderer.Render(console), "");  // nothing changed: nothing sent

  console.GotoXY(1, 1);
  console.Write("J");
  // Column 13 is where the cursor stood after the 12 characters of the greeting, so the one
  // changed letter is the only difference between the frames.
  console.GotoXY(13, 1);
  int before = term.glyphsWritten;
  term.Feed(renderer.Render(console));
  EXPECT_EQ(term.glyphsWritten - before, 1);
  EXPECT_EQ(term.Glyph(1, 1) + term.Glyph(2, 1), "Je");
  EXPECT_EQ(term.clears, 1);
  EXPECT_EQ(term.faults, "");

  // A cursor move alone sends only the cursor.
  console.GotoXY(5, 7);
  before = term.glyphsWritten;
  term.Feed(renderer.Render(console));
  EXPECT_EQ(term.glyphsWritten, before);
  EXPECT_EQ(term.col, 5);
  EXPECT_EQ(term.row, 7);

  // After Invalidate everything is drawn again on a cleared terminal.
  renderer.Invalidate();
  // Stands for a terminal whose contents are unknown. It matches the console only if Render sends
  // the unchanged cells as well.
  MiniTerminal fresh;
  fresh.Feed(renderer.Render(console));
  EXPECT_EQ(fresh.clears, 1);
  EXPECT_EQ(fresh.Glyph(1, 1) + fresh.Glyph(2, 1), "Je");
}

TEST(Renderer, CursorShapeAndHiding) {
  Console console;
  ScreenRenderer renderer(true);
  MiniTerminal term;
  // The first two values are the cursor's top and bottom scan lines, and the third hides it.
  console.SetCursorShape({0, 7, false});
  term.Feed(renderer.Render(console));
  EXPECT_TRUE(term.cursorVisible);
  EXPECT_EQ(term.cursorStyle, 1);  // a full-height cursor is a block
  console.SetCursorShape({6, 7, true});
  term.Feed(renderer.Render(console));
  EXPECT_FALSE(term.cursorVisible);
  // A cursor below the screen (a window moved past row 25) is not shown.
  console.SetCursorShape({6, 7, false});
  // The window has to reach row 26 before GotoXY can go there.
  console.SetWindow({1, 1, 80, 26});
  console.GotoXY(1, 26);
  term.Feed(renderer.Render(console));
  EXPECT_FALSE(term.cursorVisible);
}

TEST(Renderer, LeavesTheCursorBelowTheLastUsedRow) {
  Console console;
  ScreenRenderer renderer(true);
  renderer.Render(console);
  // Zero means that nothing visible was drawn, and FormatLeaveSequence treats row 0 specially
  // below.
  EXPECT_EQ(renderer.LastUsedRow(), 0);
  console.GotoXY(4, 6);
  console.Write("Normal termination");
  console.GotoXY(1, 9);
  console.WriteCellsAtCursor(' ', 0x07, 80);  // blank in normal colours: unused
  console.GotoXY(1, 8);
  console.WriteCellsAtCursor(' ', 0x07, 80);
  renderer.Render(console);
  // Still 6 with the cursor on row 8, so the cells decide and not the cursor.
  EXPECT_EQ(renderer.LastUsedRow(), 6);
  console.GotoXY(1, 10);
  console.WriteCellsAtCursor(' ', 0x70, 1);  // a blank on grey shows
  renderer.Render(console);
  EXPECT_EQ(renderer.LastUsedRow(), 10);

  // The longest sequence below takes 50 bytes. FormatLeaveSequence returns the length, so the
  // strings are built from pointer and count and need no terminating zero.
  char buf[64];
  // Mouse reporting goes off on every way out; the title comes back
  // while the plot has it saved.
  const std::string reset = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?1003l\x1b[?1006l";
  EXPECT_EQ(std::string(buf, FormatLeaveSequence(buf, 6)), reset + "\x1b[6;1H\r\n");
  EXPECT_EQ(std::string(buf, FormatLeaveSequence(buf, 25)), reset + "\x1b[25;1H\r\n");
  // With no row used there is nothing to step below, so the cursor goes to the top and no line
  // break follows.
  EXPECT_EQ(std::string(buf, FormatLeaveSequence(buf, 0)), reset + "\x1b[1;1H");
  SetPointerReporting(true);
  EXPECT_EQ(std::string(buf, FormatLeaveSequence(buf, 99999)),
            "\x1b[23;0t" + reset + "\x1b[99999;1H\r\n");
  // The setting outlives this test's objects, so it is put back; otherwise a later leave sequence
  // would start with the title's restore.
  SetPointerReporting(false);
}

// At width 8, "2 / 5 rows" would take 10 columns, so "rows" moves down, and "rows and" fits
// exactly. A word cut at width 5 leaves "rd", which shares its line with the next word. Runs of
// blanks shrink to one, and empty text gives no lines.
TEST(Renderer, WordsWrapAtBlanksAndOnlyTooLongWordsAreCut) {
  struct {
    const char* text;
    int width;
    std::vector<std::string> lines;
  } const cases[] = {
      {"2 / 5 rows and more", 8, {"2 / 5", "rows and", "more"}},
      {"exactly ten", 11, {"exactly ten"}},
      {"  blanks   between  ", 20, {"blanks between"}},
      {"a verylongword b", 5, {"a", "veryl", "ongwo", "rd b"}},
      {"", 10, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapWords(c.text, c.width), c.lines) << c.text;
}

// The notice's lines, as the terminal shows them.
std::vector<std::string> NoticeLines(int cols, int rows) {
  std::string notice = SizeNotice(cols, rows);
  const std::string clear = "\x1b[2J";
  std::size_t at = notice.find(clear);
  EXPECT_NE(at, std::string::npos);
  std::vector<std::string> lines;
  std::string rest = notice.substr(at + clear.size());
  for (std::size_t nl; (nl = rest.find("\r\n")) != std::string::npos; rest.erase(0, nl + 2))
    lines.push_back(rest.substr(0, nl));
  // What follows the last line break is a line too. A notice ending in a break would therefore
  // count one line more, just as it would scroll a full terminal.
  lines.push_back(rest);
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  // A blank takes the place of each line break, so a sentence can be found whole wherever it was
  // wrapped.
  for (const std::string& l : lines) all += (all.empty() ? "" : " ") + l;
  return all;
}

TEST(Renderer, SizeNoticeFitsTheTerminalAndSaysHowToQuit) {
  // The first size has rows enough and lacks a single column; the others fall short both ways.
  for (auto [cols, rows] : {std::pair{79, 25}, {70, 20}, {40, 10}, {24, 12}}) {
    std::vector<std::string> lines = NoticeLines(cols, rows);
    EXPECT_LE(lines.size(), static_cast<std::size_t>(rows));
    for (const std::string& l : lines) EXPECT_LE(l.size(), static_cast<std::size_t>(cols)) << l;
    std::string all = Joined(lines);
    EXPECT_NE(all.find("TARQ needs a terminal of at least 80 columns and 24 rows."),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("This one has " + std::to_string(cols) + " columns and " +
                       std::to_string(rows) + " rows."),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("Esc or Ctrl-C quits."), std::string::npos) << all;
  }
  // Too short for all of it: the way out stays.
  std::vector<std::string> two = NoticeLines(30, 2);
  EXPECT_EQ(two.size(), 2u);
  EXPECT_EQ(two.back(), "Esc or Ctrl-C quits.");
}

// A console whose rows 1..25 hold their number, except the rows in `empty`.
Console NumberedRows(const std::vector<int>& empty, int cursorRow) {
  Console console;
  for (int row = 1; row <= ScreenRows; ++row) {
    if (std::find(empty.begin(), empty.end(), row) != empty.end()) continue;
    console.GotoXY(1, row);
    // Puts 'r' in column 1 and the first digit of the number in column 5, the two cells the tests
    // look at.
    console.Write("row " + std::to_string(row));
  }
  console.GotoXY(1, cursorRow);
  return console;
}

// An empty row is given up first, the lowest one that does not hold the cursor. With none empty it
// is the row at the end away from the cursor, and then an arrow marks the loss.
TEST(Renderer, TwentyFourRowsLeaveOutAnEmptyRowOrMarkTheOneLeftOut) {
  struct {
    const char* what;
    std::vector<int> empty;
    int cursor;
    int leftOut;
  } const cases[] = {
      {"the last row empty", {20, 25}, 3, 25},
      {"the lowest empty row", {4, 12, 13}, 25, 13},
      {"not the cursor's row", {4, 13}, 13, 4},
      {"all full, cursor low: the top row", {}, 25, 1},
      {"all full, cursor high: the bottom row", {}, 5, 25},
  };
  for (const auto& c : cases) {
    Console console = NumberedRows(c.empty, c.cursor);
    EXPECT_EQ(RowLeftOut(console, 25), 0) << c.what;
    // Stops the test on a mismatch, since the checks below work out their rows from leftOut.
    ASSERT_EQ(RowLeftOut(console, 24), c.leftOut) << c.what;
    ScreenRenderer renderer(true);
    MiniTerminal term;
    std::string bytes = renderer.Render(console, 24);
    term.Feed(bytes);
    EXPECT_EQ(term.faults, "") << c.what;
    EXPECT_EQ(bytes.find("\x1b[25;"), std::string::npos) << c.what << ": row 25 written";
    for (int row = 1; row <= 24; ++row) {
      // Rows from the gap on move up by one. With row 13 left out, terminal row 12 shows console
      // row 12, row 13 shows 14 and row 24 shows 25; a cursor on row 25 ends up on 24.
      int source = row >= c.leftOut ? row + 1 : row;
      bool empty = std::find(c.empty.begin(), c.empty.end(), source) != c.empty.end();
      EXPECT_EQ(term.Glyph(1, row), empty ? " " : "r") << c.what << " row " << row;
      if (!empty) {
        EXPECT_EQ(term.Glyph(5, row), std::to_string(source).substr(0, 1)) << c.what;
      }
    }
    // A row that held something is marked by an arrow towards it.
    bool marked = c.empty.size() == 0;
    // The arrow sits on the edge next to the lost row: terminal row 24 when row 25 is missing, row
    // 1 when the top row is.
    int markRow = c.leftOut == 25 ? 24 : c.leftOut;
    EXPECT_EQ(term.Glyph(80, markRow), marked ? (c.leftOut == 1 ? "↑" : "↓") : " ") << c.what;
    // The cursor stays on its own text.
    EXPECT_EQ(term.row, c.cursor > c.leftOut ? c.cursor - 1 : c.cursor) << c.what;
    EXPECT_TRUE(term.cursorVisible) << c.what;
  }
}

TEST(Renderer, ARowLeftOutThatMovesRedrawsAsAFreshScreenWould) {
  ScreenRenderer renderer(false);
  MiniTerminal term;
  // The row left out changes between frames, from 25 to 7 and at the end back to 25, so the same
  // terminal row has to show different console rows in turn.
  const std::pair<std::vector<int>, int> frames[] = {{{25}, 3}, {{7}, 25}, {{}, 24}, {{2, 25}, 10}};
  for (const auto& [empty, cursor] : frames) {
    Console console = NumberedRows(empty, cursor);
    term.Feed(renderer.Render(console, 24));
    // Has no earlier frame to compare with and draws everything, so a cell that the long-lived
    // renderer wrongly took for unchanged shows up as a difference.
    ScreenRenderer fresh(false);
    MiniTerminal want;
    want.Feed(fresh.Render(console, 24));
    for (int row = 1; row <= 24; ++row)
      for (int col = 1; col <= ScreenCols; ++col)
        ASSERT_EQ(term.Glyph(col, row), want.Glyph(col, row)) << col << "," << row;
    EXPECT_EQ(term.faults, "");
    // Counts rows of the terminal, not of the console: in the second frame console row 25 is in
    // use and is shown on row 24.
    EXPECT_EQ(renderer.LastUsedRow(), 24);
  }
}

}  // namespace
}  // namespace tarq::terminal
