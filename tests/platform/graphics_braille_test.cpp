/*
 * Renders framebuffers into braille or ASCII cells and checks the result cell by cell.
 * RenderBraille fits the picture into a terminal of the given size and returns its lines together
 * with the offset that centres them; the display then turns that offset into cursor positions and
 * sends the lines through a callback. The tests decode the lines back to code points, because a
 * braille character takes three bytes and a string's length would not give its width.
 */
#include <gtest/gtest.h>

#include "platform/terminal/braille.h"
#include "platform/terminal/braille_display.h"

namespace tarq::test {
namespace {

Framebuffer Blank(int w = 640, int h = 480, double aspect = 1.0) {
  Framebuffer fb;
  fb.Resize(w, h);
  fb.PixelAspect = aspect;
  return fb;
}

// Code points of a UTF-8 line of braille and blanks.
std::vector<unsigned> CodePoints(const std::string& line) {
  std::vector<unsigned> out;
  for (std::size_t i = 0; i < line.size();) {
    unsigned char c = line[i];
    if (c < 0x80) {
      out.push_back(c);
      ++i;
    } else {
      // Takes three-byte sequences only, which covers braille. E2 A0 81 gives 2000 + 800 + 1 =
      // 2801 hex.
      out.push_back(((c & 0x0F) << 12) | ((line[i + 1] & 0x3F) << 6) | (line[i + 2] & 0x3F));
      i += 3;
    }
  }
  return out;
}

TEST(GraphicsBraille, FitsTheWholePictureKeepingItsProportions) {
  // A cell is 2 dots wide and 4 high. 80x25 cells are 160x100 dots; the 133 dots of width need 67
  // cells, and (80 - 67) / 2 leaves 6 at the left. In 40x100 cells the 80 dots of width allow 60
  // of height, so 15 rows with 42 above them.
  struct Case {
    int w, h;
    double aspect;
    int cols, rows;
    int cellCols, cellRows, left, top;
  } cases[] = {
      // 4:3 into 80x25: 100 dots high, 133 wide.
      {640, 480, 1.0, 80, 25, 67, 25, 6, 0},
      {640, 200, 0.4167, 80, 25, 67, 25, 6, 0},  // the CGA's tall pixels give the same shape
      {640, 480, 1.0, 200, 60, 160, 60, 20, 0},
      {640, 480, 1.0, 40, 100, 40, 15, 0, 42},  // a tall terminal: width decides
  };
  for (const Case& c : cases) {
    TextPicture p = RenderBraille(Blank(c.w, c.h, c.aspect), c.cols, c.rows, true);
    ASSERT_EQ(static_cast<int>(p.Lines.size()), c.cellRows) << c.cols << "x" << c.rows;
    EXPECT_EQ(static_cast<int>(CodePoints(p.Lines[0]).size()), c.cellCols);
    EXPECT_EQ(p.Left, c.left);
    EXPECT_EQ(p.Top, c.top);
  }
}

TEST(GraphicsBraille, OnePixelLinesStayVisible) {
  Framebuffer fb = Blank();
  for (int y = 0; y < 480; ++y) fb.Set(321, y, 15);  // a one-pixel vertical line
  for (int x = 0; x < 640; ++x) fb.Set(x, 479, 15);  // and the bottom row
  // 640 pixels go into 133 dots, almost five to a dot. Taking one pixel for each dot could miss
  // the line, so any set pixel must set its dot.
  TextPicture p = RenderBraille(fb, 80, 25, true);
  for (std::size_t r = 0; r < p.Lines.size(); ++r) {
    auto cps = CodePoints(p.Lines[r]);
    int marked = 0;
    for (unsigned cp : cps) marked += cp != ' ';
    if (r + 1 < p.Lines.size()) {
      EXPECT_EQ(marked, 1) << "row " << r;
    } else {
      EXPECT_EQ(marked, static_cast<int>(cps.size())) << "the bottom row is set in every cell";
      for (unsigned cp : cps)
        EXPECT_TRUE(cp & 0x40 || cp & 0x80) << std::hex << cp;  // the cell's lowest dots
    }
  }
}

TEST(GraphicsBraille, DotBitsAndAsciiCells) {
  Framebuffer fb = Blank(4, 8);  // one braille cell per 2x4 pixels at 2x2 cells
  fb.Set(0, 0, 1);               // dot 1
  fb.Set(3, 7, 1);               // dot 8 of the second cell
  TextPicture p = RenderBraille(fb, 2, 2, true);
  ASSERT_EQ(p.Lines.size(), 2u);
  // The upper left dot is bit 0, giving 2801, and the lower right one bit 7, giving 2880. A cell
  // without dots is a plain blank, not the empty braille character 2800.
  EXPECT_EQ(CodePoints(p.Lines[0]), (std::vector<unsigned>{0x2801, ' '}));
  EXPECT_EQ(CodePoints(p.Lines[1]), (std::vector<unsigned>{' ', 0x2880}));

  Framebuffer small = Blank(2, 4);
  small.Set(0, 0, 1);
  small.Set(1, 0, 1);
  small.Set(1, 3, 1);
  TextPicture a = RenderBraille(small, 2, 2, false);
  ASSERT_EQ(a.Lines.size(), 2u);
  // Without braille a cell has an upper and a lower half, here one pixel each. The top row's
  // pixels give apostrophes, and the pixel at 1,3 is the lower half of the second row, a full
  // stop.
  EXPECT_EQ(a.Lines[0], "''");
  EXPECT_EQ(a.Lines[1], " .");
}

TEST(GraphicsBraille, DisplayDrawsAFrameAndGivesTheTextScreenBack) {
  std::string written;
  int repaints = 0;
  BrailleDisplay display([&](std::string_view s) { written += s; },
                         [] {
                           return TerminalSize{80, 25};
                         },
                         true, [&] { ++repaints; });
  Framebuffer fb = Blank();
  fb.Set(0, 0, 15);
  ASSERT_TRUE(display.Open(fb));
  display.Show(fb);
  // The picture's offset of 6 becomes column 7 because the terminal counts from one.
  EXPECT_NE(written.find("\x1b[1;7H\xe2\xa0\x81"), std::string::npos)
      << "the first cell at row 1, column 7";
  EXPECT_TRUE(display.IsOpen());
  written.clear();
  display.Redraw();
  EXPECT_NE(written.find("\x1b[1;7H\xe2\xa0\x81"), std::string::npos) << "the same picture again";
  display.Close();
  EXPECT_FALSE(display.IsOpen());
  EXPECT_EQ(repaints, 1);
  // Closing twice is allowed and must not repaint the text screen a second time.
  display.Close();
  EXPECT_EQ(repaints, 1);
}

}  // namespace
}  // namespace tarq::test
