// The plot reached through the main menu, on the whole program.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace tarq::test {
namespace {

// 1/(s + 1) with gain limit 1, as the transfer-function file holds it.
const std::string FirstOrderFile =
    " 0                          : Degree of numerator \r\n"
    " 1.0000000000E+00     : Coeff of power 0\r\n"
    " 1                          : Degree of denominator \r\n"
    " 1.0000000000E+00     : Coeff of power 1\r\n"
    " 1.0000000000E+00     : Coeff of power 0\r\n"
    " 1.0000000000E+00     :Upper limit of gain Calculations \r\n";

// File menu, read, pick the one file: back in the main menu on "Calc & Plot".
Keys ReadFirstOrder() { return Keys().Down(6).Enter().Up(3).Enter().Enter().Enter().Enter(); }

int Highlighted(const Console& c) {
  for (int i = 1; i <= 9; ++i)
    if (c.At(17, 10 + i).Attr == (NormalAttr | 0x08)) return i;
  return 0;
}

int Ink(const Framebuffer& fb) {
  int n = 0;
  for (auto p : fb.Pixels) n += p != 0;
  return n;
}

TEST(PlotMenu, CalcAndPlotShowsThePlotAndAKeyReturnsOnPlotOnly) {
  ProgramRun run(ReadFirstOrder().Enter().Key('x'), StopAtKeyWait());
  run.dir.Put("first.xfr", FirstOrderFile);
  RunResult r = run.Run();
  EXPECT_EQ(r.KeysLeft, 0u);
  ASSERT_EQ(run.display.shown.size(), 1u) << r.Dump;
  EXPECT_FALSE(run.display.isOpen);
  EXPECT_GT(Ink(run.display.Last()), 2000);
  EXPECT_EQ(Highlighted(run.console), 4);
  EXPECT_TRUE(run.printer.bytes.empty());

  // "Plot only" draws the same loci again.
  ProgramRun again(ReadFirstOrder().Enter().Key('x').Enter().Key(' '), StopAtKeyWait());
  again.dir.Put("first.xfr", FirstOrderFile);
  again.Run();
  ASSERT_EQ(again.display.shown.size(), 2u);
  EXPECT_EQ(again.display.shown[0].Pixels, again.display.shown[1].Pixels);
  EXPECT_EQ(again.display.shown[0].Pixels, run.display.Last().Pixels);
}

TEST(PlotMenu, PrintingReturnsToTheMenuAtOnce) {
  ProgramRun run(ReadFirstOrder().Enter().Key('p'), StopAtKeyWait());
  run.dir.Put("first.xfr", FirstOrderFile);
  RunResult r = run.Run();
  EXPECT_EQ(r.KeysLeft, 0u);
  EXPECT_EQ(Highlighted(run.console), 4) << "the menu is back without a second key";
  ASSERT_FALSE(run.printer.bytes.empty());
  EXPECT_EQ(run.printer.bytes[0], 27);
  EXPECT_EQ(run.printer.bytes[1], 'Y');
  EXPECT_EQ(run.printer.bytes.back(), 12);
}

TEST(PlotMenu, NoGraphicsEndsTheProgramWithExitCodeOne) {
  RunOptions o;
  o.Env["TARQ_ADAPTER"] = "none";
  ProgramRun run(ReadFirstOrder().Enter(), o);
  run.dir.Put("first.xfr", FirstOrderFile);
  RunResult r = run.Run();
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(r.Lines[12], "Graphics system error: Graphics hardware not detected") << r.Dump;
}

}  // namespace
}  // namespace tarq::test
