/*
 * Checks the question for the upper gain limit K, once by calling EnterGainLimit directly and
 * otherwise with key scripts that reach it from the main menu through the polynomial entry. The
 * answer lands in the state's GainLimit, which is offered as the default the next time.
 */
#include "entry/gain_entry.h"

#include <gtest/gtest.h>

#include "entry_support.h"

namespace tarq::test {
namespace {

// Start-up N = 1, D = s + 1 accepted, then `gain` as the answer to K.
Keys DefaultsThenGain(const Keys& gain) {
  return Keys()
      .Enter()
      .Then(Polynomial("", {""}))
      .Then(Polynomial("", {"", ""}))
      .Key('y')
      .Then(gain);
}

TEST(GainLimit, KeptDefaultWrittenAfterTheColonInNormal) {
  ProgramRun run(Keys().Enter());
  // Text already on the screen shows that the question is added below it and clears nothing.
  run.console.WriteLn("previous entry");
  EnterGainLimit(run.platform, run.state);
  const Console& c = run.console;
  EXPECT_EQ(Row(c, 1), "previous entry");
  EXPECT_EQ(Row(c, 2), "");
  EXPECT_EQ(Row(c, 3), "  The closed loop results will be calculated from 0 to K");
  EXPECT_EQ(Row(c, 4), "");
  EXPECT_EQ(Row(c, 5), "        Enter the upper limit K = (1.00) :1.00");
  EXPECT_EQ(c.At(9, 5).Attr, Bright);
  EXPECT_EQ(c.At(35, 5).Attr, Dim);
  EXPECT_EQ(c.At(41, 5).Attr, Dim);
  for (int col = 43; col <= 46; ++col) EXPECT_EQ(c.At(col, 5).Attr, NormalAttr) << col;
  // The line is left open after the kept value.
  EXPECT_EQ(c.CursorCol(), 47);
  EXPECT_EQ(c.CursorRow(), 5);
  EXPECT_EQ(c.TextAttr(), NormalAttr);
  EXPECT_EQ(run.state.GainLimit, 1.0);
}

TEST(GainLimit, TypedValuesThroughTheProgram) {
  struct Case {
    std::string typed;
    double limit;
    int bells;
  };
  // Unreadable numbers become 0 and are not asked again: abc does, and so does 7 with a trailing
  // blank, while the leading blank before -3 is accepted. The ninth digit of 123456789 is refused
  // with one bell, leaving 12345678.
  const Case cases[] = {
      {"", 1.0, 0},   {"25", 25, 0}, {"2.5e1", 25, 0}, {"abc", 0, 0}, {"123456789", 12345678, 1},
      {" -3", -3, 0}, {"7 ", 0, 0},  {"1e3", 1000, 0},
  };
  for (const Case& tc : cases) {
    ProgramRun run(DefaultsThenGain(Keys().Line(tc.typed)), StopAtKeyWait());
    RunResult r = run.Run();
    EXPECT_EQ(static_cast<double>(run.state.GainLimit), tc.limit) << "'" << tc.typed << "'";
    EXPECT_EQ(r.Bells, tc.bells) << "'" << tc.typed << "'";
    EXPECT_EQ(run.state.MenuChoice, 3);
  }
}

TEST(GainLimit, TypedValueIsTheNextDefault) {
  Keys keys = DefaultsThenGain(Keys().Line("25"));
  keys.Then(Keys().Up().Enter().Then(Polynomial("", {""})).Then(Polynomial("", {"", ""})).Key('y'));
  ProgramRun run(keys, StopAtKeyWait());
  run.Run();
  // The second entry stops at the question; its input follows the colon.
  const Console& c = run.console;
  const int row = FindRow(c, "        Enter the upper limit K = ");
  ASSERT_GT(row, 0) << ScreenDump(c);
  EXPECT_EQ(Row(c, row), "        Enter the upper limit K = (25.00) :");
  // The default (25.00) is one character longer than (1.00), so the input starts at column 44
  // instead of 43.
  EXPECT_EQ(c.CursorCol(), 44);
  EXPECT_EQ(c.TextAttr(), Bright);
}

}  // namespace
}  // namespace tarq::test
