// The terminal device itself: raw mode, signals, reading and writing.
//
// A `TerminalSession` owns every change TARQ makes to the terminal and to
// the process's signal handling, and undoes them in reverse order when it
// closes. Ctrl-C stays a signal (the tty keeps ISIG) so that it ends the
// program at once even while it computes. Every terminating signal that
// can be caught (Ctrl-C's SIGINT, SIGTERM, SIGHUP, SIGQUIT, the user,
// timer and limit signals) restores the terminal, removes the temporary
// files being written and ends the process by that signal, raised in TARQ
// alone (Ctrl-C at the terminal has reached the whole foreground group
// already, so the shell that started TARQ sees it too). SIGPIPE is ignored: a write to a broken
// pipe fails instead. SIGWINCH and SIGCONT only wake the key wait, through a pipe, so that the
// screen is measured and redrawn.
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarq::terminal {

// The terminal went away (hang-up, end of input, a write that failed).
struct TerminalGone {};

class TerminalSession {
 public:
  TerminalSession(int inFd, int outFd);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Enters raw mode and installs the signal handlers; false (with the
  // reason in `error`) when the terminal refuses, with nothing changed.
  bool Open(std::string& error);
  // Undoes everything Open did, in reverse; safe to call twice.
  void Close();

  // Writes all of `bytes`; throws TerminalGone when the terminal is gone.
  void Write(std::string_view bytes);
  // Writes without throwing, for the way out.
  void WriteQuietly(std::string_view bytes);

  enum class Event { Input, Wake, Timeout };
  // Waits up to `timeoutMs` (-1: no limit) for input or a wake-up signal.
  // Throws TerminalGone at a hang-up.
  Event Wait(int timeoutMs);
  // Reads what input is there (after Event::Input); throws TerminalGone
  // at the end of input.
  std::size_t Read(std::uint8_t* buf, std::size_t size);
  // Takes the wake-up bytes out of the pipe; true when a resume (SIGCONT)
  // was among them, which asks for raw mode again.
  bool DrainWake();
  void ReenterRawMode();

  // Columns and rows of the terminal; 80x25 when it cannot tell.
  void Size(int& cols, int& rows) const;
  // Where the signal handler leaves the cursor: below this row.
  void SetLastUsedRow(int row);

 private:
  int in_, out_;
  std::vector<std::function<void()>> undo_;
};

}  // namespace tarq::terminal
