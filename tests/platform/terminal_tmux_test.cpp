// The real program as a user meets it: a real terminal (tmux, 80x25) and
// plain process runs for the command line.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "build.h"
#include "support/tmux.h"

namespace tarq::test {
namespace {

const std::string kBinary = TARQ_BINARY;
const std::string kPolynomialItem = "Enter/edit Funct as polynomial";

// The program in a UTF-8 locale, whatever the machine's is.
std::string Program() { return "env LC_ALL=C.UTF-8 " + ShellQuote(kBinary); }

// True when `item` is drawn bold: tmux prints the SGR just before it.
bool Highlighted(const std::string& pane, const std::string& item) {
  return pane.find("\x1b[1m" + item) != std::string::npos;
}

class RealTerminal : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(RealTerminal, MenuHighlightMovesAndEscEndsWithTheBannerLeftOnScreen) {
  TmuxPane pane(Program());
  ASSERT_TRUE(
      pane.WaitFor([](const std::string& s) { return Highlighted(s, kPolynomialItem); }, true))
      << pane.Last();
  EXPECT_FALSE(Highlighted(pane.Last(), "Calc & Plot"));

  pane.SendKeys("Down");
  ASSERT_TRUE(
      pane.WaitFor([](const std::string& s) { return Highlighted(s, "Calc & Plot"); }, true))
      << pane.Last();
  EXPECT_FALSE(Highlighted(pane.Last(), kPolynomialItem));

  pane.SendKeys("Escape");
  EXPECT_EQ(pane.WaitForExit(), 0) << pane.Capture();
  std::string screen = pane.Capture();
  EXPECT_NE(screen.find(std::string("Program : TARQ version 1.3  (") + CoprocessorText + ")"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("Normal termination"), std::string::npos) << screen;
}

// What `stty -a` printed after the program: cooked mode and echo are back.
void ExpectSaneTerminal(const std::string& screen) {
  for (const char* mode : {"icanon", "echo", "icrnl", "isig"})
    EXPECT_TRUE(HasWord(screen, mode)) << mode << " is off:\n" << screen;
}

TEST_F(RealTerminal, CtrlCEndsAtOnceWith130AndRestoresTheTerminal) {
  TmuxPane pane(Program(), 80, 25, "stty -a");
  ASSERT_TRUE(pane.WaitForText(kPolynomialItem)) << pane.Last();
  pane.SendKeys("C-c");
  EXPECT_EQ(pane.WaitForExit(), 130);
  ASSERT_TRUE(pane.WaitForText("icanon")) << pane.Last();
  std::string screen = pane.Capture();
  ExpectSaneTerminal(screen);
  // The menu the user saw is still there above the shell's lines.
  EXPECT_NE(screen.find("Enter/edit Funct in factored form"), std::string::npos) << screen;
}

TEST_F(RealTerminal, TerminateSignalRestoresTheTerminal) {
  TmuxPane pane(Program(), 80, 25, "stty -a");
  ASSERT_TRUE(pane.WaitForText(kPolynomialItem)) << pane.Last();
  CommandResult child = RunCommand("pgrep -P " + std::to_string(pane.PanePid()));
  ASSERT_FALSE(child.Output.empty());
  // `env` replaces itself with the program: the shell's child is TARQ.
  ASSERT_EQ(kill(std::stoi(child.Output), SIGTERM), 0);
  ASSERT_TRUE(pane.WaitForText("icanon")) << pane.Last();
  EXPECT_EQ(pane.WaitForExit(), 143);
  std::string screen = pane.Capture();
  ExpectSaneTerminal(screen);
}

TEST_F(RealTerminal, ClosingTheTerminalEndsTheProgram) {
  TmuxPane pane(Program());
  ASSERT_TRUE(pane.WaitForText(kPolynomialItem)) << pane.Last();
  CommandResult child = RunCommand("pgrep -P " + std::to_string(pane.PanePid()));
  ASSERT_FALSE(child.Output.empty());
  int pid = std::stoi(child.Output);
  pane.Kill();
  EXPECT_TRUE(WaitForProcessEnd(pid));
}

TEST_F(RealTerminal, SmallTerminalShowsANoticeUntilItIsLargeEnough) {
  TmuxPane pane(Program(), 60, 20);
  ASSERT_TRUE(pane.WaitForText("80 columns and 25 rows")) << pane.Last();
  EXPECT_NE(pane.Last().find("60 columns and 20 rows"), std::string::npos) << pane.Last();
  EXPECT_EQ(pane.Last().find(kPolynomialItem), std::string::npos);

  pane.Resize(80, 25);
  ASSERT_TRUE(
      pane.WaitFor([](const std::string& s) { return Highlighted(s, kPolynomialItem); }, true))
      << pane.Last();
  EXPECT_EQ(pane.Last().find("80 columns"), std::string::npos) << pane.Last();
  pane.SendKeys("Escape");
  EXPECT_EQ(pane.WaitForExit(), 0) << pane.Capture();
}

TEST(CommandLine, HelpVersionAndBadArguments) {
  const std::string bin = ShellQuote(kBinary);
  CommandResult help = RunCommand(bin + " --help </dev/null");
  EXPECT_EQ(help.Status, 0);
  EXPECT_EQ(help.Output.rfind(std::string("Usage: ") + BuildName, 0), 0u) << help.Output;

  CommandResult version = RunCommand(bin + " --version </dev/null");
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Output, std::string("TARQ version ") + TARQ_VERSION + " (" + BuildName + ", " +
                                CoprocessorText + ")\n");

  for (const char* arg : {"--bogus", "x", "--help --version"}) {
    CommandResult bad = RunCommand(bin + " " + arg + " </dev/null 2>&1 >/dev/null");
    EXPECT_EQ(bad.Status, 2) << arg;
    EXPECT_EQ(std::count(bad.Output.begin(), bad.Output.end(), '\n'), 1) << bad.Output;
  }
}

TEST(CommandLine, StandardInputNotATerminalIsRefused) {
  CommandResult run = RunCommand(ShellQuote(kBinary) + " </dev/null 2>&1");
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Output, std::string(BuildName) + ": standard input is not a terminal\n");
}

}  // namespace
}  // namespace tarq::test
