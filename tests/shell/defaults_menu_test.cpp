/*
 * Drives the Defaults menu from the main menu with scripted keys, and tests the rule for changing
 * a single value directly through ChangeDefault. Values are edited as texts; leaving with Enter or
 * Esc turns them into Settings. The later cases check that step, including that a text back at its
 * old value keeps the exact stored number, and that calculated loci stay valid unless the gain
 * exponent or the number of loci has really changed.
 */
#include "shell/defaults_menu.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace tarq::test {
namespace {

// The two attributes differ only in the intensity bit, 0x08, so the current item stands out by
// brightness and keeps its colour.
constexpr std::uint8_t Bright = NormalAttr | 0x08;
constexpr std::uint8_t Dim = NormalAttr & 0xF7;

// From the main menu at start-up into the Defaults menu.
Keys OpenDefaults() { return Keys().Down(5).Enter(); }

std::string ItemRow(const std::string& name, const std::string& value) {
  return "         " + name + " : " + value;
}

TEST(DefaultsMenu, StartUpScreen) {
  ProgramRun run(OpenDefaults(), StopAtKeyWait());
  run.Run();
  const Console& c = run.console;
  EXPECT_EQ(Row(c, 5), "                      A L T E R   D E F A U L T S");
  EXPECT_EQ(c.At(23, 5).Attr, Bright);
  EXPECT_EQ(Row(c, 6), "");
  EXPECT_EQ(Row(c, 7), "                Select item with up/down arrow keys");
  EXPECT_EQ(Row(c, 8), "               alter item with left/right arrow keys");
  EXPECT_EQ(Row(c, 9), "                   <ENTER> or ESC will quit");
  EXPECT_EQ(c.At(17, 7).Attr, Dim);
  const std::pair<const char*, const char*> items[] = {
      {"Gain Exponent", "1.90"}, {"Axis line type", "solid"},     {"Number of Loci", "45"},
      {"Epson Print mode", "3"}, {"Orientation", "horizonal"},    {"Size of loci", "3"},
      {"Unit Circle", "none"},   {"Printer Aspect", "forced 1:1"}};
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(Row(c, 10 + i), ItemRow(items[i - 1].first, items[i - 1].second));
    EXPECT_EQ(c.At(10, 10 + i).Attr, i == 1 ? Bright : Dim) << i;
    // This cell is the colon: the name starts at column 10 and one blank follows it. It is dim on
    // every row, so just the name of the current item is bright.
    EXPECT_EQ(c.At(static_cast<int>(10 + std::string(items[i - 1].first).size() + 1), 10 + i).Attr,
              Dim);
  }
  EXPECT_EQ(c.CursorCol(), 10);
  EXPECT_EQ(c.CursorRow(), 11);
}

// The item drawn bright, 1..8.
int Current(const Console& c) {
  // Gives 0 when no item is bright and -1 when several are, so a highlight that was not cleared
  // fails the comparison with the expected item.
  int found = 0;
  for (int i = 1; i <= 8; ++i)
    if (c.At(10, 10 + i).Attr == Bright) found = found ? -1 : i;
  return found;
}

TEST(DefaultsMenu, UpAndDownWrapRound) {
  // Down eight times goes once round all the items and ends at the first. Plain characters and the
  // extended key 71 leave the highlight where it is.
  const std::pair<Keys, int> cases[] = {{Keys().Up(), 8},
                                        {Keys().Down(8), 1},
                                        {Keys().Down(3), 4},
                                        {Keys().Up(2), 7},
                                        {Keys().Text("x1 ").Ext(71), 1}};
  for (const auto& [keys, item] : cases) {
    ProgramRun run(OpenDefaults().Then(keys), StopAtKeyWait());
    run.Run();
    EXPECT_EQ(Current(run.console), item);
    EXPECT_EQ(run.console.CursorRow(), 10 + item);
  }
}

