#include "shell/listing_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "export/export_fixture.h"
#include "numeric/numtext.h"

namespace tarq::test {
namespace {

const std::string ZeroField = NeedsExtendedFloat ? " 0.00000000000000E+0000" : " 0.0000000000E+00";
const std::string MinusOne = NeedsExtendedFloat ? "-1.00000000000000E+0000" : "-1.0000000000E+00";
const std::string MinusTen = NeedsExtendedFloat ? "-1.00000000000000E+0001" : "-1.0000000000E+01";

// The listing of the state's rows and zeros with these counts.
std::vector<std::string> ListingOf(const ProgramState& s, int branches, int numberOfLoci,
                                   int zeroCount) {
  LocusResult loci = s.Result;
  loci.BranchCount = branches;
  loci.ZeroCount = zeroCount;
  return LocusListingLines(loci, numberOfLoci);
}

struct Listing : ScreenFixture {
  bool Write(const Keys& keys) { return Run(keys, WriteLocusListing); }
};

TEST(LocusListing, LayoutOfBranchesAndZeros) {
  ProgramState s;
  FillResults(s, 2, 45, 1);
  std::vector<std::string> lines = ListingOf(s, 2, 45, 1);
  ASSERT_EQ(lines.size(), 93u);
  EXPECT_EQ(lines[0], MinusOne + " : " + ZeroField + "     <---- Pole #1");
  EXPECT_EQ(lines[1], ComplexField(-1.01L) + " : " + ZeroField);
  EXPECT_EQ(lines[46], ComplexLine(s.Result.Rows[0][2]) + "     <---- Pole #2");
  EXPECT_EQ(lines[92], MinusTen + " : " + ZeroField + "     <---- Zero #1");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool marked = i == 0 || i == 46 || i == 92;
    EXPECT_EQ(lines[i].find("<----") != std::string::npos, marked) << i;
  }

  FillResults(s, 1, 4, 3);
  lines = ListingOf(s, 1, 4, 3);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[5].substr(lines[5].size() - 7), "Zero #3");
  EXPECT_EQ(lines[6].substr(lines[6].size() - 7), "Zero #2");
  EXPECT_EQ(lines[7].substr(lines[7].size() - 7), "Zero #1");

  lines = ListingOf(s, 1, 4, 0);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines.back(), ComplexLine(s.Result.Rows[4][1]));
}

TEST(LocusListing, ZeroRootLineWidthAndEntriesWithoutRoots) {
  EXPECT_EQ(ComplexLine(Complex{0, 0}), ZeroField + " : " + ZeroField);
  EXPECT_EQ(ComplexLine(Complex{0, 0}).size(), NeedsExtendedFloat ? 49u : 37u);
  ProgramState s;
  FillResults(s, 2, 4, 0);
  const Float nan = std::numeric_limits<Float>::quiet_NaN();
  s.Result.Rows[3][2] = Complex{nan, nan};
  s.Result.Rows[0][2] = Complex{nan, nan};
  s.Result.Rows[2][1] = Complex{std::numeric_limits<Float>::infinity(), 0};
  std::vector<std::string> lines = ListingOf(s, 2, 4, 0);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[2].size(), ComplexLine(Complex{0, 0}).size());  // overflow keeps its width
  EXPECT_EQ(lines[5], ComplexLine(s.Result.Rows[1][2]));          // no pole line for branch 2
}

TEST(LocusListing, DialogWritesTheFileAsTyped) {
  Listing f;
  FillResults(f.state, 2, 45, 1);
  ASSERT_FALSE(f.Write(Keys()));
  EXPECT_EQ(f.Line(10), "                   Enter the file/path name :");
  ASSERT_TRUE(f.Write(Keys().Line("loci.txt")));
  std::vector<std::string> lines = CrLfLines(f.dir.Get("loci.txt"));
  EXPECT_EQ(lines, ListingOf(f.state, 2, 45, 1));

  // Only the first 40 characters name the file.
  ASSERT_TRUE(f.Write(Keys().Line(std::string(40, 'n') + "IGNORED")));
  EXPECT_TRUE(f.dir.Has(std::string(40, 'n')));
  // Enter alone touches nothing.
  ASSERT_TRUE(f.Write(Keys().Enter()));
  EXPECT_EQ(f.dir.Names().size(), 2u);
}

TEST(LocusListing, OverwriteQuestionAndRefusal) {
  for (const char* answer : {"n", "Y"}) {
    Listing f;
    FillResults(f.state, 1, 4, 0);
    f.dir.Put("old", "keep\r\n");
    ASSERT_TRUE(f.Write(Keys().Line("old").Text(answer)));
    EXPECT_EQ(f.Line(12), "                  old exists. Overwrite ? (y/n)");
    EXPECT_EQ(f.dir.Get("old") == "keep\r\n", answer[0] == 'n');
  }
  Listing g;
  ASSERT_FALSE(g.Write(Keys()));
  EXPECT_EQ(g.Line(11), "                    No Loci calculated yet.");
  EXPECT_EQ(g.Line(12), "                Press any key to continue....");
  EXPECT_TRUE(g.dir.Names().empty());
}

TEST(LocusListing, FailedWritesShowWhyAndKeepTheOldFile) {
  struct Case {
    std::string typed;
    FaultAt at;
    int err;
    int row;
    std::string message;
  };
  const Case cases[] = {
      {"nodir/l.txt", FaultAt::Nothing, 0, 12,
       "Cannot write nodir/l.txt: No such file or directory"},
      {"sub", FaultAt::Nothing, 0, 12, "sub is a directory; nothing written."},
      {"/dev/full", FaultAt::Nothing, 0, 13, "Cannot write /dev/full: No space left on device"},
      {"old", FaultAt::Create, EROFS, 13, "Cannot write old: Read-only file system"},
      {"old", FaultAt::Write, ENOSPC, 13, "Cannot write old: No space left on device"},
      {"old", FaultAt::Close, EIO, 13, "Cannot write old: Input/output error"},
      {"old", FaultAt::Rename, EXDEV, 13, "Cannot write old: Invalid cross-device link"},
  };
  for (const Case& c : cases) {
    Listing f;
    FillResults(f.state, 2, 10, 1);
    ASSERT_EQ(mkdir((f.dir / "sub").c_str(), 0755), 0);
    f.dir.Put("old", "keep\r\n");
    FaultyFileSystem faulty(f.dir.Path(), c.at, c.err);
    f.files = &faulty;
    Keys keys = Keys().Line(c.typed);
    if (c.row == 13) keys.Text("y");
    ASSERT_FALSE(f.Write(keys)) << c.typed;
    EXPECT_EQ(f.Line(c.row), "                  " + c.message);
    EXPECT_EQ(f.dir.Get("old"), "keep\r\n");
    EXPECT_EQ(f.dir.Names(), (std::vector<std::string>{"old", "sub"}));
    EXPECT_TRUE(f.state.LociValid);
  }
}

}  // namespace
}  // namespace tarq::test
