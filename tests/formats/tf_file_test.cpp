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

// A numerator with a zero, a small and a huge coefficient.
TransferFunction Sample() {
  TransferFunction tf = StartUp();
  tf.NumOrder = 2;
  tf.NumCoef[2] = {0, 0};
  tf.NumCoef[1] = {-0.001L, 0};
  tf.NumCoef[0] = {1E150L, 0};
  tf.DenCoef[0] = {2.5, 0};
  return tf;
}

TEST(TfFileFormat, WrittenLinesParseBackToTheSameLines) {
  const std::vector<std::string> written = TfFileLines(Sample(), 123.456L);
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

// Strict reading, as the batch mode reads: what the File menu's reader
// takes as 0 or as missing lines refuses the file, at the line it is on.
TEST(TfFileStrict, RefusesWhatIsNotTheLayout) {
  const std::string build = BuildName;
  struct Case {
    std::string text;
    TfFileError error;
  };
  const Case cases[] = {
      {"1 3 2 0\n", {2, "the file ends early"}},  // values on one line
      {"hello world\n", {1, "'hello' is not a degree"}},
      {"", {1, "the file ends early"}},
      {"\n", {1, "no value"}},
      {"0\n\n1\n1\n1\n5\n", {2, "no value"}},
      {"0\nabc\n1\n1\n1\n5\n", {2, "'abc' is not a number"}},
      {"0\n1\n1\n1\n1\n4\t:\n", {6, "'4?:' is not a number"}},  // a tab, not a blank
      {"0\n.5\n1\n1\n1\n5\n", {2, "'.5' is not a number"}},
      {"0\n5.\n1\n1\n1\n5\n", {2, "'5.' is not a number"}},
      {"0\n1,5\n1\n1\n1\n5\n", {2, "'1,5' is not a number"}},
      {"$1\n", {1, "'$1' is not a degree"}},
      {"1.0\n", {1, "'1.0' is not a degree"}},
      {"0\n1\nx" + std::string(40, 'y') + "\n",
       {3, "'xyyyyyyyyyyyyyyyyyyyyyyy...' is not a degree"}},
      {"-1\n", {1, "degree outside 0..20"}},
      {"21\n", {1, "degree outside 0..20"}},
      {"0\n1\n1\n1\n1\n", {6, "the file ends early"}},  // no gain limit
      {"2\n1\n2\n", {4, "the file ends early"}},
      {"0\n1E+99999\n", {2, "number beyond " + build + "'s range"}},
  };
  for (const Case& c : cases) {
    TfFileResult r = ParseTfFileStrictly(TextLines(c.text));
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(*r.Error, c.error) << c.text;
  }
}

TEST(TfFileStrict, ReadsWhatEitherBuildWritesExactly) {
  TransferFunction tf = Sample();
  tf.DenOrder = 3;
  tf.DenCoef[3] = {1, 0};
  tf.DenCoef[2] = {3, 0};
  tf.DenCoef[1] = {12, 0};
  tf.DenCoef[0] = {2.5E-7L, 0};
  for (Float gain : {Float(123.456L), Float(0), Float(1E-300L)}) {
    const std::vector<std::string> written = TfFileLines(tf, gain);
    TfFileResult r = ParseTfFileStrictly(written);
    ASSERT_TRUE(r) << r.Error->Line << ": " << r.Error->Why;
    EXPECT_EQ(TfFileLines(r.Contents.Tf, r.Contents.GainLimit), written);
    // The File menu's reader gives the same.
    TfFileResult lenient = ParseTfFile(written, StartUp());
    ASSERT_TRUE(lenient);
    EXPECT_EQ(TfFileLines(lenient.Contents.Tf, lenient.Contents.GainLimit), written);
  }
  // The other build's layout, hand-made lines without notes, lines after
  // the last value: the values as the File menu reads them.
  const std::string files[] = {
      " 0                          : Degree of numerator \n"
      " 2.50000000000000E+0000     : Coeff of power 0\n"
      " 1                          : Degree of denominator \n"
      " 1.00000000000000E+0000     : Coeff of power 1\n"
      "-1.00000000000000E-0003     : Coeff of power 0\n"
      " 5.00000000000000E+0001     :Upper limit of gain Calculations \n",
      " 0                          : Degree of numerator \n"
      " 2.5000000000E+00     : Coeff of power 0\n"
      " 1                          : Degree of denominator \n"
      " 1.0000000000E+00     : Coeff of power 1\n"
      "-1.0000000000E-03     : Coeff of power 0\n"
      " 5.0000000000E+01     :Upper limit of gain Calculations \n",
      "0\n2.5\n+1\n1\n-0.001\n50\nmore text\n",
  };
  for (const std::string& text : files) {
    TfFileResult r = ParseTfFileStrictly(TextLines(text));
    ASSERT_TRUE(r) << text << r.Error->Why;
    TfFileResult lenient = ParseTfFile(TextLines(text), StartUp());
    ASSERT_TRUE(lenient);
    EXPECT_EQ(TfFileLines(r.Contents.Tf, r.Contents.GainLimit),
              TfFileLines(lenient.Contents.Tf, lenient.Contents.GainLimit));
    EXPECT_EQ(r.Contents.Tf.DenCoef[0].Re, Float(-0.001L)) << text;
    EXPECT_EQ(r.Contents.GainLimit, 50) << text;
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
