#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/end_signals.h"
#include "platform/temporary_file.h"
#include "platform/terminal/renderer.h"

namespace tarq::terminal {

namespace {

// What the signal handlers need, set while a session is open. Only plain
// data: a handler may touch nothing else.
struct SignalState {
  termios saved{};
  int in = -1, out = -1;
  int wakeRead = -1, wakeWrite = -1;
  volatile sig_atomic_t lastUsedRow = 0;
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t resumed = 0;
};
SignalState g;

constexpr int kWakeSignals[] = {SIGWINCH, SIGCONT};

void RestoreFromHandler() {
  if (!g.active) return;
  char buf[64];
  std::size_t n = FormatLeaveSequence(buf, g.lastUsedRow);
  ssize_t w = write(g.out, buf, n);
  (void)w;
  tcsetattr(g.in, TCSANOW, &g.saved);
  g.active = 0;
}

// Restores the terminal, removes the half-written temporary files and ends
// the process by the same signal, so that the parent sees how it ended.
// Ctrl-C's SIGINT is raised in TARQ alone: the terminal has already sent it
// to the whole foreground group (a shell script running TARQ stops too),
// and a SIGINT sent to TARQ by itself is meant for it alone.
void OnEndSignal(int sig) {
  if (HandedToInstallingThread(sig)) return;
  RestoreFromHandler();
  RemoveMarkedTemporaryFiles();
  EndBySignal(sig);
}

void OnWakeSignal(int sig) {
  int saved = errno;
  if (sig == SIGCONT) g.resumed = 1;
  char b = 1;
  ssize_t w = write(g.wakeWrite, &b, 1);
  (void)w;
  errno = saved;
}

termios RawFrom(termios t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | INPCK | PARMRK);
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  // ISIG stays for Ctrl-C; the quit and suspend keys are switched off, as
  // a stopped or core-dumped TARQ would leave the terminal raw.
  t.c_cc[VQUIT] = _POSIX_VDISABLE;
  t.c_cc[VSUSP] = _POSIX_VDISABLE;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

}  // namespace

TerminalSession::TerminalSession(int inFd, int outFd) : in_(inFd), out_(outFd) {}

TerminalSession::~TerminalSession() { Close(); }

bool TerminalSession::Open(std::string& error) {
  termios saved{};
  if (tcgetattr(in_, &saved) != 0) {
    error = std::strerror(errno);
    return false;
  }
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::strerror(errno);
    return false;
  }
  undo_.push_back([pipeFds] {
    close(pipeFds[0]);
    close(pipeFds[1]);
  });
  g.saved = saved;
  g.in = in_;
  g.out = out_;
  g.wakeRead = pipeFds[0];
  g.wakeWrite = pipeFds[1];
  g.lastUsedRow = 0;
  g.resumed = 0;

  InstallEndSignals(OnEndSignal, undo_, false);
  for (int sig : kWakeSignals) CatchSignal(sig, OnWakeSignal, undo_);

  termios raw = RawFrom(saved);
  if (tcsetattr(in_, TCSANOW, &raw) != 0) {
    error = std::strerror(errno);
    Close();
    return false;
  }
  g.active = 1;
  undo_.push_back([this, saved] {
    g.active = 0;
    tcsetattr(in_, TCSANOW, &saved);
  });
  return true;
}

void TerminalSession::Close() {
  while (!undo_.empty()) {
    undo_.back()();
    undo_.pop_back();
  }
}

void TerminalSession::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(out_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw TerminalGone{};
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TerminalSession::WriteQuietly(std::string_view bytes) {
  try {
    Write(bytes);
  } catch (const TerminalGone&) {
  }
}

TerminalSession::Event TerminalSession::Wait(int timeoutMs) {
  pollfd fds[2] = {{in_, POLLIN, 0}, {g.wakeRead, POLLIN, 0}};
  int n = poll(fds, 2, timeoutMs);
  if (n < 0) {
    if (errno == EINTR) return Event::Wake;
    throw TerminalGone{};
  }
  if (n == 0) return Event::Timeout;
  if (fds[1].revents & POLLIN) return Event::Wake;
  if (fds[0].revents & POLLIN) return Event::Input;
  throw TerminalGone{};  // POLLHUP, POLLERR or POLLNVAL without input
}

std::size_t TerminalSession::Read(std::uint8_t* buf, std::size_t size) {
  for (;;) {
    ssize_t n = read(in_, buf, size);
    if (n > 0) return static_cast<std::size_t>(n);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
    throw TerminalGone{};  // end of input, or EIO once the terminal is gone
  }
}

bool TerminalSession::DrainWake() {
  char buf[64];
  while (read(g.wakeRead, buf, sizeof buf) > 0) {
  }
  bool resumed = g.resumed != 0;
  g.resumed = 0;
  return resumed;
}

void TerminalSession::ReenterRawMode() {
  termios raw = RawFrom(g.saved);
  tcsetattr(in_, TCSANOW, &raw);
}

void TerminalSession::Size(int& cols, int& rows) const {
  winsize ws{};
  if (ioctl(out_, TIOCGWINSZ, &ws) != 0 && ioctl(in_, TIOCGWINSZ, &ws) != 0) ws = {};
  cols = ws.ws_col > 0 ? ws.ws_col : 80;
  rows = ws.ws_row > 0 ? ws.ws_row : 25;
}

void TerminalSession::SetLastUsedRow(int row) { g.lastUsedRow = row; }

}  // namespace tarq::terminal
