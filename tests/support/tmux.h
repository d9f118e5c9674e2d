// Running the real program: as a plain process, and in a real terminal.
//
// `TmuxPane` starts a command in a detached tmux session of its own (a
// private server socket per pane, so tests run in parallel), sized 80x25
// with no status line, and keeps the pane after the command ends so that
// its last screen can be read. The command runs under a shell that prints
// its exit status into the pane afterwards ("[exit N]"), then runs `after`
// in the same terminal: tmux does not always learn a pane's status. The
// shell traps SIGINT so that a Ctrl-C to the whole foreground group ends
// only the command. Every wait is bounded.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tarq::test {

struct CommandResult {
  int Status = -1;  // exit status, or 128 + signal
  std::string Output;
};

// Runs `command` with /bin/sh and collects its standard output.
CommandResult RunCommand(const std::string& command);
// True when `item` is drawn bold in a capture taken with its attributes:
// tmux prints the SGR just before it.
bool Highlighted(const std::string& pane, const std::string& item);
// True when `word` stands alone in `text` (so "icanon", not "-icanon").
bool HasWord(const std::string& text, const std::string& word);

// Any character of the braille block U+2800..U+28FF, as UTF-8 (E2 A0..A3).
bool HasBraille(const std::string& s);
// `s` as one word for /bin/sh.
std::string ShellQuote(const std::string& s);
bool TmuxAvailable();
// Waits until process `pid` has ended (or is a zombie); false after `timeoutMs`.
bool WaitForProcessEnd(int pid, int timeoutMs = 10000);

class TmuxPane {
 public:
  explicit TmuxPane(const std::string& command, int cols = 80, int rows = 25,
                    const std::string& after = "");
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // Keys in tmux's names ("Down", "Escape", "C-c"), separated by blanks.
  void SendKeys(const std::string& keys);
  // The pane's text; with `attributes` its SGR sequences too.
  std::string Capture(bool attributes = false);
  // Polls the pane until `holds` is true of it; false after `timeoutMs`.
  bool WaitFor(const std::function<bool(const std::string&)>& holds, bool attributes = false,
               int timeoutMs = 10000);
  bool WaitForText(const std::string& text, int timeoutMs = 10000);
  // The exit status once the command has ended; nullopt after `timeoutMs`.
  std::optional<int> WaitForExit(int timeoutMs = 10000);
  void Resize(int cols, int rows);
  // True once the program has rung the terminal's bell.
  bool BellRung();
  // The process id of the pane's shell; the command is its child.
  int PanePid();
  // A tmux format of the pane ("#{pane_title}", "#{mouse_any_flag}").
  std::string Format(const std::string& format);
  // Closes the pane as a terminal window that is shut: its program gets a
  // hang-up.
  void Kill();
  // The last capture taken, for failure messages.
  const std::string& Last() const { return last_; }

 private:
  std::string Tmux(const std::string& args);

  std::string socket_;
  std::string last_;
};

// The keys for 1/(s + 1) with K = 5, then Calc & Plot, until the braille
// plot is up (a gtest assertion fails where a screen does not come).
void EnterFirstOrderAndPlot(TmuxPane& pane);

}  // namespace tarq::test
