#include "shell/plotter_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

#include "export/export_fixture.h"
#include "export/plotter_files.h"
#include "shell/listing_dialog.h"

namespace tarq::test {
namespace {

std::string AxisText(const AxisLine& a) {
  return std::to_string(a.Start) + " " + std::to_string(a.Step) + " " + std::to_string(a.End) +
         " " + std::to_string(a.Digits);
}

TEST(PlotterAxes, ValuesFromTheExtents) {
  struct Case {
    Float maxX, minX, maxY, minY;
    std::string x, y;
  };
  const Float inf = std::numeric_limits<Float>::infinity();
  const Float nan = std::numeric_limits<Float>::quiet_NaN();
  const Case cases[] = {
      {0, -3, 2, -2, "-4 1 0 3", "-3 1 3 3"},
      {0.5, -12, 0, 0, "-15 5 1 4", "-7 1 7 4"},
      {0, -0.2, 0, 0, "0 1 0 4", "0 1 0 4"},  // values below 1 round to 0, steps to 1
      // No root left of the imaginary axis: the real axis starts at 0.
      {2, 0, 1, -1, "0 1 2 3", "-2 1 2 3"},
      // Every root on the imaginary axis: a real span of half the height.
      {0, 0, 4, -4, "-3 1 2 3", "-5 1 5 3"},
      // Nothing at all: a span of 1 round 0.
      {0, 0, 0, 0, "-1 1 1 3", "-1 1 1 3"},
      // Beyond 16 bits: saturated, never wrapped.
      {1E6, -1E6, 0, 0, "-32768 32767 32767 9", "-32768 32767 32767 9"},
      {0, -inf, 0, 0, "-32768 1 32767 3", "-32768 1 32767 3"},
      // Not a number counts as 0.
      {nan, -1, 0, 0, "-2 1 0 3", "-1 1 1 3"},
      {0, -1, 0, 0, "-2 1 0 3", "-1 1 1 3"},
  };
  for (const Case& c : cases) {
    AxisLine x, y;
    PlotterAxes(Extents{c.maxX, c.minX, c.maxY, c.minY}, x, y);
    EXPECT_EQ(AxisText(x), c.x) << c.maxX << " " << c.minX << " " << c.maxY;
    EXPECT_EQ(AxisText(y), c.y) << c.maxX << " " << c.minX << " " << c.maxY;
  }
}

struct Plotter : ScreenFixture {
  Plotter() { FillResults(state, 3, 45, 2); }
  bool Write(const Keys& keys) {
    return Run(keys, [](Platform& p, ProgramState& s) {
      WritePlotterFiles(p, s, Extents{0, -3, 2, -2});
    });
  }
};

const char* Template =
    "title\r\n"
    "# axis @XAXIS here\r\n"
    "@YAXIS and @POLE\r\n"
    "data @ZERO\r\n"
    "data @LOCI\r\n"
    "@xaxis stays\r\n";

TEST(PlotterFiles, WritesTheCommandAndDataFiles) {
  Plotter f;
  f.dir.Put("ROOTTARQ.PLT", Template);
  ASSERT_TRUE(f.Write(Keys().Line("RUN1.DAT")));
  EXPECT_EQ(f.Line(5), "This procedure will create KALDO compatable data & command files");
  EXPECT_EQ(f.Line(7), " Enter the output filename without extension :RUN1.DAT");
  EXPECT_EQ(f.Line(8), "Creating KALDO command file : RUN1.PLT");
  EXPECT_EQ(f.Line(9), "Creating Pole data file     : RUN1.POL");
  EXPECT_EQ(f.Line(10), "Creating Loci data file     : RUN1.LOC");
  EXPECT_EQ(f.Line(11), "Creating Zero data file     : RUN1.ZRO");
  EXPECT_EQ(f.dir.Get("RUN1.PLT"),
            "title\r\n"
            "-4 1 0 3 -1              @XAXIS  configuration\r\n"
            "-3 1 3 3 -1              @YAXIS  configuration\r\n"
            "RUN1.ZRO          @ZERO\r\n"
            "RUN1.LOC          @LOCI\r\n"
            "@xaxis stays\r\n");
  std::vector<std::string> pol = CrLfLines(f.dir.Get("RUN1.POL"));
  std::vector<std::string> loc = CrLfLines(f.dir.Get("RUN1.LOC"));
  std::vector<std::string> zro = CrLfLines(f.dir.Get("RUN1.ZRO"));
  ASSERT_EQ(pol.size(), 3u);
  ASSERT_EQ(loc.size(), 135u);
  ASSERT_EQ(zro.size(), 2u);
  EXPECT_EQ(pol[2], ComplexLine(f.state.Result.Rows[0][3]));
  EXPECT_EQ(loc[0], ComplexLine(f.state.Result.Rows[1][1]));
  EXPECT_EQ(loc[45], ComplexLine(f.state.Result.Rows[1][2]));
  EXPECT_EQ(loc[134], ComplexLine(f.state.Result.Rows[45][3]));
  EXPECT_EQ(zro[0], ComplexLine(f.state.Result.Zeros[2]));
  EXPECT_EQ(zro[1], ComplexLine(f.state.Result.Zeros[1]));
  EXPECT_EQ(f.dir.Get("ROOTTARQ.PLT"), Template);
}

TEST(PlotterFiles, BaseNameWithADirectory) {
  Plotter f;
  f.state.Result.ZeroCount = 0;
  f.dir.Put("ROOTTARQ.PLT", "@POLE\r\n@LOCI\r\n");
  ASSERT_EQ(mkdir((f.dir / "out.d").c_str(), 0755), 0);
  ASSERT_TRUE(f.Write(Keys().Line("out.d/RUN1.X")));
  EXPECT_EQ(f.dir.Get("out.d/RUN1.PLT"),
            "out.d/RUN1.POL          @POLE\r\nout.d/RUN1.LOC          @LOCI\r\n");
  EXPECT_EQ(f.dir.Get("out.d/RUN1.ZRO"), "");
  EXPECT_TRUE(f.dir.Has("out.d/RUN1.POL"));
  EXPECT_EQ(f.dir.Names(), (std::vector<std::string>{"ROOTTARQ.PLT", "out.d"}));
}

TEST(PlotterFiles, WithoutTemplateOnlyTheDataFiles) {
  Plotter f;
  ASSERT_TRUE(f.Write(Keys().Line("RUN1")));
  EXPECT_EQ(f.Line(7), "The source file ROOTTARQ.PLT was not found in default directory.");
  EXPECT_EQ(f.Line(9), "Datafiles will be written but KALDO command file will not.");
  EXPECT_EQ(f.Line(11), " Enter the output filename without extension :RUN1");
  EXPECT_EQ(f.dir.Names(), (std::vector<std::string>{"RUN1.LOC", "RUN1.POL", "RUN1.ZRO"}));

  Plotter g;
  ASSERT_EQ(mkdir((g.dir / "ROOTTARQ.PLT").c_str(), 0755), 0);
  ASSERT_TRUE(g.Write(Keys().Line("RUN1")));
  EXPECT_EQ(g.Line(7), "The source file ROOTTARQ.PLT is not a regular file.");
  EXPECT_FALSE(g.dir.Has("RUN1.PLT"));
  EXPECT_TRUE(g.dir.Has("RUN1.POL"));
}

TEST(PlotterFiles, NeverWritesOverItsTemplate) {
  for (const char* typed : {"ROOTTARQ", "ROOTTARQ.DAT", "link"}) {
    Plotter f;
    f.dir.Put("ROOTTARQ.PLT", Template);
    ASSERT_EQ(symlink("ROOTTARQ.PLT", (f.dir / "link.PLT").c_str()), 0);
    ASSERT_TRUE(f.Write(Keys().Line(typed).Key('x'))) << typed;
    std::string base = PlotterBaseName(typed);
    EXPECT_EQ(f.Line(8), base + ".PLT is the template itself; KALDO command file not written.");
    EXPECT_EQ(f.dir.Get("ROOTTARQ.PLT"), Template);
    EXPECT_TRUE(f.dir.Has(base + ".POL"));
    EXPECT_TRUE(f.dir.Has(base + ".ZRO"));
  }
}

TEST(PlotterFiles, EmptyBaseNameIsRefused) {
  for (const char* typed : {"", ".DAT", "..\\RUN1"}) {
    Plotter f;
    f.dir.Put("ROOTTARQ.PLT", Template);
    ASSERT_TRUE(f.Write(Keys().Line(typed).Key('x'))) << typed;
    EXPECT_EQ(f.Line(8), "No output file name given; no file written.");
    EXPECT_EQ(f.dir.Names(), std::vector<std::string>{"ROOTTARQ.PLT"});
  }
}

TEST(PlotterFiles, FailuresStopWithAMessage) {
  struct Case {
    std::string typed, failing;
    FaultAt at;
    int err;
    std::string message;
  };
  const Case cases[] = {
      {"nodir/R", "", FaultAt::Nothing, 0, "Cannot write nodir/R.PLT: No such file or directory"},
      {"R", ".PLT", FaultAt::Create, EROFS, "Cannot write R.PLT: Read-only file system"},
      {"R", ".LOC", FaultAt::Write, ENOSPC, "Cannot write R.LOC: No space left on device"},
      {"R", ".ZRO", FaultAt::Close, EIO, "Cannot write R.ZRO: Input/output error"},
      {"R", ".POL", FaultAt::Rename, EXDEV, "Cannot write R.POL: Invalid cross-device link"},
  };
  for (const Case& c : cases) {
    Plotter f;
    f.dir.Put("ROOTTARQ.PLT", Template);
    for (const char* ext : {".PLT", ".POL", ".LOC", ".ZRO"})
      f.dir.Put(std::string("R") + ext, "old");
    FaultyFileSystem faulty(f.dir.Path(), c.at, c.err, c.failing);
    f.files = &faulty;
    ASSERT_FALSE(f.Write(Keys().Line(c.typed))) << c.typed << c.failing;
    bool found = false;
    for (int r = 8; r <= 14; ++r) found = found || f.Line(r) == c.message;
    EXPECT_TRUE(found) << c.message << "\n" << ScreenDump(f.console);
    if (!c.failing.empty()) {
      EXPECT_EQ(f.dir.Get("R" + c.failing), "old");
    }
    EXPECT_EQ(f.dir.Names().size(), 5u);  // no temporary file left
  }
}

TEST(PlotterFiles, DevFullAsCommandFile) {
  Plotter f;
  f.dir.Put("ROOTTARQ.PLT", Template);
  ASSERT_EQ(symlink("/dev/full", (f.dir / "R.PLT").c_str()), 0);
  ASSERT_FALSE(f.Write(Keys().Line("R")));
  EXPECT_EQ(f.Line(9), "Cannot write R.PLT: No space left on device");
}

TEST(PlotterFiles, ATemplateThatFailsUnderTheReadWritesNoCommandFile) {
  Plotter f;
  f.dir.Put("ROOTTARQ.PLT", Template);
  FaultyFileSystem faulty(f.dir.Path(), FaultAt::Read, EIO, "ROOTTARQ.PLT");
  f.files = &faulty;
  ASSERT_FALSE(f.Write(Keys().Line("R")));
  EXPECT_EQ(faulty.Failures(), 1);
  EXPECT_EQ(f.Line(9), "Cannot read ROOTTARQ.PLT: Input/output error") << ScreenDump(f.console);
  EXPECT_EQ(f.dir.Names(), std::vector<std::string>{"ROOTTARQ.PLT"});
  EXPECT_EQ(f.dir.Get("ROOTTARQ.PLT"), Template);
}

}  // namespace
}  // namespace tarq::test
