// The batch mode's outputs as the real binary writes them: pipes read
// slowly or given up, full and closed outputs, FIFOs without a reader,
// targets that clash, gain steps without roots, and signals at any moment
// of the writes. A failed run leaves every regular target as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "build.h"
#include "support/files_double.h"
#include "support/tmux.h"

namespace tarq::test {
namespace {

const std::string kBinary = TARQ_BINARY;
const std::string kSource = TARQ_SOURCE_DIR;
const std::string kProgram = std::string(BuildName) + ": ";

// `script` run by bash in `dir`, with the program as "$T"; what it printed
// on standard output (its standard error goes to the file "err").
CommandResult Bash(const TempDir& dir, const std::string& script) {
  return RunCommand("cd " + ShellQuote(dir.Path()) + " && T=" + ShellQuote(kBinary) + " bash -c " +
                    ShellQuote(script) + " 2>err");
}

// A transfer-function file of a degree-10 numerator over a degree-20
// denominator, whose outputs fill a pipe several times over.
std::string Degree20System() {
  auto poly = [](int n, double first, double step) {
    std::vector<double> c{1};
    for (int k = 0; k < n; ++k) {
      const double root = -(first + step * k);
      c.push_back(0);
      for (std::size_t i = c.size() - 1; i > 0; --i) c[i] -= root * c[i - 1];
    }
    return c;  // highest power first
  };
  std::string text;
  auto line = [&text](const std::string& s) { text += " " + s + "\r\n"; };
  for (auto [degree, coefficients] : {std::pair{10, poly(10, 1.5, 1)}, {20, poly(20, 0.7, 0.7)}}) {
    line(std::to_string(degree));
    for (double c : coefficients) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.10E", c);
      line(buf);
    }
  }
  line("1.0E+03");
  return text;
}

std::string Example(const TempDir& dir, const std::string& name) {
  CommandResult r =
      RunCommand("cp " + ShellQuote(kSource + "/examples/" + name) + " " + ShellQuote(dir / name));
  EXPECT_EQ(r.Status, 0);
  return dir.Get(name);
}

TEST(BatchOutputs, ASlowPipeGetsTheWholeOutput) {
  TempDir dir;
  dir.Put("D20.XFR", Degree20System());
  ASSERT_EQ(Bash(dir, "$T --batch D20.XFR --loci 100 --csv whole.csv").Status, 0);
  const std::string whole = dir.Get("whole.csv");
  ASSERT_GT(whole.size(), 2u * 65536) << "more than a pipe holds";
  for (const char* target : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(target);
    CommandResult r = Bash(dir, std::string("set -o pipefail; $T --batch D20.XFR --loci 100 "
                                            "--json j.json --csv ") +
                                    target + " | (sleep 0.5; cat >got.csv)");
    EXPECT_EQ(r.Status, 0) << dir.Get("err");
    EXPECT_EQ(dir.Get("err"), "");
    EXPECT_TRUE(dir.Get("got.csv") == whole) << dir.Get("got.csv").size() << " bytes";
    EXPECT_NE(dir.Get("j.json"), "<missing>");
  }
}

// Each way an in-place output fails, beside a regular target that must
// stay byte for byte as it was, and one that must not appear.
TEST(BatchOutputs, AFailingPipeOrDeviceLeavesTheOtherTargetsAsTheyWere) {
  const std::string run = "$T --batch D20.XFR --loci 100 --json keep.json --svg new.svg ";
  struct Case {
    std::string Script, Line;  // the line a prefix; the script adds the status
  } cases[] = {
      {run + "--csv fifo; echo $? >&2",
       kProgram + "fifo: a pipe nobody reads from; nothing written"},
      {run + "--csv /dev/full; echo $? >&2",
       kProgram + "/dev/full: No space left on device; nothing written"},
      {run + "--csv - >/dev/full; echo $? >&2",
       kProgram + "standard output: No space left on device; nothing written"},
      {run + "--csv - >&-; echo $? >&2", kProgram + "standard output: not open; nothing written"},
      {run + "--csv - | head -c1 >/dev/null; echo ${PIPESTATUS[0]} >&2",
       kProgram + "standard output: Broken pipe after "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Script);
    TempDir dir;
    dir.Put("D20.XFR", Degree20System());
    dir.Put("keep.json", "old json\n");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    Bash(dir, c.Script);
    const std::string err = dir.Get("err");
    EXPECT_EQ(err.rfind(c.Line, 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << "one line, then the status: " << err;
    EXPECT_EQ(err.substr(err.find('\n')), "\n1\n") << "exit status 1: " << err;
    EXPECT_EQ(dir.Get("keep.json"), "old json\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"D20.XFR", "err", "fifo", "keep.json"}));
  }
}

TEST(BatchOutputs, TargetsThatClashAreUsageErrors) {
  TempDir dir;
  const std::string lead = Example(dir, "LEAD.XFR");
  const std::string plt = Example(dir, "ROOTTARQ.PLT");
  dir.Put("k1", "old\n");
  ASSERT_EQ(symlink("k1", (dir / "link").c_str()), 0);
  const std::string hint = " (try --help)\n";
  struct Case {
    std::string Args, Line;
  } cases[] = {
      {"--csv k1 --json ./k1", "--json ./k1: the same file as --csv k1"},
      {"--csv new --json ./new", "--json ./new: the same file as --csv new"},
      {"--listing link --png k1", "--png k1: the same file as --listing link"},
      {"--csv LEAD.XFR", "--csv LEAD.XFR: that is the input file LEAD.XFR"},
      {"--svg ROOTTARQ.PLT", "--svg ROOTTARQ.PLT: that is the KALDO template ROOTTARQ.PLT"},
      {"--kaldo R --listing R.LOC", "R.LOC of --kaldo: the same file as --listing R.LOC"},
      {"--csv - --json -", "--csv - and --json -: two outputs on standard output"},
      {"--png - --svg -", "--png - and --svg -: two outputs on standard output"},
      {"--csv - --report", "--csv - and --report: two outputs on standard output"},
      {"--csv - --json /dev/stdout >out", "--json /dev/stdout: the same file as --csv -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args);
    const CommandResult r = Bash(dir, "$T --batch LEAD.XFR " + c.Args);
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(dir.Get("err"), kProgram + c.Line + hint);
    EXPECT_EQ(r.Output, "");
    EXPECT_EQ(dir.Get("LEAD.XFR"), lead);
    EXPECT_EQ(dir.Get("ROOTTARQ.PLT"), plt);
    EXPECT_EQ(dir.Get("k1"), "old\n");
    std::vector<std::string> names = dir.Names();
    std::erase(names, "out");
    EXPECT_EQ(names, (std::vector<std::string>{"LEAD.XFR", "ROOTTARQ.PLT", "err", "k1", "link"}));
  }
  // The null device takes any number of outputs.
  EXPECT_EQ(Bash(dir, "$T --batch LEAD.XFR --csv /dev/null --json /dev/null").Status, 0);
}

TEST(BatchOutputs, GainStepsWithoutRootsFailAndACancellationIsNoted) {
  TempDir dir;
  Example(dir, "LEAD.XFR");
  // A gain whose polynomials overflow the build's numbers.
  const std::string huge =
      "1e" + std::to_string(std::numeric_limits<Float>::max_exponent10 * 4 / 5);
  CommandResult r = Bash(dir, "$T --batch LEAD.XFR --gain " + huge + " --csv out.csv");
  EXPECT_EQ(r.Status, 1);
  const std::string err = dir.Get("err");
  EXPECT_EQ(
      err.rfind(kProgram + "45 of 46 gain steps without all their roots, the first at k = ", 0), 0u)
      << err;
  EXPECT_EQ(err.substr(err.size() - 18), "; nothing written\n") << err;
  EXPECT_FALSE(dir.Has("out.csv"));

  // (2 - s)/(s + 2) at k = 1 is the constant 4: no root, rightly.
  dir.Put("CANCEL.XFR", " 1\r\n -1\r\n 2\r\n 1\r\n 1\r\n 2\r\n 2\r\n");
  r = Bash(dir, "$T --batch CANCEL.XFR --loci 4 --exponent 1 --csv -");
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(dir.Get("err"), kProgram +
                                "1 of 5 gain steps with fewer roots than poles, where the leading "
                                "coefficient cancels, the first at k = 1\n");
  EXPECT_EQ(r.Output.find("\n1,"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("\n2,1,6,0,-1,6\n"), std::string::npos) << r.Output;
}

// The outputs of one run, by name.
using FileSet = std::map<std::string, std::string>;
const char* const kTargets[] = {"a.csv", "b.json", "c.txt", "d.svg",
                                "R.PLT", "R.POL",  "R.LOC", "R.ZRO"};

FileSet Contents(const TempDir& dir) {
  FileSet set;
  for (const char* name : kTargets) set[name] = dir.Get(name);
  return set;
}

void PutAll(const TempDir& dir, const FileSet& set) {
  for (const auto& [name, bytes] : set) dir.Put(name, bytes);
}

// Starts the run in `dir` with no standard input or output; its pid.
pid_t StartRun(const TempDir& dir, const std::vector<std::string>& args,
               rlim_t sizeLimit = RLIM_INFINITY) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.Path().c_str()) != 0) _exit(97);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0), dup2(null, 1), dup2(null, 2);
    if (sizeLimit != RLIM_INFINITY) {
      rlimit limit{sizeLimit, sizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv{const_cast<char*>(kBinary.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(kBinary.c_str(), argv.data());
    _exit(98);
  }
  return pid;
}

const std::vector<std::string> kRunArgs = {"--batch", "LEAD.XFR", "--loci",  "100",       "--csv",
                                           "a.csv",   "--json",   "b.json",  "--listing", "c.txt",
                                           "--svg",   "d.svg",    "--kaldo", "R"};

// Runs killed by SIGTERM, SIGINT and SIGHUP at random moments from the
// start to a little after a whole run's time: no temporary file is left,
// and the targets are either all as they were or all new, each whole.
// 500 runs (TARQ_SIGNAL_RUNS for more) take two seconds; a slow build (the
// sanitizers start each run ten times slower) stops after eight, at no
// fewer than 50 runs.
TEST(BatchSignals, ARunKilledAtAnyMomentLeavesTheTargetsAllOldOrAllNew) {
  TempDir dir;
  Example(dir, "LEAD.XFR");
  Example(dir, "ROOTTARQ.PLT");
  FileSet old;
  for (const char* name : kTargets) old[name] = std::string("old ") + name + "\n";
  PutAll(dir, old);
  std::vector<std::string> names = dir.Names();

  auto wait = [](pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  };
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(wait(StartRun(dir, kRunArgs)), 0);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - start)
                         .count();
  const FileSet fresh = Contents(dir);
  for (const char* name : kTargets) ASSERT_NE(fresh.at(name), old.at(name)) << name;
  PutAll(dir, old);

  std::mt19937 random(24);
  std::uniform_int_distribution<long> moment(0, whole + whole / 4);
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  const char* wanted = std::getenv("TARQ_SIGNAL_RUNS");
  const int runs = wanted != nullptr ? std::max(1, std::atoi(wanted)) : 500;
  const auto budget = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  int killed = 0, finished = 0, renewed = 0, run = 0;
  for (; run < runs && (run < 50 || wanted != nullptr || std::chrono::steady_clock::now() < budget);
       ++run) {
    const int sig = signals[run % 3];
    const pid_t pid = StartRun(dir, kRunArgs);
    usleep(static_cast<useconds_t>(moment(random)));
    kill(pid, sig);
    const int status = wait(pid);
    const FileSet now = Contents(dir);
    const bool allOld = now == old, allNew = now == fresh;
    ASSERT_TRUE(allOld || allNew) << "run " << run << ", " << strsignal(sig);
    ASSERT_EQ(dir.Names(), names) << "run " << run << ", " << strsignal(sig);
    if (WIFSIGNALED(status)) {
      ASSERT_EQ(WTERMSIG(status), sig);
      ++killed;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      ASSERT_TRUE(allNew);
      ++finished;
    }
    if (allNew) {
      ++renewed;
      PutAll(dir, old);
    }
  }
  std::printf("%d runs of %lld us: %d killed, %d finished, %d left the new set\n", run,
              static_cast<long long>(whole), killed, finished, renewed);
}

// A file-size limit stops the run with SIGXFSZ half-way through a
// temporary file: that file goes, and the targets stay as they were.
TEST(BatchSignals, AFileSizeLimitLeavesNoTemporaryFile) {
  TempDir dir;
  dir.Put("D20.XFR", Degree20System());
  dir.Put("keep.json", "old\n");
  const pid_t pid = StartRun(
      dir, {"--batch", "D20.XFR", "--loci", "100", "--json", "keep.json", "--csv", "big.csv"},
      50 * 1024);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(dir.Get("keep.json"), "old\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"D20.XFR", "keep.json"}));
}

}  // namespace
}  // namespace tarq::test
