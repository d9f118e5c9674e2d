// The real program in a real terminal (tmux) when the terminal goes away
// in the middle of a screen: it ends within a second, and where the
// terminal survives (a hang-up signal alone) it is left in cooked mode.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "support/tmux.h"

namespace tarq::test {
namespace {

std::string Program() { return "env LC_ALL=C.UTF-8 " + ShellQuote(TARQ_BINARY); }

// A screen in the middle of the program: the keys that lead there from
// start-up and a text it shows while it waits for a key.
struct Place {
  const char* name;
  std::vector<std::string> keys;  // sent one group at a time, each after the screen before
  std::vector<std::string> waits;
};

const std::vector<Place>& Places() {
  static const std::vector<Place> places = {
      {"main menu", {}, {}},
      {"file menu", {"Down Down Down Down Down Down Enter"}, {"F I L E    M E N U"}},
      {"file picker",
       {"Down Down Down Down Down Down Enter", "Down Down Enter"},
       {"F I L E    M E N U", "File specs : *.XFR"}},
      {"message",
       {"Down Down Down Down Down Down Enter", "Down Enter"},
       {"F I L E    M E N U", "No transfer function loaded yet."}},
  };
  return places;
}

// Leads the pane to the place; the program's process id.
int GoTo(TmuxPane& pane, const Place& place) {
  EXPECT_TRUE(pane.WaitForText("Enter/edit Funct as polynomial")) << pane.Last();
  for (std::size_t i = 0; i < place.keys.size(); ++i) {
    pane.SendKeys(place.keys[i]);
    EXPECT_TRUE(pane.WaitForText(place.waits[i])) << place.name << "\n" << pane.Last();
  }
  CommandResult child = RunCommand("pgrep -P " + std::to_string(pane.PanePid()));
  EXPECT_FALSE(child.Output.empty()) << place.name;
  return child.Output.empty() ? -1 : std::stoi(child.Output);
}

class TerminalGoesAway : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(TerminalGoesAway, ClosedTerminalEndsEveryScreenWithinASecond) {
  for (const Place& place : Places()) {
    TmuxPane pane(Program());
    const int pid = GoTo(pane, place);
    ASSERT_GT(pid, 0);
    const auto start = std::chrono::steady_clock::now();
    pane.Kill();
    EXPECT_TRUE(WaitForProcessEnd(pid, 1000)) << place.name;
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(1)) << place.name;
  }
}

TEST_F(TerminalGoesAway, HangUpSignalEndsEveryScreenAndRestoresTheTerminal) {
  for (const Place& place : Places()) {
    TmuxPane pane(Program(), 80, 25, "stty -a");
    const int pid = GoTo(pane, place);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGHUP), 0);
    EXPECT_TRUE(WaitForProcessEnd(pid, 1000)) << place.name;
    EXPECT_EQ(pane.WaitForExit(), 128 + SIGHUP) << place.name << "\n" << pane.Last();
    ASSERT_TRUE(pane.WaitForText("icanon")) << pane.Last();
    const std::string screen = pane.Capture();
    for (const char* mode : {"icanon", "echo", "icrnl", "isig", "opost"})
      EXPECT_TRUE(HasWord(screen, mode)) << place.name << ": " << mode << " is off\n" << screen;
  }
}

TEST(StandardInput, ClosedOrEmptyInputEndsAtOnce) {
  // No input at all, or an endless one that is no terminal: refused at
  // once, never waited on.
  for (const char* redirect : {"<&-", "</dev/zero"}) {
    const auto start = std::chrono::steady_clock::now();
    CommandResult r = RunCommand("timeout 5 " + ShellQuote(TARQ_BINARY) + " " + redirect +
                                 " >/dev/null 2>&1; echo $?");
    EXPECT_EQ(r.Output, "2\n") << redirect;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << redirect;
  }
}

}  // namespace
}  // namespace tarq::test
