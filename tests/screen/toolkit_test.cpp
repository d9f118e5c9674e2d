/*
 * Tests the drawing helpers by reading cells back from an in-memory console. Most cases first fill
 * the screen with a fixed pattern, run one helper and compare against a snapshot or a second
 * console filled the same way, so damage outside the intended area shows too. The helpers take the
 * row before the column, while At and GotoXY take the column first, which matters when adding
 * checks.
 */
#include "screen/toolkit.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace tarq::test {
namespace {

// A screen whose every cell differs from its neighbours, so that a lost,
// moved or recoloured cell shows.
void FillPattern(Console& c) {
  for (int r = 1; r <= ScreenRows; ++r)
    for (int col = 1; col <= ScreenCols; ++col) {
      c.GotoXY(col, r);
      // The value depends on the position alone, so two filled consoles are equal and one can
      // serve as the untouched reference. Characters run from 33 to 122, so a blank in the pattern
      // area was put there by the helper.
      c.WriteCellsAtCursor(static_cast<std::uint8_t>('!' + (r * 7 + col) % 90),
                           static_cast<std::uint8_t>((r + col) % 256), 1);
    }
}

std::vector<Cell> AllCells(const Console& c) {
  std::vector<Cell> cells;
  for (int r = 1; r <= ScreenRows; ++r)
    for (int col = 1; col <= ScreenCols; ++col) cells.push_back(c.At(col, r));
  return cells;
}

TEST(DrawBox, SmallSizes) {
  const FrameChars& f = BoxStyles[0];
  struct Case {
    int height, width;
    std::vector<std::string> rows;  // rows 3.. of the screen from column 5
  };
  // Strings of one character rather than plain char values, because + on two chars would add their
  // codes instead of joining them.
  const std::string tl(1, char(0xC9)), tr(1, char(0xBB)), bl(1, char(0xC8)), br(1, char(0xBC)),
      h(1, char(0xCD)), v(1, char(0xBA));
  // A height or width of 1 draws nothing at all. Two rows or two columns are the smallest box,
  // with borders and no inside. The blank rows at the end of some cases check that nothing is
  // drawn below it.
  const Case cases[] = {
      {1, 5, {"    "}},
      {4, 1, {" ", " "}},
      {2, 4, {tl + h + h + tr, bl + h + h + br, "    "}},
      {3, 2, {tl + tr, v + v, bl + br, "  "}},
      {3, 4, {tl + h + h + tr, v + "  " + v, bl + h + h + br}},
  };
  for (const Case& tc : cases) {
    Console c;
    DrawBox(c, 3, 5, tc.height, tc.width, 0x02, 0x02, f, true);
    for (std::size_t i = 0; i < tc.rows.size(); ++i)
      EXPECT_EQ(c.RowText(3 + static_cast<int>(i)).substr(4, tc.rows[i].size()), tc.rows[i])
          << tc.height << "x" << tc.width << " row " << i;
  }
}

TEST(DrawBox, FillsInsideAndUsesAttributes) {
  Console c;
  FillPattern(c);
  // Top row 2, left column 3, four rows and six columns: the border runs over rows 2 to 5 and
  // columns 3 to 8, leaving rows 3 to 4 and columns 4 to 7 inside. The first attribute is for the
  // border, the second for the fill.
  DrawBox(c, 2, 3, 4, 6, 0x1E, 0x02, BoxStyles[2], true);
  EXPECT_EQ(c.At(3, 2), (Cell{0xDA, 0x1E}));
  EXPECT_EQ(c.At(4, 2), (Cell{0xC4, 0x1E}));
  EXPECT_EQ(c.At(8, 5), (Cell{0xD9, 0x1E}));
  EXPECT_EQ(c.At(3, 4), (Cell{0xB3, 0x1E}));
  for (int r = 3; r <= 4; ++r)
    for (int col = 4; col <= 7; ++col) EXPECT_EQ(c.At(col, r), (Cell{' ', 0x02}));
  Console untouched;
  FillPattern(untouched);
  // These cells touch the right and bottom borders from outside, so a box one cell too large would
  // change them.
  EXPECT_EQ(c.At(9, 3), untouched.At(9, 3));
  EXPECT_EQ(c.At(3, 6), untouched.At(3, 6));

  // Without fill the inside stays as it was.
  Console d;
  FillPattern(d);
  DrawBox(d, 2, 3, 4, 6, 0x1E, 0x02, BoxStyles[2], false);
  EXPECT_EQ(d.At(5, 3), untouched.At(5, 3));
}

TEST(DrawBox, BottomRowDoesNotScrollAndRestoresWindowAndCursor) {
  Console c;
  FillPattern(c);
  Console before;
  FillPattern(before);
  c.GotoXY(40, 12);
  // Rows 20 to 25 and columns 70 to 80 put a corner in the last cell of the screen, where ordinary
  // text output would move on and scroll everything up one row.
  DrawBox(c, 20, 70, 6, 11, 0x02, 0x02, BoxStyles[0], true);
  EXPECT_EQ(c.At(80, 25).Ch, 0xBC);
  EXPECT_EQ(c.At(70, 25).Ch, 0xC8);
  EXPECT_EQ(c.At(70, 20).Ch, 0xC9);
  // The rows above the box are where they were: nothing scrolled.
  for (int r = 1; r <= 19; ++r) EXPECT_EQ(c.RowText(r), before.RowText(r)) << r;
  EXPECT_EQ(c.RowText(25).substr(0, 69), before.RowText(25).substr(0, 69));
  const Window& w = c.GetWindow();
  EXPECT_EQ(w.Left, 1);
  EXPECT_EQ(w.Top, 1);
  EXPECT_EQ(w.Right, 80);
  EXPECT_EQ(w.Bottom, 25);
  // The cursor ends at the top left, not at 40, 12 where it was before the call, so a caller has
  // to place it again after drawing.
  EXPECT_EQ(c.WhereX(), 1);
  EXPECT_EQ(c.WhereY(), 1);
}

TEST(DrawBox, RefusesBoxesBeyondTheScreen) {
  Console c;
  FillPattern(c);
  std::vector<Cell> before = AllCells(c);
  // The three boxes would end on row 26, end on column 81 and start on row 0. Each is refused
  // whole; no part that would fit is drawn.
  DrawBox(c, 24, 1, 3, 10, 0x02, 0x02, BoxStyles[0], true);
  DrawBox(c, 1, 75, 3, 7, 0x02, 0x02, BoxStyles[0], true);
  DrawBox(c, 0, 1, 3, 7, 0x02, 0x02, BoxStyles[0], true);
  EXPECT_EQ(AllCells(c), before);
}

TEST(Region, WholeScreenTakesExactly4004BytesAndRestores) {
  EXPECT_EQ(RegionBufferSize, 4004u);
  EXPECT_EQ(RegionBytes(25, 80), 4004u);
  Console c;
  FillPattern(c);
  std::vector<Cell> before = AllCells(c);
  // Four header bytes come first, then two bytes per cell, row by row: 4 + 25 * 80 * 2 = 4004. The
  // second row therefore starts at index 4 + 160.
  RegionBuffer buffer{};
  ASSERT_TRUE(SaveRegion(c, 1, 1, 25, 80, buffer));
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[1], 1);
  EXPECT_EQ(buffer[2], 25);
  EXPECT_EQ(buffer[3], 80);
  EXPECT_EQ(buffer[4], c.At(1, 1).Ch);
  EXPECT_EQ(buffer[5], c.At(1, 1).Attr);
  EXPECT_EQ(buffer[6], c.At(2, 1).Ch);
  EXPECT_EQ(buffer[4 + 2 * 80], c.At(1, 2).Ch);
  EXPECT_EQ(buffer[4002], c.At(80, 25).Ch);
  EXPECT_EQ(buffer[4003], c.At(80, 25).Attr);
  c.ClrScr();
  // No position is passed, because the place and size are read from the header in the buffer.
  RestoreRegion(c, buffer);
  EXPECT_EQ(AllCells(c), before);

