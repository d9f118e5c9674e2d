#include "batch/batch_options.h"

#include <gtest/gtest.h>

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
      {"", "--batch needs a file"},
      {"--csv x", "--batch needs a file"},
      {"--batch", "--batch needs a value"},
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

}  // namespace
}  // namespace tarq::test
