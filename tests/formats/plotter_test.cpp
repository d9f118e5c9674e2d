// The KALDO files as text: the template's lines made into the command
// file, the base name, and the three data files.
#include "formats/plotter.h"

#include <gtest/gtest.h>

#include <limits>

#include "formats/listing.h"

namespace tarq {
namespace {

TEST(PlotterFormats, CommandFileLines) {
  AxisLine x{-4, 1, 0, 3}, y{-3, 1, 3, 3};
  struct Case {
    const char *line, *written;
  };
  // Which marker wins does not depend on its place in the line: @YAXIS is taken over a @POLE that
  // stands before it, and the template in the export tests has the two the other way round with
  // the same result. The winning marker replaces the whole line, while a line without one is
  // copied.
  const Case cases[] = {
      {"# axis @XAXIS here", "-4 1 0 3 -1              @XAXIS  configuration"},
      {"@YAXIS", "-3 1 3 3 -1              @YAXIS  configuration"},
      {"@POLE then @YAXIS", "-3 1 3 3 -1              @YAXIS  configuration"},
      {"x @POLE", "out/RUN1.POL          @POLE"},
      {"@LOCI @ZERO", "out/RUN1.ZRO          @ZERO"},
      {"@LOCI", "out/RUN1.LOC          @LOCI"},
      {"@xaxis", "@xaxis"},
      {"plain text", "plain text"},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandFileLine(c.line, "out/RUN1", x, y), c.written);
  // A copied line is cut to 80 characters.
  EXPECT_EQ(CommandFileLine(std::string(100, 'a'), "B", x, y), std::string(80, 'a'));
}

TEST(PlotterFormats, BaseNames) {
  struct Case {
    const char *typed, *base;
  };
  // The name is cut at the first dot after the last slash, so "out.d/RUN1.x.y" keeps the dot of
  // its directory and loses ".x.y". Trailing blanks go too. A backslash is an ordinary character,
  // which leaves "..\RUN1" with nothing before its first dot.
  const Case cases[] = {{"RUN1.DAT", "RUN1"},
                        {"RUN1", "RUN1"},
                        {"out.d/RUN1", "out.d/RUN1"},
                        {"out.d/RUN1.x.y", "out.d/RUN1"},
                        {"", ""},
                        {".DAT", ""},
                        {"out/", ""},
                        {"out/.x", ""},
                        {"RUN1  ", "RUN1"},
                        {"..\\RUN1", ""}};
  for (const Case& c : cases) EXPECT_EQ(PlotterBaseName(c.typed), c.base) << c.typed;
  EXPECT_EQ(PlotterBaseName(std::string(90, 'r')), std::string(80, 'r'));
}

TEST(PlotterFormats, MarkersCountOnlyInTheFirst80Characters) {
  AxisLine x, y;
  EXPECT_EQ(CommandFileLine(std::string(80, ' ') + "@POLE", "B", x, y), std::string(80, ' '));
  // After 75 blanks the five characters of the marker end exactly at the 80th and still count. In
  // the line above the marker begins at the 81st, is not seen, and is cut away.
  EXPECT_EQ(CommandFileLine(std::string(75, ' ') + "@POLE", "B", x, y), "B.POL          @POLE");
}

TEST(PlotterFormats, CommandFileTextAndItsLimits) {
  AxisLine x{-4, 1, 0, 3}, y{-3, 1, 3, 3};
  CommandFileText text("RUN1", x, y);
  EXPECT_TRUE(text.Take("; KALDO"));
  EXPECT_TRUE(text.Take("@POLE"));
  EXPECT_TRUE(text.Take(std::string(MaxTemplateLineLength, 'a')));
  EXPECT_EQ(text.Text(), "; KALDO\r\nRUN1.POL          @POLE\r\n" + std::string(80, 'a') + "\r\n");
  EXPECT_EQ(text.Refusal(), "");
  EXPECT_FALSE(text.Take(std::string(MaxTemplateLineLength + 1, 'a')));
  EXPECT_EQ(text.Refusal(), "line 4 is longer than 65536 characters");

  CommandFileText many("RUN1", x, y);
  for (std::size_t i = 0; i < MaxTemplateLines; ++i) ASSERT_TRUE(many.Take(""));
  EXPECT_FALSE(many.Take(""));
  EXPECT_EQ(many.Refusal(), "more than 100000 lines");
  // Each empty line adds its CR LF, two bytes. The refused line must add nothing.
  EXPECT_EQ(many.Text().size(), 2 * MaxTemplateLines);
}

TEST(PlotterFormats, DataFilesSplitPolesFromLociAndSkipEmptyEntries) {
  LocusResult loci;
  LocusTable& table = loci.Rows;
  ComplexVector& zeros = loci.Zeros;
  loci.BranchCount = 2;
  loci.ZeroCount = 2;
  const Float nan = std::numeric_limits<Float>::quiet_NaN();
  for (int i = 0; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) table[i][j] = Complex{Float(-i - 10 * j), Float(i)};
  table[1][2] = Complex{nan, nan};
  zeros[1] = {-1, 0};
  zeros[2] = {-2, 0};
  zeros[3] = {-3, 0};  // beyond the zero count
  const PlotterData d = PlotterDataLines(loci, 2);
  EXPECT_EQ(d.Poles,
            (std::vector<std::string>{ComplexLine(table[0][1]), ComplexLine(table[0][2])}));
  EXPECT_EQ(d.Loci, (std::vector<std::string>{ComplexLine(table[1][1]), ComplexLine(table[2][1]),
                                              ComplexLine(table[2][2])}));
  EXPECT_EQ(d.Zeros, (std::vector<std::string>{ComplexLine(zeros[2]), ComplexLine(zeros[1])}));
}

}  // namespace
}  // namespace tarq