  // One byte short is refused and stores nothing.
  std::vector<std::uint8_t> small(4003, 0xEE);
  EXPECT_FALSE(SaveRegion(c, 1, 1, 25, 80, small));
  EXPECT_EQ(small[0], 0xEE);
  // The size fits the buffer, but 25 rows from row 2 would end on row 26.
  EXPECT_FALSE(SaveRegion(c, 2, 1, 25, 80, buffer));
}

TEST(Region, PartRestoresOnlyItsCells) {
  Console c;
  FillPattern(c);
  Console orig;
  FillPattern(orig);
  RegionBuffer buffer{};
  ASSERT_TRUE(SaveRegion(c, 3, 10, 4, 5, buffer));
  // This box covers the whole saved part, rows 3 to 6 and columns 10 to 14, and much around it, so
  // the restore has cells to bring back and cells to leave alone.
  DrawBox(c, 1, 1, 10, 30, 0x02, 0x02, BoxStyles[0], true);
  RestoreRegion(c, buffer);
  for (int r = 3; r <= 6; ++r)
    for (int col = 10; col <= 14; ++col) EXPECT_EQ(c.At(col, r), orig.At(col, r));
  EXPECT_NE(c.At(1, 1), orig.At(1, 1));
}

TEST(WriteAt, WritesInAttributeAndRestoresIt) {
  Console c;
  c.SetTextAttr(0x1F);
  WriteAt(c, 4, 7, 0x02, "abc");
  EXPECT_EQ(c.TextAttr(), 0x1F);
  EXPECT_EQ(c.At(7, 4), (Cell{'a', 0x02}));
  EXPECT_EQ(c.At(9, 4), (Cell{'c', 0x02}));
  // Three characters from column 7 leave the cursor at 10, just after the text.
  EXPECT_EQ(c.WhereX(), 10);
  EXPECT_EQ(c.WhereY(), 4);
}

