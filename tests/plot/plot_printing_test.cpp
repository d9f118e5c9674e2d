#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/printer.h"
#include "plot/locus_plot.h"
#include "support/harness.h"
#include "support/plot_platform.h"

namespace tarq::test {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  TempDir() : path(fs::temp_directory_path() / ("tarq-plotprint-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
  fs::path path;
};

RunOptions PrinterAt(const std::string& path) {
  RunOptions o;
  o.RealPrinter = true;
  o.Env["TARQ_PRINTER"] = path;
  return o;
}

TEST(PlotPrinting, PrintsToThePrinterFileAndReturnsWithoutASecondKey) {
  TempDir dir;
  ProgramState s = FirstOrderState();
  ProgramRun memory(Keys{'p'});
  EXPECT_FALSE(PlotLoci(memory.platform, s).EndsProgram);
  ProgramRun file(Keys{'p'}, PrinterAt(dir / "lpt.prn"));
  EXPECT_FALSE(PlotLoci(file.platform, s).EndsProgram);
  EXPECT_EQ(file.keyboard.Remaining(), 0u);
  EXPECT_FALSE(file.display.isOpen);
  std::ifstream in(dir / "lpt.prn", std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(memory.printer.bytes.empty());
  EXPECT_EQ(bytes, memory.printer.bytes);
}

TEST(PlotPrinting, VirtualPrinterGivesAPagePerPrintout) {
  TempDir dir;
  ProgramState s = FirstOrderState();
  // Keys typed ahead are read and dropped by the printout, so each
  // printout gets a run of its own.
  for (int i = 0; i < 2; ++i) {
    ProgramRun run(Keys{'p'}, PrinterAt(dir / "plot.png"));
    EXPECT_FALSE(PlotLoci(run.platform, s).EndsProgram);
  }
  EXPECT_TRUE(fs::exists(dir / "plot.png"));
  EXPECT_TRUE(fs::exists(dir / "plot-2.png"));
  EXPECT_FALSE(fs::exists(dir / "plot-3.png"));
}

// The script holds only the "p": a key typed ahead would be read and
// dropped between bands, so the run ends at the key wait after the message.
TEST(PlotPrinting, PrinterFaultsAreReportedAndNothingIsLost) {
  TempDir dir;
  const fs::path was = fs::current_path();
  fs::current_path(dir.path);
  fs::create_directory("adir");
  // Rows 10 and 11, apart by a "|": a message that would run past the
  // row's end from column 10 starts on the next row.
  struct Case {
    std::string printer, shown;
  } cases[] = {
      {"nowhere/lpt.prn",
       "         Printer error: cannot open nowhere/lpt.prn: No such file or directory|"},
      {"adir", "         Printer error: cannot open adir: Is a directory|"},
      {"/dev/full", "         Printer error: cannot write /dev/full: No space left on device|"},
      {"nowhere/plot.png",
       "|Printer error: cannot write nowhere/plot.png: No such file or directory"},
  };
  for (const Case& c : cases) {
    ProgramRun run(Keys{'p'}, PrinterAt(c.printer));
    ProgramState s = FirstOrderState();
    s.Tf.DenCoef[0] = {7, 0};
    const ProgramState before = s;
    run.console.GotoXY(10, 10);
    EXPECT_THROW((void)PlotLoci(run.platform, s), ScriptExhausted)
        << "a key wait after the message";
    EXPECT_EQ(Row(run.console, 10) + "|" + Row(run.console, 11), c.shown) << c.printer;
    EXPECT_FALSE(run.display.isOpen);
    EXPECT_EQ(s.Result.Rows, before.Result.Rows);
    EXPECT_EQ(s.Tf.DenCoef, before.Tf.DenCoef);
    EXPECT_TRUE(s.LociValid && s.TfDefined);
  }
  fs::current_path(was);
}

TEST(PlotPrinting, AFaultWithALongPathKeepsToOneRow) {
  TempDir dir;
  const std::string path = dir / (std::string(70, 'n') + "/lpt.prn");
  ProgramRun run(Keys{'p'}, PrinterAt(path));
  ProgramState s = FirstOrderState();
  run.console.GotoXY(10, 10);
  EXPECT_THROW((void)PlotLoci(run.platform, s), ScriptExhausted);
  const std::string row = Row(run.console, 11);
  EXPECT_EQ(row.rfind("Printer error: cannot open ", 0), 0u) << row;
  EXPECT_NE(row.find("...nnn/lpt.prn: No such file or directory"), std::string::npos) << row;
  EXPECT_LE(row.size(), 79u);
  EXPECT_EQ(Row(run.console, 12), "") << "nothing wraps onto the next row";
}

// A printer pipe: with no reader the printout waits and ESC cancels it as
// between bands, with no message and no key wait; a reader that goes away
// makes the next printout a fault, and the loci are kept.
TEST(PlotPrinting, APrinterPipeWithoutAReaderIsCancelledByEscAndABrokenOneIsAFault) {
  const auto was = std::signal(SIGPIPE, SIG_IGN);
  TempDir dir;
  const std::string fifo = dir / "lpt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ProgramState s = FirstOrderState();
  {
    ProgramRun run(Keys{'p', 27}, PrinterAt(fifo));
    EXPECT_FALSE(PlotLoci(run.platform, s).EndsProgram);
    EXPECT_EQ(run.keyboard.Remaining(), 0u);
    EXPECT_FALSE(run.display.isOpen);
  }
  // Keys typed ahead are dropped by a printout: a run for each, one port.
  FilePrinterPort port(fifo);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ProgramRun first(Keys{'p'});
  first.UsePrinter(port);
  EXPECT_FALSE(PlotLoci(first.platform, s).EndsProgram);  // the whole printout fits in the pipe
  EXPECT_TRUE(first.console.RowText(1).find("Printer error") == std::string::npos);
  ::close(reader);
  ProgramRun second(Keys{'p'});
  second.UsePrinter(port);
  const ProgramState before = s;
  second.console.GotoXY(1, 5);
  EXPECT_THROW((void)PlotLoci(second.platform, s), ScriptExhausted)
      << "a key wait after the message";
  EXPECT_EQ(Row(second.console, 5), "Printer error: cannot write " + fifo + ": Broken pipe")
      << ScreenDump(second.console);
  EXPECT_EQ(s.Result.Rows, before.Result.Rows);
  std::signal(SIGPIPE, was);
}

}  // namespace
}  // namespace tarq::test
