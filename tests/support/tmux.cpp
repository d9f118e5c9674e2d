#include "support/tmux.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

namespace tarq::test {

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The condition is tried before the clock is looked at, so it is tested at least once even with a
// timeout of 0. The time spent in done() itself is not cut short.
template <typename F>
bool PollUntil(int timeoutMs, F&& done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    Sleep(50);
  }
}

}  // namespace

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return result;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) result.Output.append(buf, n);
  // The shell reports a command killed by a signal as 128 + signal too, so SIGKILL (9) gives 137
  // whether it hit the command or the shell.
  int status = pclose(p);
  if (WIFEXITED(status))
    result.Status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    result.Status = 128 + WTERMSIG(status);
  return result;
}

bool Highlighted(const std::string& pane, const std::string& item) {
  // tmux writes each attribute as a sequence of its own: bold, then the
  // colours, then the text.
  for (std::size_t at = pane.find(item); at != std::string::npos; at = pane.find(item, at + 1)) {
    std::size_t end = at;
    while (end > 0 && pane[end - 1] == 'm') {
      const std::size_t start = pane.rfind("\x1b[", end - 1);
      if (start == std::string::npos || pane.find_first_not_of("0123456789;", start + 2) != end - 1)
        break;  // no SGR sequence just before
      if (pane.compare(start, end - start, "\x1b[1m") == 0) return true;
      end = start;
    }
  }
  return false;
}

// Nothing is special inside single quotes except the quote itself, which is written by closing,
// adding an escaped quote and opening again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

bool WaitForProcessEnd(int pid, int timeoutMs) {
  return PollUntil(timeoutMs, [pid] {
    // Signal 0 only asks whether the process can be signalled. A zombie still answers, hence the
    // look at its state below.
    if (kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The process name stands in parentheses and may itself hold blanks or ')', so the last ')' is
    // the one to trust. In "12 (a) b) Z 1" the state is two characters after it.
    std::size_t paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'Z';
  });
}

bool TmuxAvailable() { return RunCommand("tmux -V >/dev/null 2>&1").Status == 0; }

// The trap is a handler, not an ignored signal: the command gets the default action back when it
// starts, so Ctrl-C still ends it. Quoting the whole script keeps $? from the outer shell, and the
// pane's shell expands it after the command.
TmuxPane::TmuxPane(const std::string& command, int cols, int rows, const std::string& after) {
  static int count = 0;
  // The process id separates test programs running at once, the counter the panes within one.
  socket_ = "tarq-test-" + std::to_string(getpid()) + "-" + std::to_string(++count);
  // The options come first so that they hold before the command can end.
  Tmux(
      "start-server \\; set -g remain-on-exit on \\; set -g status off \\; "
      "new-session -d -s tarq -x " +
      std::to_string(cols) + " -y " + std::to_string(rows) + " " +
      ShellQuote("trap : INT; " + command + "; echo \"[exit $?]\"; " +
                 (after.empty() ? ":" : after)));
}

TmuxPane::~TmuxPane() { Tmux("kill-server"); }

std::string TmuxPane::Tmux(const std::string& args) {
  // The empty configuration keeps the user's tmux settings out. Errors are dropped, so a failed
  // request looks like empty output, and a wait simply polls again.
  return RunCommand("tmux -u -L " + socket_ + " -f /dev/null " + args + " 2>/dev/null").Output;
}

void TmuxPane::SendKeys(const std::string& keys) { Tmux("send-keys -t tarq " + keys); }

std::string TmuxPane::Capture(bool attributes) {
  last_ = Tmux(std::string("capture-pane -p -t tarq") + (attributes ? " -e" : ""));
  return last_;
}

bool TmuxPane::WaitFor(const std::function<bool(const std::string&)>& holds, bool attributes,
                       int timeoutMs) {
  return PollUntil(timeoutMs, [&] { return holds(Capture(attributes)); });
}

bool TmuxPane::WaitForText(const std::string& text, int timeoutMs) {
  return WaitFor([&](const std::string& s) { return s.find(text) != std::string::npos; }, false,
                 timeoutMs);
}

std::optional<int> TmuxPane::WaitForExit(int timeoutMs) {
  static const std::string kMark = "[exit ";
  std::optional<int> status;
  PollUntil(timeoutMs, [&] {
    // The capture starts at the beginning of the history, so the mark is found even if later
    // output has scrolled it off the screen. last_ stays as it was.
    std::string pane = Tmux("capture-pane -p -S - -t tarq");
    std::size_t at = pane.rfind(kMark);
    if (at == std::string::npos) return false;
    // atoi stops at the bracket: "[exit 3]" gives 3.
    status = std::atoi(pane.c_str() + at + kMark.size());
    return true;
  });
  return status;
}

void TmuxPane::Resize(int cols, int rows) {
  Tmux("resize-window -t tarq -x " + std::to_string(cols) + " -y " + std::to_string(rows));
}

std::string TmuxPane::Format(const std::string& format) {
  std::string value = Tmux("display-message -p -t tarq " + ShellQuote(format));
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

bool TmuxPane::BellRung() {
  return Tmux("display-message -p -t tarq '#{window_bell_flag}'").rfind("1", 0) == 0;
}

void TmuxPane::Kill() { Tmux("kill-pane -t tarq"); }

int TmuxPane::PanePid() {
  return std::atoi(Tmux("display-message -p -t tarq '#{pane_pid}'").c_str());
}

bool HasWord(const std::string& text, const std::string& word) {
  auto blank = [](char c) { return c == ' ' || c == '\n'; };
  // A match inside a longer word does not end the search: in "-icanon icanon" the hit at 1 fails
  // on the '-' before it, and the one at 8 counts.
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool before = at == 0 || blank(text[at - 1]);
    const bool after = at + word.size() == text.size() || blank(text[at + word.size()]);
    if (before && after) return true;
  }
  return false;
}

bool HasBraille(const std::string& s) {
  for (std::size_t i = 0; i + 2 < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) == 0xE2 &&
        (static_cast<unsigned char>(s[i + 1]) & 0xFC) == 0xA0)
      return true;
  return false;
}

// A failed ASSERT returns from this function only, so a caller that must stop has to check for the
// failure itself. Each screen is awaited before its keys are sent, so that they don't land on the
// one before.
void EnterFirstOrderAndPlot(TmuxPane& pane) {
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
}

}  // namespace tarq::test