TEST(FillCells, RowsWidthsAndZeroSizes) {
  Console c;
  FillCells(c, 2, 3, 2, 4, 'x', 0x30);
  EXPECT_EQ(Row(c, 2), "  xxxx");
  EXPECT_EQ(Row(c, 3), "  xxxx");
  EXPECT_EQ(c.At(3, 3).Attr, 0x30);
  EXPECT_EQ(Row(c, 4), "");
  // A height or a width of zero is accepted and writes nothing.
  FillCells(c, 5, 1, 0, 10, 'y', 0x30);
  FillCells(c, 5, 1, 3, 0, 'y', 0x30);
  for (int r = 5; r <= 8; ++r) EXPECT_EQ(Row(c, r), "");
}

TEST(Cursor, ShapesPerModeAndHideShow) {
  struct Case {
    int mode, start, end;
  };
  for (const Case& tc : {Case{0, 6, 7}, Case{3, 6, 7}, Case{7, 12, 13}, Case{4, 1, 13}}) {
    CursorShape s = NormalCursorShape(tc.mode);
    EXPECT_EQ(s.Start, tc.start) << tc.mode;
    EXPECT_EQ(s.End, tc.end) << tc.mode;
    EXPECT_FALSE(s.Hidden);
  }
  Console c;  // the console is in mode 3
  c.SetCursorShape(CursorShape{0, 2, false});
  HideCursor(c);
  EXPECT_TRUE(c.GetCursorShape().Hidden);
  ShowCursor(c);
  EXPECT_FALSE(c.GetCursorShape().Hidden);
  EXPECT_EQ(c.GetCursorShape().Start, 6);
  EXPECT_EQ(c.GetCursorShape().End, 7);
}

}  // namespace
}  // namespace tarq::test
