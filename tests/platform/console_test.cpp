/*
 * Drives a fresh Console in each test through writes, cursor moves and scripted keys, then reads
 * the result back as rows, cells and cursor positions. Coordinates count from 1; GotoXY and WhereX
 * work within the current window, while CursorCol, CursorRow and At use the whole screen.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include "platform/line_input.h"
#include "support/harness.h"

namespace tarq::test {
namespace {

TEST(Console, WrapsAndScrollsInsideWindow) {
  Console c;
  c.GotoXY(79, 25);
  // "ab" fills columns 79 and 80 of the last row; "c" then wraps, which scrolls "ab" up to row 24
  // and leaves the cursor in column 2.
  c.Write("abc");
  EXPECT_EQ(Row(c, 24).substr(78), "ab");
  EXPECT_EQ(Row(c, 25), "c");
  EXPECT_EQ(c.WhereX(), 2);
  EXPECT_EQ(c.WhereY(), 25);
}

TEST(Console, BellIsCountedNotPrinted) {
  Console c;
  c.Write("a\ab");
  EXPECT_EQ(Row(c, 1), "ab");
  EXPECT_EQ(c.BellCount(), 1);
}

TEST(Console, WindowMovesOriginAndBottomBelowScreenDoesNotScroll) {
  Console c;
  c.GotoXY(1, 1);
  c.Write("top");
  // The window's last row, 26, lies below the screen, so the wrap after writing at (80, 25) does
  // not scroll and "top" stays in row 1.
  c.SetWindow({1, 1, 80, 26});
  c.GotoXY(80, 25);
  c.Write("X");
  EXPECT_EQ(Row(c, 1), "top");
  EXPECT_EQ(c.At(80, 25).Ch, 'X');
  c.SetWindow({11, 6, 30, 10});
  c.GotoXY(2, 3);
  // The window starts at column 11, row 6, so (2, 3) inside it is 11 + 2 - 1 = 12 and 6 + 3 - 1 =
  // 8 on the screen.
  EXPECT_EQ(c.CursorCol(), 12);
  EXPECT_EQ(c.CursorRow(), 8);
}

TEST(Console, AttributesBrightDimNormal) {
  Console c;
  c.HighVideo();
  EXPECT_EQ(c.TextAttr(), 0x0F);
  c.LowVideo();
  EXPECT_EQ(c.TextAttr(), 0x07);
  c.SetTextAttr(0x1E);
  // Only the bright bit 0x08 is cleared, so 0x1E becomes 0x16 with its background kept.
  c.LowVideo();
  EXPECT_EQ(c.TextAttr(), 0x16);
  c.NormVideo();
  EXPECT_EQ(c.TextAttr(), 0x07);
}

TEST(Console, CellWritesDoNotMoveCursor) {
  Console c;
  c.GotoXY(78, 3);
  // Five cells from column 78 cover 78 to 80 of row 3 and run on into columns 1 and 2 of row 4.
  c.WriteCellsAtCursor(0xCD, 0x02, 5);
  EXPECT_EQ(c.CursorCol(), 78);
  EXPECT_EQ(c.At(80, 3).Ch, 0xCD);
  EXPECT_EQ(c.At(2, 4).Attr, 0x02);
  EXPECT_EQ(c.ReadCellAtCursor(), (Cell{0xCD, 0x02}));
}

TEST(LineInput, EchoBackspaceAndLimit) {
  Console c;
  // With a limit of 8 the '9' is not taken, Key(8) removes the '8', and 'x' fills the freed place.
  // Ext(75) and Key(1) leave nothing in the line.
  ScriptedKeyboard kb(c, Keys().Text("123456789").Key(8).Ext(75).Key(1).Key('x').Enter().Codes);
  std::string line = ReadLine(c, kb, 8);
  EXPECT_EQ(line, "1234567x");
  EXPECT_EQ(Row(c, 1), "1234567x");
  EXPECT_EQ(c.BellCount(), 1);
  EXPECT_EQ(c.WhereY(), 2);
  EXPECT_EQ(c.WhereX(), 1);
}

TEST(ScriptedKeyboard, ReadingPastTheEndThrowsWithScreen) {
  Console c;
  c.Write("hello");
  ScriptedKeyboard kb(c, {65});
  EXPECT_EQ(kb.ReadKey(), 65);
  try {
    kb.ReadKey();
    FAIL() << "no throw";
  } catch (const ScriptExhausted& e) {
    EXPECT_NE(e.Screen.find("hello"), std::string::npos);
  }
}

}  // namespace
}  // namespace tarq::test
