// The transfer-function file as text: the lines written, and the parser
// that takes them one at a time.
#include "formats/tf_file.h"

#include <gtest/gtest.h>

#include "formats/text_lines.h"

namespace tarq {
namespace {

TransferFunction StartUp() {
  TransferFunction tf;
  InitTransferFunction(tf);
  return tf;
}

TEST(TfFileFormat, WrittenLinesParseBackToTheSameLines) {
  TransferFunction tf = StartUp();
  tf.NumOrder = 2;
  tf.NumCoef[2] = {0, 0};
  tf.NumCoef[1] = {-0.001L, 0};
  tf.NumCoef[0] = {1E150L, 0};
  tf.DenCoef[0] = {2.5, 0};
  const std::vector<std::string> written = TfFileLines(tf, 123.456L);
  ASSERT_EQ(written.size(), 3u + 5u);
  TfFileResult r = ParseTfFile(written, TransferFunction{});
  ASSERT_TRUE(r);
  EXPECT_EQ(TfFileLines(r.Contents.Tf, r.Contents.GainLimit), written);
}

TEST(TfFileFormat, TheParserStopsAfterTheLinesItNeeds) {
  TfFileParser parser(StartUp());
  const std::vector<std::string> lines = TextLines("1\n4\n-2.5\n1\n1\n3\n7\nrest\nof\nfile\n");
  std::size_t taken = 0;
  while (taken < lines.size() && parser.Take(lines[taken])) ++taken;
  EXPECT_EQ(taken, 6u);  // the seventh line, the gain, is the last one read
  TfFileResult r = parser.Finish();
  ASSERT_TRUE(r);
  EXPECT_EQ(r.Contents.Tf.NumOrder, 1);
  EXPECT_EQ(r.Contents.Tf.NumCoef[0], (Complex{-2.5, 0}));
  EXPECT_EQ(r.Contents.GainLimit, 7);
}

// What each word of a file becomes: a value, or the refusal of the file.
TEST(TfFileFormat, NumbersThatDoNotFitRefuseTheFile) {
  const std::string build = BuildName;
  struct Case {
    std::string text;
    TfFileError error;  // Line 0: read, with the values below
    int numOrder = 0;
    Float coef = 0, gain = 0;  // the numerator's constant term and K
  };
  const Case cases[] = {
      {"0\n2.5\n1\n1\n1\n9\n", {}, 0, 2.5, 9},
      {"0\nabc\n1\n1\n1\n4\t:\n", {}, 0, 0, 0},    // no number counts as 0
      {"0\n0E+99999\n1\n1\n1\n1\n", {}, 0, 0, 1},  // zero in any exponent is 0
      {"$1\n2\n3\n1\n1\n1\n5\n", {}, 1, 3, 5},
      {"0\n1\n", {}, 0, 1, 0},  // a short file: the rest is 0
      {"99999999999999999999\n", {1, "degree outside 0..20"}},
      {"-$FFFFFFFFFFFFFFFFFFFF\n", {1, "degree outside 0..20"}},
      {"0\n1\n99999999999999999999\n", {3, "degree outside 0..20"}},
      {"0\n1E+99999\n", {2, "number beyond " + build + "'s range"}},
      {"0\n1\n1\n1\n-1E-99999\n", {5, "number beyond " + build + "'s range"}},
  };
  for (const Case& c : cases) {
    TfFileResult r = ParseTfFile(TextLines(c.text), StartUp());
    if (c.error.Line != 0) {
      ASSERT_FALSE(r) << c.text;
      EXPECT_EQ(*r.Error, c.error) << c.text;
      continue;
    }
    ASSERT_TRUE(r) << c.text << r.Error->Why;
    EXPECT_EQ(r.Contents.Tf.NumOrder, c.numOrder) << c.text;
    EXPECT_EQ(r.Contents.Tf.NumCoef[0].Re, c.coef) << c.text;
    EXPECT_EQ(r.Contents.GainLimit, c.gain) << c.text;
  }
}

TEST(TfFileFormat, WhatTarq87WritesBeyondTarqsRange) {
  // tarq87 files with 1E+400 and 1E-400: tarq refuses them and says that
  // tarq87 reads them; tarq87 reads them back exactly.
  for (const char* value : {" 1.00000000000000E+0400", "-1.00000000000000E-0400"}) {
    const std::vector<std::string> lines = {
        " 0                          : Degree of numerator ",
        " 1.00000000000000E+0000     : Coeff of power 0",
        " 1                          : Degree of denominator ",
        " 1.00000000000000E+0000     : Coeff of power 1",
        " 1.00000000000000E+0000     : Coeff of power 0",
        std::string(value) + "     :Upper limit of gain Calculations "};
    TfFileResult r = ParseTfFile(lines, StartUp());
    if (NeedsExtendedFloat) {
      ASSERT_TRUE(r) << value;
      EXPECT_EQ(TfFileLines(r.Contents.Tf, r.Contents.GainLimit), lines);
    } else {
      ASSERT_FALSE(r) << value;
      EXPECT_EQ(*r.Error, (TfFileError{6, "number only tarq87 can hold"}));
    }
  }
}

TEST(TfFileFormat, FirstWord) {
  struct Word {
    const char *line, *word;
  };
  for (const Word& c : {Word{"  1.5  : note", "1.5"}, Word{"7", "7"}, Word{"   ", ""},
                        Word{"2\t: tab", "2\t:"}, Word{"", ""}}) {
    std::string s = c.line;
    FirstWord(s);
    EXPECT_EQ(s, c.word) << c.line;
  }
}

}  // namespace
}  // namespace tarq
