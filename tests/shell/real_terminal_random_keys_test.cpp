// The real program in a real terminal (tmux) fed random keys in batches:
// after every batch it is waiting for a key again (asleep in the kernel,
// not spinning), every session that ended did so with a designed status,
// and the terminal is in cooked mode afterwards.
//
// TARQ_TMUX_KEYS sets the number of keys (default 2000).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/files_double.h"
#include "support/tmux.h"

namespace tarq::test {
namespace {

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

// The state letter of /proc/<pid>/stat, or 0 when the process is gone.
char ProcessState(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  const std::size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() ? line[paren + 2] : 0;
}

// The program running in the pane now, or -1 between sessions.
int CurrentProgram(TmuxPane& pane) {
  CommandResult child = RunCommand(
      "pgrep -P " + std::to_string(pane.PanePid()) + " -x " +
      ShellQuote(std::string(TARQ_BINARY).substr(std::string(TARQ_BINARY).rfind('/') + 1)));
  return child.Output.empty() ? -1 : std::atoi(child.Output.c_str());
}

// True when the program is asleep waiting (twice in a row, 50 ms apart),
// or has no session running, within `timeoutMs`.
bool SettlesIntoAKeyWait(TmuxPane& pane, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int asleep = 0;
  while (std::chrono::steady_clock::now() < end) {
    const int pid = CurrentProgram(pane);
    const char state = pid > 0 ? ProcessState(pid) : 'S';
    asleep = state == 'S' || state == 0 ? asleep + 1 : 0;
    if (asleep >= 2) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// tmux key names: everything a user's keyboard sends but the keys that
// signal the program (Ctrl-C, Ctrl-Z, Ctrl-\) or stop the terminal's
// output (Ctrl-S).
std::vector<std::string> KeyNames() {
  std::vector<std::string> names = {"Up",    "Down",  "Left", "Right", "Enter",  "Home", "End",
                                    "PPage", "NPage", "IC",   "DC",    "BSpace", "Tab",  "Space",
                                    "C-a",   "C-h",   "C-j",  "C-u",   "M-x",    "S-Tab"};
  for (const char* f : {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"})
    names.emplace_back(f);
  for (char c :
       std::string("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-+$*?,"))
    names.push_back(std::string(1, c));
  return names;
}

TEST(RealTerminalRandomKeys, StaysResponsiveAndEndsOnlyByDesign) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const int total = EnvInt("TARQ_TMUX_KEYS", 2000);
  TempDir dir;
  const std::string log = dir / "statuses";
  const std::string stop = dir / "stop";
  // Session after session until told to stop, each status logged.
  const std::string command = "cd " + ShellQuote(dir.Path()) + " && while [ ! -e stop ]; do " +
                              "env LC_ALL=C.UTF-8 " + ShellQuote(TARQ_BINARY) +
                              "; echo $? >> statuses; done";
  TmuxPane pane(command, 80, 25, "stty -a");
  ASSERT_TRUE(pane.WaitForText("Enter/edit Funct as polynomial")) << pane.Last();

  const std::vector<std::string> names = KeyNames();
  std::mt19937 rng(20260101);
  std::uniform_int_distribution<std::size_t> pick(0, names.size() - 1);
  std::uniform_int_distribution<int> rare(0, 99);
  for (int sent = 0; sent < total;) {
    std::string batch;
    for (int i = 0; i < 50 && sent < total; ++i, ++sent) {
      // Down and Enter most of all, so that the menus open their screens;
      // Escape now and then, which also ends a session at the main menu.
      const int r = rare(rng);
      const std::string name = r < 25   ? "Down"
                               : r < 45 ? "Enter"
                               : r < 47 ? "Escape"
                                        : names[pick(rng)];
      batch += ' ';
      batch += ShellQuote(name);
    }
    pane.SendKeys(batch);
    ASSERT_TRUE(SettlesIntoAKeyWait(pane, 5000)) << "no key wait after " << sent << " keys\n"
                                                 << pane.Capture();
  }

  // Stop the loop and leave: Escape, spaced so that none starts a sequence,
  // brings every screen back to the main menu, where it quits.
  std::ofstream(stop).put('\n');
  bool ended = false;
  for (int i = 0; i < 40 && !ended; ++i) {
    pane.SendKeys("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    ended = pane.Capture().find("[exit ") != std::string::npos;
  }
  ASSERT_TRUE(ended || pane.WaitForExit(2000).has_value()) << pane.Capture();
  ASSERT_TRUE(pane.WaitForText("icanon")) << pane.Last();
  const std::string screen = pane.Capture();
  for (const char* mode : {"icanon", "echo", "icrnl", "isig"})
    EXPECT_TRUE(HasWord(screen, mode)) << mode << " is off\n" << screen;

  std::ifstream statuses(log);
  int sessions = 0;
  for (int status; statuses >> status; ++sessions)
    EXPECT_TRUE(status == 0 || status == 1) << "session " << sessions << " ended with " << status;
  EXPECT_GE(sessions, 1);
  std::printf("real terminal: %d random keys, %d sessions\n", total, sessions);
}

}  // namespace
}  // namespace tarq::test
