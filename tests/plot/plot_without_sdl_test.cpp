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
  EnterFirstOrderAndPlot(pane);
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