TEST(DefaultsMenu, ChangeRules) {
  struct Case {
    int item;
    std::string from;
    bool left;
    std::string to;
    int bells;
  };
  // Left raises a number and Right lowers it, by about five percent after rounding. For the gain,
  // 0.10 Right stays, because the cut rounds back to 0.10. The number of loci moves by at least
  // one, as 5 to 4 shows, and stays within 4 to 100: 95 gives 99.75, rounded to 100 without a
  // bell, while 96 gives 100.8, so it stops at 100 and beeps. The size of loci stops at 1 and 25
  // silently. The other items go round their choices in both directions.
  const Case cases[] = {
      {1, "1.90", false, "1.81", 0},
      {1, "2.00", true, "2.10", 0},
      {1, "0.10", true, "0.11", 0},
      {1, "0.10", false, "0.10", 0},
      {1, "0.11", false, "0.10", 0},
      // Left would need 21 characters: refused with a beep.
      {1, "99999999999999999.00", true, "99999999999999999.00", 1},
      {1, "10000000000000000.00", true, "10500000000000000.00", 0},
      {2, "solid", true, "dashed", 0},
      {2, "solid", false, "dotted", 0},
      {2, "dotted", true, "solid", 0},
      {2, "centerline", false, "dashed", 0},
      {2, "dashed", false, "solid", 0},
      {3, "15", true, "16", 0},
      {3, "16", true, "17", 0},
      {3, "16", false, "15", 0},
      {3, "45", true, "47", 0},
      {3, "100", true, "100", 1},
      {3, "4", false, "4", 1},
      {3, "100", false, "95", 0},
      {3, "5", false, "4", 0},
      {3, "95", true, "100", 0},
      {3, "96", true, "100", 1},
      {4, "4", true, "1", 0},
      {4, "1", false, "4", 0},
      {4, "3", true, "4", 0},
      {4, "3", false, "2", 0},
      {5, "horizonal", true, "vertical", 0},
      {5, "vertical", false, "horizonal", 0},
      {6, "25", true, "25", 0},
      {6, "1", false, "1", 0},
      {6, "3", true, "4", 0},
      {6, "3", false, "2", 0},
      {7, "none", true, "yes", 0},
      {7, "yes", false, "none", 0},
      {8, "forced 1:1", false, "variable", 0},
      {8, "variable", true, "forced 1:1", 0},
  };
  for (const Case& tc : cases) {
    Console console;
    // Only the tested item's text is replaced; items count from 1 and the texts from 0.
    DefaultsTexts texts = SettingsTexts(Settings{});
    texts[tc.item - 1] = tc.from;
    ChangeDefault(console, texts, tc.item, tc.left);
    EXPECT_EQ(texts[tc.item - 1], tc.to)
        << tc.item << " " << tc.from << (tc.left ? " Left" : " Right");
    EXPECT_EQ(console.BellCount(), tc.bells) << tc.item << " " << tc.from;
    EXPECT_LE(texts[tc.item - 1].size(), MaxValueText);
  }
}

TEST(DefaultsMenu, KeysChangeTheShownValueAndWipeLongerOnes) {
  // centerline, then dashed: the blanks after the value wipe the "ne".
  ProgramRun run(OpenDefaults().Down().Right(3), StopAtKeyWait());
  run.Run();
  EXPECT_EQ(Row(run.console, 12), ItemRow("Axis line type", "dashed"));
  // Number of loci 100 Left beeps on the screen's bell.
  ProgramRun loci(OpenDefaults().Down(2).Left(40), StopAtKeyWait());
  RunResult r = loci.Run();
  EXPECT_EQ(Row(loci.console, 13), ItemRow("Number of Loci", "100"));
  EXPECT_GT(r.Bells, 0);
}

