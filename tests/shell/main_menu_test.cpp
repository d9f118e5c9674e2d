/*
 * Plays scripted keys into the whole program and checks what the main menu and the quick help
 * leave on the console, and how the program ends. Screen tests run with StopAtKeyWait and then
 * read text, attributes and cursor from run.console; the test of the ending uses RunProgram and
 * reads the exit code and the printed lines. Key counts depend on the menu starting at item 2, so
 * a different start item or item order would change the scripts too.
 */
#include <gtest/gtest.h>

#include "build.h"
#include "support/harness.h"

namespace tarq::test {
namespace {

// The two differ only in bit 3, the intensity bit of a text attribute; the colour bits stay those
// of NormalAttr.
constexpr std::uint8_t Bright = NormalAttr | 0x08;
constexpr std::uint8_t Dim = NormalAttr & 0xF7;

// The highlighted item is the one row among 11..19 drawn bright.
int HighlightedItem(const Console& c) {
  // Stays 0 when no row is bright, so a lost highlight fails the callers' comparisons as well.
  int found = 0;
  for (int i = 1; i <= 9; ++i)
    if (c.At(17, 10 + i).Attr == Bright) {
      EXPECT_EQ(found, 0) << "two items highlighted";
      found = i;
    }
  return found;
}

TEST(MainMenu, LayoutAtStartUp) {
  ProgramRun run(Keys{}, StopAtKeyWait());
  run.Run();
  const Console& c = run.console;
  EXPECT_EQ(Row(c, 5), "                           M A I N    M E N U");
  EXPECT_EQ(c.At(28, 5).Attr, Bright);
  EXPECT_EQ(Row(c, 7), "       Select menu item with arrow keys and press <ENTER>");
  EXPECT_EQ(c.At(8, 7).Attr, Dim);
  const char* items[] = {"Enter/edit Funct in factored form",
                         "Enter/edit Funct as polynomial",
                         "Calc & Plot",
                         "Plot only",
                         "Calc only",
                         "Help",
                         "Defaults",
                         "File",
                         "Quit"};
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(Row(c, 10 + i), std::string(16, ' ') + items[i - 1]);
  EXPECT_EQ(HighlightedItem(c), 2);
  EXPECT_EQ(c.At(17, 11).Attr, Dim);
  // The cursor sits on the first letter of the highlighted item: item 2 is on row 10 + 2 = 12.
  EXPECT_EQ(c.CursorCol(), 17);
  EXPECT_EQ(c.CursorRow(), 12);
}

TEST(MainMenu, ArrowsMoveWithWrapAround) {
  struct Case {
    Keys keys;
    int expected;
  };
  // All cases start at item 2 of nine. Up(2) goes 2, 1, 9 and Down(8) goes through 9 to 1, so both
  // ends wrap; the last two cases hold keys that must not move the highlight.
  const Case cases[] = {
      {Keys().Down(), 3},       {Keys().Right(), 3},
      {Keys().Up(), 1},         {Keys().Left(), 1},
      {Keys().Up(2), 9},        {Keys().Down(7), 9},
      {Keys().Down(8), 1},      {Keys().Ext(59).Ext(71).Ext(83), 2},
      {Keys().Text("a5Q "), 2},
  };
  for (const Case& tc : cases) {
    ProgramRun run(tc.keys, StopAtKeyWait());
    run.Run();
    EXPECT_EQ(HighlightedItem(run.console), tc.expected) << run.console.RowText(11);
  }
}

TEST(MainMenu, EscAndQuitEndWithBanner) {
  // Esc at once, Quit reached by seven steps from item 2 to item 9, and Esc while item 5 is
  // highlighted, which must end the program rather than start that item.
  for (const Keys& keys : {Keys().Esc(), Keys().Down(7).Enter(), Keys().Down(3).Esc()}) {
    RunResult r = RunProgram(keys);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_FALSE(r.Exhausted);
    // No key may be left over: the program has to read the whole script before it ends.
    EXPECT_EQ(r.KeysLeft, 0u);
    EXPECT_EQ(r.Lines[0], "");
    EXPECT_EQ(r.Lines[1], "");
    // Version and date are literals here, while the coprocessor note comes from the build, so the
    // line holds for either kind of build.
    EXPECT_EQ(r.Lines[2], std::string("   Program : TARQ version 1.3  (") + CoprocessorText + ")");
    EXPECT_EQ(r.Lines[3], "   Date    : 7/18/88");
    EXPECT_EQ(r.Lines[4], "");
    EXPECT_EQ(r.Lines[5], "   Normal termination");
  }
}

TEST(MainMenu, BannerTextPerBuild) {
  const std::string expected =
      NeedsExtendedFloat ? "math coprocessor used" : "no math coprocessor used";
  EXPECT_EQ(std::string(CoprocessorText), expected);
}

TEST(QuickHelp, LinesAttributesAndCursor) {
  // Four steps down from item 2 reach item 6, Help; the run then stops where the help screen waits
  // for a key.
  ProgramRun run(Keys().Down(4).Enter(), StopAtKeyWait());
  run.Run();
  const Console& c = run.console;
  EXPECT_EQ(Row(c, 1), "                      Q U I C K    H E L P");
  EXPECT_EQ(Row(c, 3), "Main Menu    : ESC works the same as selecting Quit.");
  EXPECT_EQ(Row(c, 8),
            "               any other key returns to menu.  Press ESC to cancel hardcopy");
  EXPECT_EQ(Row(c, 13), "Adj Defaults :");
  EXPECT_EQ(Row(c, 15),
            "                loci toward Zeros, greater than 1.0 shifts loci toward Poles.");
  EXPECT_EQ(Row(c, 23), "Further Help : Refer to documentation file TARQ.DOC");
  for (int r : {2, 4, 6, 10, 12, 24, 25}) EXPECT_EQ(Row(c, r), "") << r;
  // Bright up to the column boundary, dim after it.
  EXPECT_EQ(c.At(15, 3).Attr, Bright);
  EXPECT_EQ(c.At(16, 3).Attr, Dim);
  // The boundary is not the same on every row: here column 16 is still bright, while on row 3 it
  // is already dim.
  EXPECT_EQ(c.At(16, 14).Attr, Bright);
  EXPECT_EQ(c.At(17, 14).Attr, Dim);
  EXPECT_EQ(c.At(14, 13).Attr, Bright);
  EXPECT_EQ(c.At(17, 8).Attr, Dim);
  EXPECT_EQ(c.At(1, 23).Attr, Bright);
  EXPECT_EQ(c.At(16, 23).Attr, Dim);
  EXPECT_EQ(c.CursorCol(), 1);
  EXPECT_EQ(c.CursorRow(), 24);
  EXPECT_EQ(c.TextAttr(), Dim);
}

TEST(QuickHelp, KeyReturnsToMenuWithHighlightKept) {
  // The x closes the help screen, and the highlight must then be on item 6, not back on the
  // starting item 2.
  ProgramRun run(Keys().Down(4).Enter().Key('x'), StopAtKeyWait());
  run.Run();
  EXPECT_EQ(HighlightedItem(run.console), 6);
}

}  // namespace
}  // namespace tarq::test
