// The signals that end the program, and how it ends by one.
//
// Every signal whose default action ends the process and that a handler
// may catch is caught while TARQ writes files: the handler removes the
// temporary files being written (temporary_file.h), and the process then
// ends by the same signal, its handler back at the default action, so
// that whoever started it sees how it ended (a shell shows 128 + the
// signal's number). The signal is raised in this process alone: a
// Ctrl-C at the terminal already reached the whole foreground group.
#pragma once

#include <csignal>
#include <functional>
#include <vector>

namespace tarq {

inline constexpr int EndSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2,
                                     SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

// From a handler: the signal's default action back, the signal let
// through and raised again. Async-signal-safe; does not return.
[[noreturn]] void EndBySignal(int sig);

// From a handler: when it runs on another thread than the one that
// installed the end signals, sends the signal on to that thread and says
// so; the handler then returns. A process-directed signal goes to any
// thread that does not hold it off, and only the installing thread holds
// the signals off while its files are given their names (HeldSignals), so
// a worker thread must not end the process in the middle of that.
// Async-signal-safe.
bool HandedToInstallingThread(int sig);

// Installs `handler` for `sig`, restarting the calls it interrupts, with
// every end signal held off while it runs; the undo goes to `undo`. With
// `keepSet` a signal whose action is not the default stays as it is: one
// ignored from the start (nohup's SIGHUP, a background job's SIGINT), or
// one that the process hosting TARQ handles itself.
void CatchSignal(int sig, void (*handler)(int), std::vector<std::function<void()>>& undo,
                 bool keepSet = false);

// Installs `handler` for every end signal (each held off while any of them
// is handled) and ignores SIGPIPE, so that a write to a pipe nobody reads
// fails with EPIPE instead of ending the program; the undo of each change
// goes to `undo`, to be run in reverse; `keepSet` as above.
void InstallEndSignals(void (*handler)(int), std::vector<std::function<void()>>& undo,
                       bool keepSet);

// The handlers of a program without a terminal (the batch mode): each end
// signal removes the marked temporary files and ends the process by the
// signal; a signal whose action was set before (ignored from the start,
// or handled by a host process) stays as it was. Put back as they were
// when it goes.
class EndSignalCleanup {
 public:
  EndSignalCleanup();
  ~EndSignalCleanup();
  EndSignalCleanup(const EndSignalCleanup&) = delete;
  EndSignalCleanup& operator=(const EndSignalCleanup&) = delete;

 private:
  std::vector<std::function<void()>> undo_;
};

}  // namespace tarq