TEST(DefaultsMenu, LeavingStoresEveryItemWithEnterOrEsc) {
  for (const Keys& leave : {Keys().Enter(), Keys().Esc()}) {
    // Down moves to the next item between edits, so the chain has to follow the order of the items
    // on the screen. Each item gets a value other than its default; otherwise a store that was
    // left out would go unnoticed.
    Keys keys = OpenDefaults()
                    .Right()  // gain exponent 1.81
                    .Down()
                    .Left()  // dashed
                    .Down()
                    .Left()  // 47 loci
                    .Down()
                    .Right()  // print mode 2
                    .Down()
                    .Left()  // vertical
                    .Down()
                    .Left(30)  // size 25
                    .Down()
                    .Left()  // unit circle
                    .Down()
                    .Right()  // variable
                    .Then(leave);
    ProgramRun run(keys, StopAtKeyWait());
    run.Run();
    const Settings& s = run.state.Set;
    EXPECT_DOUBLE_EQ(static_cast<double>(s.GainExponent), 1.81);
    // Choices are stored as numbers or flags, not as their texts: dashed is 3, vertical and
    // variable are false, and a unit circle of yes is true.
    EXPECT_EQ(s.AxisLineType, 3);
    EXPECT_EQ(s.NumberOfLoci, 47);
    EXPECT_EQ(s.PrintMode, 2);
    EXPECT_FALSE(s.Orientation);
    // Thirty presses from 3 are more than the 22 needed to reach the limit, so the surplus must
    // leave 25 alone.
    EXPECT_EQ(s.LociSize, 25);
    EXPECT_TRUE(s.UnitCircle);
    EXPECT_FALSE(s.PrinterAspect);
    // Back on the main menu, highlight unchanged, screen cleared by it.
    EXPECT_EQ(run.state.MenuChoice, 7);
    EXPECT_EQ(Row(run.console, 5), "                           M A I N    M E N U");
  }
}

TEST(DefaultsMenu, ExactGainExponentKeptWhenItsTextComesBack) {
  // 1.90 Right Left gives 1.81, then 1.90 again: the stored 1.9 is untouched.
  ProgramRun run(OpenDefaults().Right().Left().Down(2).Left().Right().Enter(), StopAtKeyWait());
  run.Run();
  // An exact comparison, so even a tiny difference from reading the number back out of its
  // two-decimal text would fail.
  EXPECT_EQ(run.state.Set.GainExponent, Settings{}.GainExponent);
  EXPECT_EQ(run.state.Set.NumberOfLoci, 45);
}

TEST(DefaultsMenu, OnlyTheCalculationsInputsInvalidateTheLoci) {
  // N = 1, D = s + 1 entered and calculated ("Calc only"), then Defaults.
  const Keys calculated = Keys()
                              .Enter()
                              .Line("")
                              .Line("")
                              .Line("")
                              .Line("")
                              .Line("")
                              .Key('y')
                              .Enter()
                              .Down(2)
                              .Enter()
                              .Down(2)
                              .Enter();
  struct Case {
    Keys edits;
    bool valid;
  };
  // What counts is the value on leaving, not whether keys were pressed: a change that is undone
  // keeps the loci. The longest case changes items 2 and 4 to 8, all except the two that the
  // calculation uses.
  const Case cases[] = {
      {Keys(), true},
      {Keys().Right().Left(), true},          // 1.81 and back to 1.90
      {Keys().Down(2).Left().Right(), true},  // 47 and back to 45
      {Keys().Down().Left().Down(2).Left().Down().Right().Down().Left().Down().Left().Down().Left(),
       true},
      {Keys().Right(), false},
      {Keys().Down(2).Right(), false},
  };
  for (const Case& tc : cases) {
    ProgramRun run(Keys(calculated).Then(tc.edits).Esc(), StopAtKeyWait());
    run.Run();
    // Guards the check below: without a defined function the loci would be invalid for another
    // reason, and the cases expecting false would pass without testing the edits.
    ASSERT_TRUE(run.state.TfDefined);
    EXPECT_EQ(run.state.LociValid, tc.valid) << ScreenDump(run.console);
    EXPECT_EQ(run.state.MenuChoice, 7);
    if (tc.valid) {
      EXPECT_EQ(run.state.Set.GainExponent, Settings{}.GainExponent);
    }
  }
}

}  // namespace
}  // namespace tarq::test
