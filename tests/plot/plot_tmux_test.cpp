// The plot in a real terminal: braille cells over the whole pane, then the
// menu back after a key.
#include <gtest/gtest.h>

#include <string>

#include "support/tmux.h"

namespace tarq::test {
namespace {

// Any character of the braille block U+2800..U+28FF, as UTF-8 (E2 A0..A3).
bool HasBraille(const std::string& s) {
  for (std::size_t i = 0; i + 2 < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) == 0xE2 && (static_cast<unsigned char>(s[i + 1]) & 0xFC) == 0xA0)
      return true;
  return false;
}

class PlotInTerminal : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PlotInTerminal, BrailleAppearsAndAKeyBringsTheMenuBack) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  auto [cols, rows] = GetParam();
  TmuxPane pane("env -u TARQ_DISPLAY -u TARQ_ADAPTER LC_ALL=C.UTF-8 " + ShellQuote(TARQ_BINARY),
                cols, rows);
  ASSERT_TRUE(pane.WaitForText("M A I N")) << pane.Last();
  // 1/(s + 1) with K = 5, then Calc & Plot.
  pane.SendKeys("Enter");
  ASSERT_TRUE(pane.WaitForText("Enter the degree")) << pane.Last();
  pane.SendKeys("Enter Enter");
  ASSERT_TRUE(pane.WaitForText("denominator")) << pane.Last();
  pane.SendKeys("Enter Enter Enter");
  ASSERT_TRUE(pane.WaitForText("is this ok?")) << pane.Last();
  pane.SendKeys("y");
  ASSERT_TRUE(pane.WaitForText("Enter the upper limit K")) << pane.Last();
  pane.SendKeys("5 Enter");
  ASSERT_TRUE(pane.WaitForText("M A I N")) << pane.Last();
  pane.SendKeys("Enter");
  ASSERT_TRUE(pane.WaitFor(HasBraille)) << pane.Last();
  std::string plot = pane.Capture();
  EXPECT_EQ(plot.find("Calculations can take"), std::string::npos) << plot;
  EXPECT_EQ(plot.find("M A I N"), std::string::npos) << plot;

  pane.SendKeys("x");
  ASSERT_TRUE(pane.WaitFor(
      [](const std::string& s) { return s.find("\x1b[1mPlot only") != std::string::npos; }, true))
      << pane.Last();
  EXPECT_FALSE(HasBraille(pane.Last())) << pane.Last();
  pane.SendKeys("Escape");
  EXPECT_EQ(pane.WaitForExit(), 0) << pane.Capture();
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlotInTerminal,
                         testing::Values(std::make_pair(80, 25), std::make_pair(132, 43)));

}  // namespace
}  // namespace tarq::test
