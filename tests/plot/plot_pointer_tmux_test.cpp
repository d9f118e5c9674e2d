// The plot in a real terminal (tmux) at 80x25: the labels as text, the
// gain under the mouse in the title, and the terminal as it was after the
// plot and after Ctrl-C.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "support/tmux.h"

namespace tarq::test {
namespace {

// The program in the examples' folder, outside any desktop, braille.
std::string Program() {
  return "cd " + ShellQuote(std::string(TARQ_SOURCE_DIR) + "/examples") +
         " && env -u TARQ_DISPLAY -u TARQ_ADAPTER -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 " +
         ShellQuote(TARQ_BINARY);
}

// Reads TYPE1.XFR (poles at 0, -1 and -2) from the File menu, then
// Calc only and Plot only.
void PlotType1(TmuxPane& pane) {
  ASSERT_TRUE(pane.WaitForText("M A I N")) << pane.Last();
  pane.SendKeys("Down Down Down Down Down Down Enter");
  ASSERT_TRUE(pane.WaitForText("F I L E    M E N U")) << pane.Last();
  pane.SendKeys("Down Down Enter");
  ASSERT_TRUE(pane.WaitForText("File specs")) << pane.Last();
  pane.SendKeys("Enter");
  ASSERT_TRUE(pane.WaitForText("TYPE1.XFR")) << pane.Last();
  pane.SendKeys("Down Down Enter");
  ASSERT_TRUE(pane.WaitForText("Quit to main")) << pane.Last();
  pane.SendKeys("Escape");
  ASSERT_TRUE(pane.WaitForText("M A I N")) << pane.Last();
  pane.SendKeys("Down Down Enter");
  ASSERT_TRUE(pane.WaitFor([](const std::string& s) { return Highlighted(s, "Calc only"); }, true))
      << pane.Last();
  pane.SendKeys("Up Enter");
  ASSERT_TRUE(pane.WaitForText("-0.5")) << pane.Last();
}

// The cell (from 1) of the last 'x' in the pane: the rightmost pole mark.
bool LastX(const std::string& pane, int& col, int& row) {
  std::size_t at = pane.rfind('x');
  if (at == std::string::npos) return false;
  std::size_t lineStart = pane.rfind('\n', at);
  lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
  row = 1 + static_cast<int>(std::count(pane.begin(), pane.begin() + at, '\n'));
  col = 1;
  for (std::size_t i = lineStart; i < at; ++i)
    if ((static_cast<unsigned char>(pane[i]) & 0xC0) != 0x80) ++col;
  return true;
}

// An SGR mouse report at a cell, typed into the pane as bytes: motion, or
// a left click (press and release).
void MoveMouse(TmuxPane& pane, int col, int row, bool click = false) {
  std::string at = ";";
  at += std::to_string(col);
  at += ";";
  at += std::to_string(row);
  std::string report = "\x1b[<";
  if (click) {
    report.append("0").append(at).append("M\x1b[<0").append(at).append("m");
  } else {
    report.append("35").append(at).append("M");
  }
  std::string hex = "-H";
  for (unsigned char c : report) {
    char byte[4];
    std::snprintf(byte, sizeof byte, " %02x", c);
    hex += byte;
  }
  pane.SendKeys(hex);
}

bool WaitForTitle(TmuxPane& pane, const std::string& start, std::string& title) {
  for (int i = 0; i < 200; ++i) {
    title = pane.Format("#{pane_title}");
    if (title.rfind(start, 0) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

TEST(PlotInTmux, LabelsAsTextTheGainInTheTitleAndTheTerminalRestored) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane("printf '\\033]2;before\\007'; " + Program(), 80, 25,
                "stty -a | tr ' ' '\\n' | grep -x -e icanon -e echo");
  PlotType1(pane);
  if (HasFatalFailure()) return;
  const std::string plot = pane.Capture(true);
  // The tick labels read as text, the poles as bold x.
  for (const char* label : {"-0.5", "-1.0", "-1.5", "-2.0", "-2.5", "0.5", "1.0"})
    EXPECT_NE(plot.find(label), std::string::npos) << label << " not in\n" << plot;
  EXPECT_TRUE(Highlighted(plot, "x")) << plot;
  EXPECT_EQ(pane.Format("#{mouse_any_flag}#{mouse_sgr_flag}"), "11");

  // Over the pole at the origin (the bold x nearest the right edge), then
  // next to it along the real axis, which is a branch.
  int col = 0, row = 0;
  ASSERT_TRUE(LastX(pane.Capture(), col, row)) << pane.Last();
  std::string title;
  MoveMouse(pane, col, row);
  EXPECT_TRUE(WaitForTitle(pane, "pole, k = 0  s = 0", title)) << title;
  MoveMouse(pane, col - 2, row);
  EXPECT_TRUE(WaitForTitle(pane, "k = ", title)) << title;
  EXPECT_NE(title.find("zeta = 1"), std::string::npos) << "a real closed-loop pole: " << title;
  // A click pins the reading: moving on changes nothing.
  const std::string pinned = title + " [pinned]";
  MoveMouse(pane, col - 2, row, true);
  EXPECT_TRUE(WaitForTitle(pane, pinned, title)) << title;
  MoveMouse(pane, col, row);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_NE(pane.Format("#{pane_title}").find("[pinned]"), std::string::npos);
  // Motion and clicks closed nothing: the plot is still there.
  EXPECT_NE(pane.Capture().find("-0.5"), std::string::npos) << pane.Last();

  // A key closes it: the menu back, mouse reporting off, the title back.
  pane.SendKeys("x");
  ASSERT_TRUE(pane.WaitForText("Plot only")) << pane.Last();
  EXPECT_TRUE(WaitForTitle(pane, "before", title)) << title;
  EXPECT_EQ(pane.Format("#{mouse_any_flag}#{mouse_sgr_flag}"), "00");

  // Ctrl-C while the plot is up: the same.
  pane.SendKeys("Up Enter");
  ASSERT_TRUE(pane.WaitForText("-0.5")) << pane.Last();
  MoveMouse(pane, col, row);
  EXPECT_TRUE(WaitForTitle(pane, "pole", title)) << title;
  pane.SendKeys("C-c");
  EXPECT_EQ(pane.WaitForExit(), 130) << pane.Capture();
  EXPECT_TRUE(WaitForTitle(pane, "before", title)) << title;
  EXPECT_EQ(pane.Format("#{mouse_any_flag}#{mouse_sgr_flag}"), "00");
  ASSERT_TRUE(pane.WaitForText("icanon")) << pane.Last();
}

}  // namespace
}  // namespace tarq::test
