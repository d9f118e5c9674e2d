#include "platform/end_signals.h"

#include <pthread.h>
#include <unistd.h>

#include "platform/temporary_file.h"

namespace tarq {

namespace {

pthread_t installingThread;
volatile sig_atomic_t installed = 0;

void RemoveFilesAndEnd(int sig) {
  if (HandedToInstallingThread(sig)) return;
  RemoveMarkedTemporaryFiles();
  EndBySignal(sig);
}

}  // namespace

void CatchSignal(int sig, void (*handler)(int), std::vector<std::function<void()>>& undo,
                 bool keepSet) {
  struct sigaction sa {
  }, old{};
  if (keepSet && sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_DFL) return;
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  for (int s : EndSignals) sigaddset(&sa.sa_mask, s);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, &old);
  undo.push_back([sig, old] { sigaction(sig, &old, nullptr); });
}

void EndBySignal(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);  // not reached: the default action has ended the process
}

bool HandedToInstallingThread(int sig) {
  if (installed == 0 || pthread_equal(pthread_self(), installingThread) != 0) return false;
  pthread_kill(installingThread, sig);
  return true;
}

void InstallEndSignals(void (*handler)(int), std::vector<std::function<void()>>& undo,
                       bool keepSet) {
  installingThread = pthread_self();
  installed = 1;
  for (int sig : EndSignals) CatchSignal(sig, handler, undo, keepSet);
  CatchSignal(SIGPIPE, SIG_IGN, undo, false);
}

EndSignalCleanup::EndSignalCleanup() { InstallEndSignals(RemoveFilesAndEnd, undo_, true); }

EndSignalCleanup::~EndSignalCleanup() {
  while (!undo_.empty()) {
    undo_.back()();
    undo_.pop_back();
  }
}

}  // namespace tarq
