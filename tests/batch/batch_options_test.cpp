#include "batch/batch_options.h"

#include <gtest/gtest.h>

#include <limits>

#include "export/number_text.h"

namespace tarq::test {
namespace {

std::vector<std::string> Args(const std::string& line) {
  std::vector<std::string> args;
  std::string word;
  for (char c : line + " ") {
    if (c == ' ') {
      if (!word.empty()) args.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return args;
}

TEST(BatchOptions, ValuesAndDefaults) {
  BatchParse p = ParseBatchOptions(
      Args("--batch a.XFR --gain 2.5e1 --loci=100 --exponent 0.1 --unit-circle --aspect variable "
           "--csv - --at -1+2j"));
  ASSERT_TRUE(p.Options) << p.Error;
  const BatchOptions& o = *p.Options;
  EXPECT_EQ(o.Input, "a.XFR");
  EXPECT_EQ(o.Gain, Float(25));
  EXPECT_EQ(o.Set.NumberOfLoci, 100);
  EXPECT_EQ(o.Set.GainExponent, Float(1) / 10);
  EXPECT_TRUE(o.Set.UnitCircle);
  EXPECT_FALSE(o.Set.PrinterAspect);
  EXPECT_EQ(o.Csv, "-");
  EXPECT_FALSE(o.Report) << "an output option replaces the default report";
  EXPECT_EQ(o.At, (Complex{-1, 2}));

  BatchParse bare = ParseBatchOptions(Args("--batch=b.XFR"));
  ASSERT_TRUE(bare.Options);
  EXPECT_TRUE(bare.Options->Report);
  EXPECT_FALSE(bare.Options->Gain);
  EXPECT_TRUE(bare.Options->Set == StartUpSettings()) << "the settings are the start-up ones";
}

TEST(BatchOptions, RefusalsNameTheOption) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "--batch needs a file or a system"},
      {"--csv x", "--batch needs a file or a system"},
      {"--batch", "--batch needs a file or a system"},
      {"--batch --csv x", "--batch needs a file or a system"},
      {"--batch --num 1 --den 1", ""},
      {"--batch=a --poles -1", "a file and a system on the command line: give one"},
      {"--poles -1 --batch a", "a file and a system on the command line: give one"},
      {"--batch --k0", "--k0 needs a value"},
      {"--batch a --loci", "--loci needs a value"},
      {"--batch a --loci 3", "--loci: 3 is not in 4..100"},
      {"--batch a --loci 101", "--loci: 101 is not in 4..100"},
      {"--batch a --loci 4", ""},
      {"--batch a --exponent 0.09", "--exponent: 0.09 is below 0.10"},
      {"--batch a --exponent 0.10", ""},
      {"--batch a --gain inf", "--gain: 'inf' is not a number"},
      {"--batch a --gain -3", ""},
      {"--batch a --aspect=forced", ""},
      {"--batch a --unit-circle=1", "--unit-circle takes no value"},
      {"--batch a --kaldo -", "--kaldo: the KALDO files need a base name, not -"},
      {"--batch a --svg=", "--svg: the path is empty"},
      {"--batch a -x", "unexpected argument '-x'"},
      {"--batch a --", "unexpected argument '--'"},
      {"--batch a --colour", "unknown option '--colour'"},
  };
  for (auto [line, error] : cases) {
    BatchParse p = ParseBatchOptions(Args(line));
    EXPECT_EQ(p.Error, error) << line;
    EXPECT_EQ(p.Options.has_value(), *error == '\0') << line;
  }
}

TEST(BatchOptions, WantsBatchOnlyWithTheOption) {
  EXPECT_TRUE(WantsBatch(Args("--csv x --batch f")));
  EXPECT_TRUE(WantsBatch(Args("--batch=f")));
  EXPECT_FALSE(WantsBatch(Args("f.XFR")));
  EXPECT_FALSE(WantsBatch(Args("--help")));
  EXPECT_FALSE(WantsBatch(Args("-- --batch")));
}

TEST(BatchOptions, Points) {
  const std::pair<const char*, std::optional<Complex>> cases[] = {
      {"-1+2j", Complex{-1, 2}},
      {"-0.5", Complex{-0.5, 0}},
      {"3j", Complex{0, 3}},
      {"-j", Complex{0, -1}},
      {"j", Complex{0, 1}},
      {"2-1.5i", Complex{2, -1.5}},
      {"1e-3-2e+1j", Complex{Float(1) / 1000, -20}},
      {" 1 + 2j ", Complex{1, 2}},
      {"+4", Complex{4, 0}},
      {"", std::nullopt},
      {"1+", std::nullopt},
      {"jj", std::nullopt},
      {"1+2", std::nullopt},
      {"nan", std::nullopt},
      {"1+infj", std::nullopt},
  };
  for (auto [text, want] : cases) EXPECT_EQ(ParsePoint(text), want) << "'" << text << "'";
}

// The numbers at the ends of the build's range read back from their own
// shortest texts, the subnormal ones too ("4e-4951" in tarq87); beyond
// the range they are refused.
TEST(BatchOptions, NumbersAtTheEndsOfTheRangeReadBack) {
  using Limits = std::numeric_limits<Float>;
  for (Float x : {Limits::denorm_min(), -Limits::denorm_min(), Limits::min() / 3, Limits::max(),
                  -Limits::max(), Limits::min()}) {
    const std::string text = RoundTripText(x);
    EXPECT_EQ(ParsePoint(text + (x < 0 ? "" : "+") + text + "j"), (Complex{x, x})) << text;
    BatchParse p = ParseBatchOptions({"--batch", "F.XFR", "--gain", text});
    ASSERT_TRUE(p.Options) << text << ": " << p.Error;
    EXPECT_EQ(p.Options->Gain, x) << text;
  }
  for (const char* beyond : {"1e99999", "1e-99999"})
    EXPECT_FALSE(ParseBatchOptions({"--batch", "F.XFR", "--gain", beyond}).Options) << beyond;
}

}  // namespace
}  // namespace tarq::test
