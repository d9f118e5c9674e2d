// Mouse reports from the terminal: decoded apart from the keys, and the
// reading they lead to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/pointer_readout.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_pointer.h"

namespace tarq::terminal {
namespace {

using Action = MouseEvent::Action;

// Keys and mouse events go into separate lists, so the order between a key and a report is not
// recorded.
struct Decoded {
  std::vector<int> Keys;
  std::vector<MouseEvent> Mice;
};

void TakeAll(KeyDecoder& d, Decoded& out) {
  while (d.HasKey()) out.Keys.push_back(d.TakeKey());
  while (d.HasMouse()) out.Mice.push_back(d.TakeMouse());
}

// Feeds each piece as one read, the input quiet only at the end, for as
// long as the decoder holds what it has.
Decoded Feed(const std::vector<std::string>& pieces) {
  KeyDecoder d;
  Decoded out;
  for (const std::string& piece : pieces)
    for (unsigned char b : piece) d.Add(b);
  d.Timeout(d.HoldMs());
  TakeAll(d, out);
  return out;
}

std::string X10(int button, int col, int row) {
  // Each value travels as one byte offset by 32: button 0, column 10, row 5 become 32, 42, 37.
  // Column 200 becomes 232, which Feed gets back intact because it reads the bytes as unsigned
  // char.
  return std::string("\x1b[M") + static_cast<char>(32 + button) + static_cast<char>(32 + col) +
         static_cast<char>(32 + row);
}

TEST(MouseReports, AreDecodedAndNeverBecomeKeys) {
  struct Case {
    const char* Name;
    std::vector<std::string> Pieces;
    std::vector<int> Keys;
    // Events read column, row, button, action. In the button code 32 marks motion and 4 marks
    // shift, so 35 is motion with button 3 (none held) and 32 is motion with button 0.
    std::vector<MouseEvent> Mice;
  } cases[] = {
      {"SGR press", {"\x1b[<0;10;5M"}, {}, {{10, 5, 0, Action::Press}}},
      {"SGR release", {"\x1b[<0;10;5m"}, {}, {{10, 5, 0, Action::Release}}},
      {"SGR motion, no button", {"\x1b[<35;120;40M"}, {}, {{120, 40, 3, Action::Motion}}},
      {"SGR drag with the left button", {"\x1b[<32;3;4M"}, {}, {{3, 4, 0, Action::Motion}}},
      {"SGR with shift held", {"\x1b[<4;2;2M"}, {}, {{2, 2, 0, Action::Press}}},
      {"SGR wheel: dropped", {"\x1b[<64;1;1M"}, {}, {}},
      {"SGR malformed: dropped", {"\x1b[<1;2M", "\x1b[<1;2;3;4M", "\x1b[<0;0;1M"}, {}, {}},
      {"X10 press", {X10(0, 10, 5)}, {}, {{10, 5, 0, Action::Press}}},
      {"X10 release", {X10(3, 10, 5)}, {}, {{10, 5, 3, Action::Release}}},
      {"X10 motion", {X10(35, 200, 60)}, {}, {{200, 60, 3, Action::Motion}}},
      {"split across reads",
       {"\x1b[<3", "5;7", ";8M", "\x1b[M", "#", "+", "("},
       {},
       {{7, 8, 3, Action::Motion}, {11, 8, 3, Action::Release}}},
      {"keys around reports stay keys",
       {"a\x1b[<35;1;1Mb", X10(35, 2, 2), "\x1b[A"},
       {'a', 'b', 0, 72},
       {{1, 1, 3, Action::Motion}, {2, 2, 3, Action::Motion}}},
      {"an X10 report cut short: nothing", {"\x1b[M#"}, {}, {}},
  };
  for (const Case& c : cases) {
    Decoded d = Feed(c.Pieces);
    // Keys are compared even where none are expected, so a report byte leaking through as a typed
    // character fails the case.
    EXPECT_EQ(d.Keys, c.Keys) << c.Name;
    EXPECT_EQ(d.Mice, c.Mice) << c.Name;
  }
}

// A slow link splits a report where the terminal never splits a key: a
// begun report waits up to a second for its end and is one report, while
// a lone Esc still counts after the usual delay. Each piece is followed by
// the quiet time given with it.
TEST(MouseReports, ASplitReportWaitsLongerThanALoneEsc) {
  struct Piece {
    std::string Bytes;
    int QuietMs;
  };
  struct Case {
    const char* Name;
    std::vector<Piece> Pieces;
    std::vector<int> Keys;
    std::vector<MouseEvent> Mice;
  } cases[] = {
      {"SGR split for 200 ms",
       {{"\x1b[<35;40;1", 200}, {"2M", 0}},
       {},
       {{40, 12, 3, Action::Motion}}},
      {"SGR split after the <", {{"\x1b[<", 999}, {"0;1;1M", 0}}, {}, {{1, 1, 0, Action::Press}}},
      {"X10 split for 500 ms", {{"\x1b[M", 500}, {"#+(", 0}}, {}, {{11, 8, 3, Action::Release}}},
      {"a report unfinished for a second: dropped, nothing typed",
       {{"\x1b[<35;40;1", 1000}, {"2M", 0}},
       {'2', 'M'},
       {}},
      {"an X10 report unfinished for a second: dropped", {{"\x1b[M#", 1000}, {"a", 0}}, {'a'}, {}},
      {"a lone Esc after the usual delay",
       {{"\x1b", KeyDecoder::EscDelayMs}, {"a", 0}},
       {27, 'a'},
       {}},
      {"Esc [ is not yet a report", {{"\x1b[", KeyDecoder::EscDelayMs}}, {27, '['}, {}},
      {"a byte that cannot belong ends the report at once", {{"\x1b[<35;4\x01", 0}}, {1}, {}},
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    Decoded out;
    for (const Piece& piece : c.Pieces) {
      for (unsigned char b : piece.Bytes) d.Add(b);
      // The front end asks again and again while the input stays quiet.
      for (int ms = 0; ms <= piece.QuietMs; ms += 10) d.Timeout(std::min(ms, piece.QuietMs));
      TakeAll(d, out);
    }
    EXPECT_EQ(out.Keys, c.Keys) << c.Name;
    EXPECT_EQ(out.Mice, c.Mice) << c.Name;
    EXPECT_FALSE(d.Pending()) << c.Name;
  }
}

// A readout that names the point it is asked about.
class EchoReadout : public PointerReadout {
 public:
  std::string Describe(double x, double y, double) const override {
    return std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
  }
};

// One PointerReading carries its state through the whole test, so the order of the calls matters:
// the first click pins, and the second lets go and answers for its own point.
TEST(PointerReading, AClickPinsTheReadingUntilTheNextClick) {
  EchoReadout readout;
  PointerReading reading;
  EXPECT_EQ(reading.Pointer(1, 1, 1, false), std::nullopt) << "no readout, nothing to say";
  reading.SetReadout(&readout);
  EXPECT_EQ(reading.Pointer(1, 2, 1, false), "1,2");
  EXPECT_EQ(reading.Pointer(1, 2, 1, false), std::nullopt) << "the same text is not sent again";
  EXPECT_EQ(reading.Pointer(3, 4, 1, true), "3,4 [pinned]");
  EXPECT_EQ(reading.Pointer(5, 6, 1, false), std::nullopt) << "pinned: motion changes nothing";
  EXPECT_EQ(reading.Pointer(7, 8, 1, true), "7,8");
  EXPECT_EQ(reading.Pointer(9, 9, 1, false), "9,9");
}

// Cells of 10x20 screen pixels, the picture from cell (1, 1), a spare row 25.
class GridCells : public CellMapping {
 public:
  // Column 3, row 2 gives the cell's centre, x = 25 and y = 30, which the echo readout turns into
  // "25,30".
  bool ScreenPoint(int col, int row, double& x, double& y, double& radius) const override {
    x = (col - 0.5) * 10;
    y = (row - 0.5) * 20;
    radius = 12;
    return row <= 24;
  }
  int SpareRow() const override { return 25; }
};

TEST(TerminalPointer, PutsTheReadingInTheTitleAndTheSpareRowAndRestoresBoth) {
  std::string out;
  // The sink holds `out` by reference, so `out` is declared first and outlives the pointer.
  TerminalPointer pointer([&out](std::string_view bytes) { out += bytes; });
  GridCells cells;
  EchoReadout readout;
  pointer.Start(cells);
  EXPECT_EQ(out, PointerOn);
  pointer.SetReadout(&readout);
  out.clear();
  pointer.Mouse({3, 2, 3, Action::Motion});
  // The title ends with BEL; ESC 7 and ESC 8 save and restore the cursor around the text on row
  // 25. The literal is split after \x1b because a following digit would be read as part of the hex
  // escape.
  EXPECT_EQ(out,
            "\x1b]2;25,30\a\x1b"
            "7\x1b[25;1H\x1b[0m\x1b[2K25,30\x1b"
            "8");
  out.clear();
  pointer.Mouse({3, 25, 3, Action::Motion});  // on the spare row: no screen point
  EXPECT_EQ(out, "");
  pointer.Stop();
  EXPECT_EQ(out, PointerOff);
  out.clear();
  pointer.Mouse({4, 4, 3, Action::Motion});
  EXPECT_EQ(out, "") << "after the plot closed";
}

TEST(TerminalPointer, TitleTextCannotCarryControlCharacters) {
  // BEL, ESC and the C1 byte could end the title early or open a new sequence. They are removed,
  // and the printable "]2;" stays as plain text.
  EXPECT_EQ(TitleSequence("k = 1\a\x1b]2;evil\x9c"), "\x1b]2;k = 1]2;evil\a");
}

}  // namespace
}  // namespace tarq::terminal
