// Placing the graphics screen's texts in terminal cells.
#include <gtest/gtest.h>

#include "platform/terminal/braille.h"
#include "platform/terminal/text_cells.h"

namespace tarq {
namespace {

ScreenText Label(int left, int top, const std::string& text) {
  // The plot's small letters: 3 pixels a character, 4 high.
  return {left, top, 3 * static_cast<int>(text.size()), 4, text, false};
}
ScreenText Mark(int x, int y, char symbol) { return {x - 5, y - 5, 11, 11, {symbol}, true}; }

TEST(PlaceTexts, CentresEachTextAndMovesCollisionsToTheNearestFreeCells) {
  // 640x480 shown in 64x24 cells of 10x20 pixels.
  const CellGrid grid{64, 24, 10, 20};
  struct Case {
    const char* Name;
    std::vector<ScreenText> Texts;
    std::vector<CellText> Expected;
  } cases[] = {
      {"a label centred on its box", {Label(300, 250, "1.5")}, {{29, 12, "1.5", false, 0}}},
      {"a mark in its cell, bold", {Mark(105, 45, 'x')}, {{10, 2, "x", true, 0}}},
      {"at the edges, kept inside",
       {Label(0, 0, "-10.0"), Label(628, 470, "10.0")},
       {{0, 0, "-10.0", false, 0}, {60, 23, "10.0", false, 1}}},
      {"the origin's two labels: the second moves to the row above, not beside",
       {Label(300, 250, "0"), Label(301, 251, "0.0")},
       {{30, 12, "0", false, 0}, {29, 11, "0.0", false, 1}}},
      {"labels that would touch keep a cell between them",
       {Label(300, 250, "0"), Label(310, 250, "-1")},
       {{30, 12, "0", false, 0}, {32, 12, "-1", false, 1}}},
      {"labels a cell apart stay",
       {Label(300, 250, "0"), Label(320, 250, "-1")},
       {{30, 12, "0", false, 0}, {32, 12, "-1", false, 1}}},
      {"marks come first, a label gives way and keeps a cell from it",
       {Label(301, 251, "2"), Mark(305, 255, 'o')},
       {{30, 12, "o", true, 1}, {28, 12, "2", false, 0}}},
      {"marks may touch marks",
       {Mark(105, 45, 'x'), Mark(115, 45, 'o')},
       {{10, 2, "x", true, 0}, {11, 2, "o", true, 1}}},
      {"a double pole is one mark",
       {Mark(105, 45, 'x'), Mark(106, 46, 'x')},
       {{10, 2, "x", true, 0}}},
      {"a zero on a pole moves aside",
       {Mark(105, 45, 'x'), Mark(106, 46, 'o')},
       {{10, 2, "x", true, 0}, {9, 2, "o", true, 1}}},
      {"off the picture: nothing", {Mark(-20, -20, 'x'), Label(700, 10, "3")}, {}},
      {"an empty text: nothing", {Label(10, 10, "")}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceTexts(c.Texts, grid), c.Expected) << c.Name;
}

TEST(PlaceTexts, GivesUpWhenNoCellNearbyIsFree) {
  // A grid of 3x1 cells holds one three-letter label, no second.
  const CellGrid grid{3, 1, 10, 20};
  std::vector<CellText> placed = PlaceTexts({Label(0, 0, "abc"), Label(3, 3, "def")}, grid);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].Text, "abc");
}

TEST(RenderBraille, WritesTheTextsInPlaceOfTheirPixelLetters) {
  Framebuffer screen;
  screen.Resize(640, 480);
  // Pixel "letters" under a label's box, and a line well away from it.
  for (int y = 200; y < 204; ++y)
    for (int x = 300; x < 309; ++x) screen.Set(x, y, 15);
  for (int x = 0; x < 640; ++x) screen.Set(x, 400, 15);
  screen.Texts.push_back({300, 200, 9, 4, "1.5", false});
  screen.Texts.push_back({95, 95, 11, 11, "x", true});
  for (bool utf8 : {true, false}) {
    TextPicture picture = RenderBraille(screen, 80, 25, utf8);
    ASSERT_EQ(picture.Texts.size(), 2u);
    std::string all;
    for (const std::string& line : picture.Lines) all += line + "\n";
    EXPECT_NE(all.find("1.5"), std::string::npos) << all;
    EXPECT_NE(all.find("\x1b[1mx\x1b[22m"), std::string::npos) << all;
    const CellText& label = picture.Texts[1];
    // The row of the label holds nothing else: its pixel letters are gone.
    std::string row = picture.Lines[label.Row];
    ASSERT_NE(row.find("1.5"), std::string::npos) << row;
    row.erase(row.find("1.5"), 3);
    EXPECT_EQ(row.find_first_not_of(' '), std::string::npos) << row;
  }
}

}  // namespace
}  // namespace tarq
