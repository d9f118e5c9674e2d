// TARQ on a desktop where SDL2 cannot be loaded: it is not linked, so the
// program starts, and the plot that asked for a window is shown in the
// terminal with a note that says why.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/tmux.h"
#include "support/virtual_x.h"

namespace tarq::test {
namespace {

bool HasBraille(const std::string& s) {
  for (std::size_t i = 0; i + 2 < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) == 0xE2 &&
        (static_cast<unsigned char>(s[i + 1]) & 0xFC) == 0xA0)
      return true;
  return false;
}

TEST(PlotWithoutSdl, TheProgramDoesNotLinkSdl) {
  CommandResult ldd = RunCommand("ldd " + ShellQuote(TARQ_BINARY));
  ASSERT_EQ(ldd.Status, 0) << ldd.Output;
  EXPECT_EQ(ldd.Output.find("SDL"), std::string::npos) << ldd.Output;
}

TEST(PlotWithoutSdl, ReachesTheMenuAndPlotsInTheTerminal) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  VirtualX x(1024, 768);
  if (!x.Started()) GTEST_SKIP() << "Xvfb cannot start here";
  TmuxPane pane("env -u TARQ_ADAPTER TARQ_DISPLAY=window DISPLAY=" + x.Name() +
                " TARQ_SDL2_LIBRARY=/nonexistent/libSDL2-2.0.so.0 LC_ALL=C.UTF-8 " +
                ShellQuote(TARQ_BINARY));
  ASSERT_TRUE(pane.WaitForText("M A I N")) << pane.Last();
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
  std::string title;
  for (int i = 0; i < 200 && title.find("no plot window") == std::string::npos; ++i) {
    title = pane.Format("#{pane_title}");
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_NE(title.find("TARQ: no plot window (/nonexistent/libSDL2-2.0.so.0"), std::string::npos)
      << title;
  EXPECT_FALSE(x.FindWindow("TARQ plot")) << "no window without SDL2";
  pane.SendKeys("x");
  ASSERT_TRUE(pane.WaitForText("Plot only")) << pane.Last();
  pane.SendKeys("Escape");
  EXPECT_EQ(pane.WaitForExit(), 0) << pane.Capture();
}

}  // namespace
}  // namespace tarq::test
