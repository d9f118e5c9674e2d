// Files far larger than anything TARQ reads, and sparse ones of
// gigabytes: each read ends at once, holding no more than a line at a time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>

#include "entry/tf_file.h"
#include "export/plotter_files.h"
#include "support/files_double.h"

namespace tarq::test {
namespace {

// A field of /proc/self/status in kB.
long StatusKb(const std::string& field) {
  // The colon keeps a field from matching a longer name that starts the same way, and stol skips
  // the padding and stops before "kB". A field that is not found gives -1.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

struct Cost {
  double Seconds = 0;
  long PeakGrowthKb = 0;  // how far the peak resident size rose above the size at the start
};

// Runs the read and keeps its figures in the test's XML report.
Cost Measured(const std::string& what, const std::function<void()>& read) {
  // Writing 5 resets the peak, VmHWM, to the current resident size; without it, memory used
  // earlier, such as for building the test file, would count against the read. The temporary
  // stream closes at the end of the statement, so the reset is done before VmRSS is taken.
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
  const long before = StatusKb("VmRSS");
  const auto start = std::chrono::steady_clock::now();
  read();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const Cost cost{took.count(), StatusKb("VmHWM") - before};
  ::testing::Test::RecordProperty(what + " ms", std::to_string(cost.Seconds * 1000));
  ::testing::Test::RecordProperty(what + " peak growth kB", std::to_string(cost.PeakGrowthKb));
  return cost;
}

// A file of `size` bytes that holds `head` and then only a hole.
void PutSparse(const TempDir& dir, const std::string& name, const std::string& head, off_t size) {
  dir.Put(name, head);
  // Lengthening the file adds a hole that takes up no disk blocks and reads as zero bytes, in
  // which there is no line end.
  ASSERT_EQ(truncate((dir / name).c_str(), size), 0);
}

// 16 MB is less than the 20 MB template of empty lines, so a reader that held that whole file
// would go over it.
constexpr long kMaxGrowthKb = 16 * 1024;

TEST(BoundedInput, HugeAndSparseTemplatesAreRefusedAtOnce) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> make;
    std::string message;
  };
  const Case cases[] = {
      {"20 MB of empty lines",
       [](const TempDir& d) {
         std::string lines;
         for (int i = 0; i < 10'000'000; ++i) lines += "\r\n";
         d.Put(PlotterTemplate, lines);
       },
       "Cannot read ROOTTARQ.PLT: more than 100000 lines"},
      {"1 GB sparse",
       [](const TempDir& d) { PutSparse(d, PlotterTemplate, "@POLE\r\n", 1LL << 30); },
       "Cannot read ROOTTARQ.PLT: line 2 is longer than 65536 characters"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    c.make(dir);
    // An earlier command file must survive the refused template.
    dir.Put("RUN1.PLT", "old\r\n");
    PosixFileSystem files(dir.Path());
    FileResult r;
    const Cost cost =
        Measured(c.what, [&] { r = WriteCommandFile(files, "RUN1", AxisLine{}, AxisLine{}); });
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.Error, c.message) << c.what;
    EXPECT_EQ(dir.Get("RUN1.PLT"), "old\r\n") << c.what;
    EXPECT_LT(cost.Seconds, 1.0) << c.what;
    EXPECT_LT(cost.PeakGrowthKb, kMaxGrowthKb) << c.what;
  }
}

TEST(BoundedInput, TheTransferFunctionReaderStopsAfterItsLines) {
  // Numerator degree 0 with coefficient 2, denominator degree 1 with 1 and 3, gain limit 9. The
  // degrees fix the number of lines at six, so the reader never has to enter the hole behind them.
  const std::string valid = "0\r\n2\r\n1\r\n1\r\n3\r\n9\r\n";
  struct Case {
    const char* what;
    std::string head;
    bool read;
    std::string message;
  };
  const Case cases[] = {
      {"2 GB sparse", "", false, "Cannot read big.XFR: line 1 is longer than 65536 characters"},
      {"a file and a 2 GB hole after it", valid, true, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // The LL suffix matters, as 2 << 30 does not fit a 32-bit int.
    PutSparse(dir, "big.XFR", c.head, 2LL << 30);
    PosixFileSystem files(dir.Path());
    TfFileLoad load;
    const Cost cost =
        Measured(c.what, [&] { load = LoadTfFile(files, "big.XFR", TransferFunction{}); });
    EXPECT_EQ(static_cast<bool>(load), c.read) << c.what;
    EXPECT_EQ(load.Message, c.message) << c.what;
    if (c.read) {
      EXPECT_EQ(load.Contents.Tf.NumCoef[0], (Complex{2, 0}));
      EXPECT_EQ(load.Contents.GainLimit, 9);
    }
    EXPECT_LT(cost.Seconds, 1.0) << c.what;
    EXPECT_LT(cost.PeakGrowthKb, kMaxGrowthKb) << c.what;
  }
}

TEST(BoundedInput, TheCommandFileStreamsFromATemplateAtItsLimits) {
  TempDir dir;
  std::string lines;
  // Every thousandth line, from the first on, is "@LOCI", which makes 100 of the 100000 lines.
  for (std::size_t i = 0; i < MaxTemplateLines; ++i) lines += i % 1000 == 0 ? "@LOCI\r\n" : "x\r\n";
  dir.Put(PlotterTemplate, lines);
  PosixFileSystem files(dir.Path());
  ASSERT_TRUE(WriteCommandFile(files, "RUN1", AxisLine{}, AxisLine{}));
  const std::string written = dir.Get("RUN1.PLT");
  // Each "@LOCI" line gains the file name and padding in front, 18 characters, so the output is
  // 1800 bytes longer than the template.
  EXPECT_EQ(written.size(),
            lines.size() + 100 * (std::string("RUN1.LOC          @LOCI").size() - 5));
  EXPECT_EQ(written.substr(0, 28), "RUN1.LOC          @LOCI\r\nx\r\n");
}

}  // namespace
}  // namespace tarq::test
