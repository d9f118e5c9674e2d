// The real program as a user meets it: a real terminal (tmux, 80x25) and
// plain process runs for the command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "build.h"
#include "support/files_double.h"
#include "support/tmux.h"

namespace tarq::test {
namespace {

const std::string kBinary = TARQ_BINARY;
const std::string kPolynomialItem = "Enter/edit Funct as polynomial";

// The program in a UTF-8 locale, whatever the machine's is.
// NO_COLOR unset: the PC's colours.
std::string Program() { return "env -u NO_COLOR LC_ALL=C.UTF-8 " + ShellQuote(kBinary); }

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

// The SGR sequences that tmux's capture holds just before the first
// `item`, as one text.
std::string SgrBefore(const std::string& pane, const std::string& item) {
  std::size_t end = pane.find(item);
  if (end == std::string::npos) return "<no " + item + ">";
  std::size_t start = end;
  while (start > 0 && pane[start - 1] == 'm') {
    const std::size_t esc = pane.rfind("\x1b[", start - 1);
    if (esc == std::string::npos || pane.find_first_not_of("0123456789;", esc + 2) != start - 1)
      break;
    start = esc;
  }
  return pane.substr(start, end - start);
}

// The screens in the PC's colours whatever the terminal's theme: light
// grey on black, the highlight bright white on black (and bold); with
// NO_COLOR, the terminal's own colours and bold for bright.
TEST_F(RealTerminal, ScreensInThePcsColoursUnlessNoColor) {
  const std::string grey = "\x1b[38;2;170;170;170m", white = "\x1b[38;2;255;255;255m",
                    black = "\x1b[48;2;0;0;0m";
  TmuxPane pane(Program());
  ASSERT_TRUE(
      pane.WaitFor([](const std::string& s) { return Highlighted(s, kPolynomialItem); }, true))
      << pane.Last();
  const std::string screen = pane.Last();
  // tmux sends only what changes, a word at a time.
  const std::string bright = SgrBefore(screen, kPolynomialItem), dim = SgrBefore(screen, "Calc");
  EXPECT_NE(bright.find("\x1b[1m"), std::string::npos) << bright;
  EXPECT_NE(bright.find(white), std::string::npos) << bright;
  EXPECT_NE(dim.find(grey), std::string::npos) << dim;
  EXPECT_EQ(dim.find("\x1b[1m"), std::string::npos) << dim;
  // The background black throughout, never the terminal's own.
  EXPECT_NE(screen.find(black), std::string::npos) << screen;
  for (std::size_t at = screen.find("\x1b[48;"); at != std::string::npos;
       at = screen.find("\x1b[48;", at + 1))
    EXPECT_EQ(screen.compare(at, black.size(), black), 0) << screen.substr(at, 20);
  EXPECT_EQ(screen.find("\x1b[49m"), std::string::npos) << screen;

  // The braille plot: bright white dots on black.
  EnterFirstOrderAndPlot(pane);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(
      pane.WaitFor([&](const std::string& s) { return s.find(white) != std::string::npos; }, true))
      << pane.Last();
  EXPECT_NE(pane.Last().find(black), std::string::npos) << pane.Last();
  pane.SendKeys("x");
  ASSERT_TRUE(pane.WaitForText("M A I N")) << pane.Last();
  pane.SendKeys("Escape");
  EXPECT_EQ(pane.WaitForExit(), 0);

  TmuxPane plain("env NO_COLOR=1 LC_ALL=C.UTF-8 " + ShellQuote(kBinary));
  ASSERT_TRUE(
      plain.WaitFor([](const std::string& s) { return Highlighted(s, kPolynomialItem); }, true))
      << plain.Last();
  EXPECT_EQ(plain.Last().find("38;2;"), std::string::npos) << plain.Last();
  EXPECT_EQ(plain.Last().find("48;2;"), std::string::npos) << plain.Last();
  EXPECT_FALSE(Highlighted(plain.Last(), "Calc & Plot"));
  plain.SendKeys("Escape");
  EXPECT_EQ(plain.WaitForExit(), 0);
}

// What `stty -a` printed after the program: cooked mode and echo are back.
void ExpectSaneTerminal(const std::string& screen) {
  for (const char* mode : {"icanon", "echo", "icrnl", "isig"})
    EXPECT_TRUE(HasWord(screen, mode)) << mode << " is off:\n" << screen;
}

TEST_F(RealTerminal, CtrlCEndsByTheSignalAndRestoresTheTerminal) {
  TmuxPane pane(Program(), 80, 25, "stty -a");
  ASSERT_TRUE(pane.WaitForText(kPolynomialItem)) << pane.Last();
  pane.SendKeys("C-c");
  EXPECT_EQ(pane.WaitForExit(), 128 + SIGINT);
  ASSERT_TRUE(pane.WaitForText("icanon")) << pane.Last();
  std::string screen = pane.Capture();
  ExpectSaneTerminal(screen);
  // The menu the user saw is still there above the shell's lines.
  EXPECT_NE(screen.find("Enter/edit Funct in factored form"), std::string::npos) << screen;
}

// A script that runs TARQ stops at Ctrl-C, as it does for any program
// killed by it: the shell saw the signal too.
TEST_F(RealTerminal, CtrlCStopsTheShellScriptThatRunsTheProgram) {
  TmuxPane pane("bash -c " + ShellQuote(Program() + "; echo after-the-program"), 80, 25, "stty -a");
  ASSERT_TRUE(pane.WaitForText(kPolynomialItem)) << pane.Last();
  pane.SendKeys("C-c");
  EXPECT_EQ(pane.WaitForExit(), 128 + SIGINT);
  ASSERT_TRUE(pane.WaitForText("icanon")) << pane.Last();
  std::string screen = pane.Capture();
  EXPECT_EQ(screen.find("after-the-program"), std::string::npos) << screen;
  ExpectSaneTerminal(screen);
}

// A SIGINT sent to the program alone (by a supervisor, a test harness)
// ends the program alone: the shell that started it, which logs every
// SIGINT it gets, gets none and goes on.
TEST_F(RealTerminal, ASigintSentToTheProgramAloneReachesNoOtherProcess) {
  TmuxPane pane("bash -c " + ShellQuote("trap 'echo parent-got-sigint' INT; " + Program() +
                                        "; echo after-the-program-$?"));
  ASSERT_TRUE(pane.WaitForText(kPolynomialItem)) << pane.Last();
  CommandResult shell = RunCommand("pgrep -P " + std::to_string(pane.PanePid()));
  ASSERT_FALSE(shell.Output.empty());
  CommandResult program = RunCommand("pgrep -P " + std::to_string(std::stoi(shell.Output)));
  ASSERT_FALSE(program.Output.empty());
  ASSERT_EQ(kill(std::stoi(program.Output), SIGINT), 0);
  ASSERT_TRUE(pane.WaitForText("after-the-program-130")) << pane.Last();
  EXPECT_EQ(pane.Capture().find("parent-got-sigint"), std::string::npos) << pane.Last();
}

// A mouse report that a slow link splits, 200 ms between its halves, is
// still one report: the plot stays up, and the next key closes it into a
// menu into which nothing was typed.
TEST_F(RealTerminal, AMouseReportSplitByASlowLinkLeavesThePlotUp) {
  TmuxPane pane("env -u TARQ_DISPLAY -u TARQ_ADAPTER " + Program());
  EnterFirstOrderAndPlot(pane);
  if (HasFatalFailure()) return;
  pane.SendKeys("-H 1b 5b 3c 33 35 3b 34 30 3b 31");  // Esc [ < 3 5 ; 4 0 ; 1
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  pane.SendKeys("-l 2M");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(HasBraille(pane.Capture())) << "the plot closed: " << pane.Last();
  pane.SendKeys("x");
  ASSERT_TRUE(pane.WaitFor([](const std::string& s) { return Highlighted(s, "Plot only"); }, true))
      << pane.Last();
  EXPECT_EQ(pane.Last().find("[<35"), std::string::npos) << pane.Last();
  pane.SendKeys("Escape");
  EXPECT_EQ(pane.WaitForExit(), 0) << pane.Capture();
}

// Waits until the shell after the program has written `name` in `dir`.
bool WaitForFile(const TempDir& dir, const std::string& name) {
  for (int tries = 0; tries < 200; ++tries) {
    if (dir.Has(name)) return true;
    usleep(50000);
  }
  return false;
}

// Every signal that ends the program from outside leaves the terminal's
// modes exactly as they were before it started (`stty -g` before and
// after), and the program ends by that signal.
TEST_F(RealTerminal, EveryTerminatingSignalRestoresTheTerminal) {
  TempDir dir;
  const int signals[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1,   SIGUSR2,
                         SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
  std::vector<std::unique_ptr<TmuxPane>> panes;
  for (int sig : signals) {
    std::string tag = dir / std::to_string(sig);
    // The modes go into a file under another name first, so that a file
    // that is there is whole.
    panes.push_back(std::make_unique<TmuxPane>(
        "stty -g >" + ShellQuote(tag + ".before") + "; " + Program(), 80, 25,
        "stty -g >" + ShellQuote(tag + ".part") + "; mv " + ShellQuote(tag + ".part") + " " +
            ShellQuote(tag + ".after")));
  }
  for (std::size_t i = 0; i < panes.size(); ++i) {
    TmuxPane& pane = *panes[i];
    ASSERT_TRUE(pane.WaitForText(kPolynomialItem)) << pane.Last();
    CommandResult child = RunCommand("pgrep -P " + std::to_string(pane.PanePid()));
    ASSERT_FALSE(child.Output.empty());
    // `env` replaces itself with the program: the shell's child is TARQ.
    ASSERT_EQ(kill(std::stoi(child.Output), signals[i]), 0);
  }
  for (std::size_t i = 0; i < panes.size(); ++i) {
    const int sig = signals[i];
    EXPECT_EQ(panes[i]->WaitForExit(), 128 + sig) << strsignal(sig);
    std::string tag = std::to_string(sig);
    ASSERT_TRUE(WaitForFile(dir, tag + ".after")) << strsignal(sig);
    EXPECT_NE(dir.Get(tag + ".before"), "<missing>");
    EXPECT_EQ(dir.Get(tag + ".after"), dir.Get(tag + ".before")) << strsignal(sig);
  }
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
  TmuxPane pane(Program(), 70, 20);
  ASSERT_TRUE(pane.WaitForText("Esc or Ctrl-C quits.")) << pane.Last();
  EXPECT_NE(pane.Last().find("80 columns and 24 rows."), std::string::npos) << pane.Last();
  EXPECT_NE(pane.Last().find("This one has 70 columns and 20 rows."), std::string::npos)
      << pane.Last();
  EXPECT_EQ(pane.Last().find(kPolynomialItem), std::string::npos);
  pane.SendKeys("Down Enter");  // keys behind the notice go nowhere

  pane.Resize(80, 24);
  ASSERT_TRUE(
      pane.WaitFor([](const std::string& s) { return Highlighted(s, kPolynomialItem); }, true))
      << pane.Last();
  EXPECT_EQ(pane.Last().find("80 columns"), std::string::npos) << pane.Last();
  pane.SendKeys("Escape");
  EXPECT_EQ(pane.WaitForExit(), 0) << pane.Capture();
}

// Esc and Ctrl-C at the notice end the program with the terminal
// restored; on a terminal too narrow for a line of it, the words wrap whole.
TEST_F(RealTerminal, EscOrCtrlCQuitsAtTheSizeNotice) {
  struct {
    const char* keys;
    int status;
    int cols;
  } const cases[] = {{"Escape", 0, 70}, {"C-c", 128 + SIGINT, 70}, {"Escape", 0, 30}};
  for (const auto& c : cases) {
    TmuxPane pane(Program(), c.cols, 20, "stty -a");
    ASSERT_TRUE(pane.WaitForText("Ctrl-C quits.")) << pane.Last();
    std::string notice = pane.Last();
    if (c.cols == 30) {
      for (const char* line : {"TARQ needs a terminal of at\n", "This one has 30 columns and 20\n",
                               "Please enlarge the window;\n", "Esc or Ctrl-C quits.\n"})
        EXPECT_NE(notice.find(line), std::string::npos) << line << notice;
    }
    pane.SendKeys(c.keys);
    EXPECT_EQ(pane.WaitForExit(), c.status) << c.keys;
    ASSERT_TRUE(pane.WaitForText("icanon")) << pane.Last();
    ExpectSaneTerminal(pane.Capture());
  }
}

// What the screen shows is what is kept: é is CP437's 82h and echoes; €
// and 中, which the program's character set lacks, are refused with a beep.
TEST_F(RealTerminal, CharactersOutsideTheCharacterSetAreRefusedWithABeep) {
  TmuxPane pane(Program());
  ASSERT_TRUE(pane.WaitForText(kPolynomialItem)) << pane.Last();
  pane.SendKeys("Down Down Down Down Down Down Enter");
  ASSERT_TRUE(pane.WaitForText("F I L E    M E N U")) << pane.Last();
  pane.SendKeys("Down Down Enter");
  ASSERT_TRUE(pane.WaitForText("File specs : *.XFR")) << pane.Last();
  pane.SendKeys("-l é");
  ASSERT_TRUE(pane.WaitForText("File specs : é")) << pane.Last();
  usleep(200000);
  EXPECT_FALSE(pane.BellRung()) << "é was refused";
  pane.SendKeys("-l €中.XFR");
  ASSERT_TRUE(pane.WaitForText("File specs : é.XFR")) << pane.Last();
  EXPECT_TRUE(pane.WaitFor([&](const std::string&) { return pane.BellRung(); }));
  EXPECT_EQ(pane.Last().find("€"), std::string::npos);
}

TEST(CommandLine, HelpVersionAndBadArguments) {
  const std::string bin = ShellQuote(kBinary);
  CommandResult help = RunCommand(bin + " --help </dev/null");
  EXPECT_EQ(help.Status, 0);
  EXPECT_EQ(help.Output.rfind(std::string("Usage: ") + BuildName, 0), 0u) << help.Output;
  EXPECT_NE(help.Output.find("man tarq"), std::string::npos) << help.Output;
  EXPECT_NE(help.Output.find("TARQ.DOC"), std::string::npos) << help.Output;
  CommandResult shortHelp = RunCommand(bin + " -h </dev/null");
  EXPECT_EQ(shortHelp.Status, 0);
  EXPECT_EQ(shortHelp.Output, help.Output);

  for (const char* option : {"--version", "-V"}) {
    CommandResult version = RunCommand(bin + " " + option + " </dev/null");
    EXPECT_EQ(version.Status, 0) << option;
    EXPECT_EQ(version.Output, std::string("TARQ version ") + TARQ_VERSION + " (" + BuildName +
                                  ", " + CoprocessorText + ")\n")
        << option;
  }

  struct {
    const char* args;
    const char* bad;
  } const cases[] = {
      {"--bogus", "--bogus"},
      {"x y", "x"},  // one file to start with is taken; two are not
      {"--help --version", "--version"},
      {"--help extra", "extra"},
      {"--version x y", "x"},
      {"-V -h", "-h"},
      {"-v", "-v"},  // the version is -V, as in the GNU tools
  };
  for (const auto& c : cases) {
    CommandResult bad = RunCommand(bin + " " + c.args + " </dev/null 2>&1 >/dev/null");
    EXPECT_EQ(bad.Status, 2) << c.args;
    EXPECT_EQ(bad.Output,
              std::string(BuildName) + ": unexpected argument '" + c.bad + "' (try --help)\n");
  }
}

TEST(CommandLine, AnOutputThatCannotBeWrittenIsAnError) {
  for (const char* option : {"--help", "--version"}) {
    CommandResult full = RunCommand(ShellQuote(kBinary) + " " + option + " 2>&1 >/dev/full");
    EXPECT_EQ(full.Status, 1) << option;
    EXPECT_EQ(full.Output, std::string(BuildName) +
                               ": cannot write to standard output: No space left on device\n")
        << option;
  }
}

TEST(CommandLine, StandardInputNotATerminalIsRefused) {
  CommandResult run = RunCommand(ShellQuote(kBinary) + " </dev/null 2>&1");
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Output, std::string(BuildName) + ": standard input is not a terminal\n");
}

// Standard input the terminal, standard output a file or a pipe: one line
// on standard error, exit 2, nothing in the output and the terminal's
// modes untouched.
TEST_F(RealTerminal, StandardOutputNotATerminalIsRefused) {
  TempDir dir;
  auto at = [&](const char* name) { return ShellQuote(dir / name); };
  TmuxPane pane("stty -g >" + at("before") + "; " + Program() + " >" + at("file") + " 2>" +
                    at("err") + "; echo $? >" + at("status1") + "; { " + Program() +
                    " 2>&1; echo $? >" + at("status2") + "; } | head -c 500 >" + at("pipe"),
                80, 25, "stty -g >" + at("part") + "; mv " + at("part") + " " + at("after"));
  ASSERT_TRUE(WaitForFile(dir, "after")) << pane.Capture();
  const std::string line = std::string(BuildName) + ": standard output is not a terminal\n";
  EXPECT_EQ(dir.Get("file"), "");
  EXPECT_EQ(dir.Get("err"), line);
  EXPECT_EQ(dir.Get("pipe"), line);
  EXPECT_EQ(dir.Get("status1"), "2\n");
  EXPECT_EQ(dir.Get("status2"), "2\n");
  EXPECT_EQ(dir.Get("after"), dir.Get("before"));
}

}  // namespace
}  // namespace tarq::test
