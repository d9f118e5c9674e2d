// The terminal session's signal handling, in a child process on a
// pseudo-terminal of its own: a signal that ends the program in the middle
// of a replace leaves the terminal as it was and no temporary file, and a
// write to a broken pipe fails instead of killing the program.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/terminal/tty.h"
#include "support/files_double.h"

namespace tarq::test {
namespace {

// The real file system, with a signal sent to the process itself once a
// few writes of a replace have gone through: the program is ended half-way.
class SignalledMidWrite : public PosixFileSystem {
 public:
  SignalledMidWrite(std::string base, int sig) : PosixFileSystem(std::move(base)), sig_(sig) {}

 protected:
  ssize_t SysWrite(int fd, const char* data, std::size_t size) override {
    std::size_t part = size < 4096 ? size : 4096;
    ssize_t n = PosixFileSystem::SysWrite(fd, data, part);
    if (++writes_ == 3) raise(sig_);
    return n;
  }

 private:
  int sig_;
  int writes_ = 0;
};

// Runs `child` in a forked process of its own session (so that Ctrl-C's
// signal to the process group reaches no test runner) with the slave side
// of a fresh pseudo-terminal; the wait status, and the terminal's modes
// before and after.
struct ChildRun {
  int Status = -1;
  termios Before{}, After{};
};

template <typename F>
ChildRun RunWithTerminal(F child) {
  ChildRun run;
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return run;
  tcgetattr(slave, &run.Before);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    close(master);
    child(slave);
    _exit(99);
  }
  // The child's leave sequence goes to the master side: read it away so
  // that no write can block.
  char buf[256];
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    fd_set in;
    FD_ZERO(&in);
    FD_SET(master, &in);
    timeval tick{0, 20000};
    if (select(master + 1, &in, nullptr, nullptr, &tick) > 0 && read(master, buf, sizeof buf) <= 0)
      usleep(20000);
  }
  run.Status = status;
  tcgetattr(slave, &run.After);
  close(master);
  close(slave);
  return run;
}

TEST(EndSignals, ASignalDuringAReplaceRestoresTheTerminalAndLeavesNoTemporaryFile) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGXFSZ}) {
    TempDir dir;
    dir.Put("BIG.LST", "old listing\r\n");
    ChildRun run = RunWithTerminal([&](int tty) {
      terminal::TerminalSession session(tty, tty);
      std::string error;
      if (!session.Open(error)) _exit(98);
      SignalledMidWrite fs(dir.Path(), sig);
      (void)fs.WriteLines("BIG.LST", std::vector<std::string>(20000, std::string(70, 'x')));
    });
    ASSERT_TRUE(WIFSIGNALED(run.Status)) << strsignal(sig) << " status " << run.Status;
    EXPECT_EQ(WTERMSIG(run.Status), sig);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"BIG.LST"}) << strsignal(sig);
    EXPECT_EQ(dir.Get("BIG.LST"), "old listing\r\n");
    EXPECT_EQ(run.After.c_lflag, run.Before.c_lflag) << strsignal(sig);
    EXPECT_EQ(run.After.c_iflag, run.Before.c_iflag) << strsignal(sig);
  }
}

TEST(EndSignals, AWriteToABrokenPipeFailsInsteadOfKillingTheProgram) {
  ChildRun run = RunWithTerminal([](int tty) {
    int fds[2];
    if (pipe(fds) != 0) _exit(97);
    close(fds[0]);  // nobody reads
    terminal::TerminalSession session(tty, fds[1]);
    std::string error;
    if (!session.Open(error)) _exit(98);
    try {
      session.Write("screen");
    } catch (const terminal::TerminalGone&) {
      session.Close();
      struct sigaction now {};
      sigaction(SIGPIPE, nullptr, &now);
      _exit(now.sa_handler == SIG_DFL ? 0 : 96);  // the default is back after the session
    }
    _exit(95);
  });
  ASSERT_TRUE(WIFEXITED(run.Status)) << "status " << run.Status;
  EXPECT_EQ(WEXITSTATUS(run.Status), 0);
  EXPECT_EQ(run.After.c_lflag, run.Before.c_lflag);
}

}  // namespace
}  // namespace tarq::test
