#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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
  PlotLoci(memory.platform, s);
  ProgramRun file(Keys{'p'}, PrinterAt(dir / "lpt.prn"));
  PlotLoci(file.platform, s);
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
    PlotLoci(run.platform, s);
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
  struct Case {
    std::string printer, line;
  } cases[] = {
      {"nowhere/lpt.prn", "Printer error: cannot open nowhere/lpt.prn: No such file or directory"},
      {"adir", "Printer error: cannot open adir: Is a directory"},
      {"/dev/full", "Printer error: cannot write /dev/full: No space left on device"},
      {"nowhere/plot.png",
       "Printer error: cannot write nowhere/plot.png: No such file or directory"},
  };
  for (const Case& c : cases) {
    ProgramRun run(Keys{'p'}, PrinterAt(c.printer));
    ProgramState s = FirstOrderState();
    s.Tf.DenCoef[0] = {7, 0};
    const ProgramState before = s;
    run.console.GotoXY(10, 10);
    EXPECT_THROW(PlotLoci(run.platform, s), ScriptExhausted) << "a key wait after the message";
    EXPECT_EQ(Row(run.console, 10), std::string(9, ' ') + c.line);
    EXPECT_FALSE(run.display.isOpen);
    EXPECT_EQ(s.Loci, before.Loci);
    EXPECT_EQ(s.Tf.DenCoef, before.Tf.DenCoef);
    EXPECT_TRUE(s.LociValid && s.TfDefined);
  }
  fs::current_path(was);
}

}  // namespace
}  // namespace tarq::test
