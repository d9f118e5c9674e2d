#include "batch/batch_options.h"

#include <gtest/gtest.h>

#include <limits>

#include "export/number_text.h"

namespace tarq::test {
namespace {

// Splits at spaces, with one added at the end to flush the last word. Runs of spaces give no empty
// arguments, and there is no quoting.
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
  // After a bare -- the word --batch no longer counts as the option.
  EXPECT_FALSE(WantsBatch(Args("-- --batch")));
}

TEST(BatchOptions, Points) {
  // A sign after an exponent's e belongs to the number: 1e-3-2e+1j splits at the second minus,
  // into 0.001 and -20j. A lone j counts as 1j.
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

TEST(DesignOptions, Values) {
  BatchParse p = ParseBatchOptions(
      Args("--batch a --overshoot 16.303353482158046 --settling=4 --wn 2 --step 1.5 "
           "--step-csv s.csv --gain auto --delay 0.2,5"));
  ASSERT_TRUE(p.Options) << p.Error;
  const DesignRequest& d = p.Options->Design;
  EXPECT_NEAR(*d.Req.Zeta, 0.5, 1e-12);
  EXPECT_NEAR(*d.Req.Overshoot, 16.303353482158046, 1e-12);
  EXPECT_EQ(d.Req.SettlingTime, Float(4));
  EXPECT_EQ(d.Req.Wn, Float(2));
  EXPECT_FALSE(d.Req.SampleTime);
  EXPECT_EQ(d.StepGain, Float(3) / 2);
  EXPECT_EQ(p.Options->StepCsv, "s.csv");
  EXPECT_TRUE(d.AutoGain);
  EXPECT_FALSE(p.Options->Gain);
  EXPECT_EQ(d.Delay, Float(2) / 10);
  EXPECT_EQ(d.DelayOrder, 5);
  EXPECT_FALSE(p.Options->Report) << "--step-csv is an output";

  BatchParse z = ParseBatchOptions(Args("--batch a --zeta 0.7 --sample-time 0.1 --delay 1"));
  EXPECT_EQ(z.Error, "--delay: a delay is for continuous systems only");
  z = ParseBatchOptions(Args("--batch a --zeta 0.7 --sample-time 0.1"));
  ASSERT_TRUE(z.Options) << z.Error;
  EXPECT_EQ(z.Options->Design.Req.Zeta, Float(7) / 10);
  EXPECT_EQ(z.Options->Design.Req.SampleTime, Float(1) / 10);
  EXPECT_EQ(ParseBatchOptions(Args("--batch a --delay 1")).Options->Design.DelayOrder, 3);
}

TEST(DesignOptions, RefusalsNameTheOption) {
  const std::pair<const char*, const char*> cases[] = {
      {"--zeta 0", "--zeta: '0' is not in (0, 1)"},
      {"--zeta 1", "--zeta: '1' is not in (0, 1)"},
      {"--zeta 0.999", ""},
      {"--zeta nan", "--zeta: 'nan' is not in (0, 1)"},
      {"--overshoot 0", "--overshoot: '0' is not in (0, 100)"},
      {"--overshoot 100", "--overshoot: '100' is not in (0, 100)"},
      {"--overshoot 99.9", ""},
      {"--zeta 0.5 --overshoot 5", "--overshoot: give --zeta or --overshoot, once"},
      {"--settling 0", "--settling: '0' is not a positive number"},
      {"--settling -1", "--settling: '-1' is not a positive number"},
      {"--wn inf", "--wn: 'inf' is not a positive number"},
      {"--sample-time -0", "--sample-time: '-0' is not a positive number"},
      {"--delay 0", "--delay: '0' is not a positive number"},
      {"--delay 1,0", "--delay: the order '0' is not a whole number in 1..10"},
      {"--delay 1,11", "--delay: the order '11' is not a whole number in 1..10"},
      {"--delay 1,2.5", "--delay: the order '2.5' is not a whole number in 1..10"},
      {"--delay 1,10", ""},
      {"--step", "--step needs a value"},
      {"--step -1", "--step: '-1' is not a gain of 0 or more"},
      {"--step 0", ""},
      {"--step-csv x", "--step-csv: needs --step K"},
      {"--unit-circle --zeta 0.5", "--zeta: a z-plane system (--unit-circle) needs --sample-time"},
      {"--unit-circle --overshoot 5",
       "--overshoot: a z-plane system (--unit-circle) needs --sample-time"},
      {"--unit-circle --wn 1", "--wn: a z-plane system (--unit-circle) needs --sample-time"},
      {"--unit-circle --settling 1 --sample-time 0.1", ""},
      {"--gain autox", "--gain: 'autox' is not a number"},
  };
  for (auto [line, error] : cases) {
    BatchParse p = ParseBatchOptions(Args(std::string("--batch a ") + line));
    EXPECT_EQ(p.Error, error) << line;
    EXPECT_EQ(p.Options.has_value(), *error == '\0') << line;
  }
}

TEST(FigureOptions, ValuesAndDefaults) {
  BatchParse p = ParseBatchOptions(
      Args("--batch a.XFR --figure f.png --figure=g.SVG --figure h.pdf --title Lead --size 5x3.5 "
           "--dpi 300 --aspect fill --xlim -3,1 --ylim=-2,2"));
  ASSERT_TRUE(p.Options) << p.Error;
  const FigureRequest& f = p.Options->Figures;
  EXPECT_EQ(f.Paths, (std::vector<std::string>{"f.png", "g.SVG", "h.pdf"}));
  EXPECT_EQ(f.Options.Title, "Lead");
  EXPECT_EQ(f.Options.WidthInches, 5);
  EXPECT_EQ(f.Options.HeightInches, 3.5);
  EXPECT_EQ(f.Options.Dpi, 300);
  EXPECT_TRUE(f.Options.FillAspect);
  EXPECT_TRUE(p.Options->Set.PrinterAspect) << "fill leaves the plot's own aspect alone";
  ASSERT_TRUE(f.Options.XLimits && f.Options.YLimits);
  EXPECT_EQ(f.Options.XLimits->X, -3);
  EXPECT_EQ(f.Options.XLimits->Y, 1);
  EXPECT_EQ(f.Options.YLimits->X, -2);
  EXPECT_FALSE(p.Options->Report) << "a figure is an output";

  BatchParse bare = ParseBatchOptions(Args("--batch a.XFR --figure f.svg --title="));
  ASSERT_TRUE(bare.Options);
  const FigureOptions& o = bare.Options->Figures.Options;
  EXPECT_EQ(o.Title, "") << "an empty title is no title";
  EXPECT_EQ(o.WidthInches, 6);
  EXPECT_EQ(o.HeightInches, 4.5);
  EXPECT_EQ(o.Dpi, 200);
  EXPECT_FALSE(o.FillAspect);
  EXPECT_FALSE(o.XLimits);
}

TEST(FigureOptions, BadValuesAreUsageErrors) {
  struct Case {
    const char* Args;
    const char* Error;
  };
  const Case cases[] = {
      {"--figure f.jpg", "--figure: 'f.jpg' does not end in .png, .svg or .pdf"},
      {"--figure png", "--figure: 'png' does not end in .png, .svg or .pdf"},
      {"--figure dir.png/f", "--figure: 'dir.png/f' does not end in .png, .svg or .pdf"},
      {"--figure=", "--figure: the path is empty"},
      {"--size 6", "--size: '6' is not a size such as 6x4.5"},
      {"--size 6x", "--size: '6x' is not a size such as 6x4.5"},
      {"--size 0.5x3", "--size: 0.5x3 is not within 1..40 inches on each side"},
      {"--size 6x41", "--size: 6x41 is not within 1..40 inches on each side"},
      {"--size nanxinf", "--size: 'nanxinf' is not a size such as 6x4.5"},
      {"--dpi 35", "--dpi: 35 is not in 36..1200"},
      {"--dpi 1201", "--dpi: 1201 is not in 36..1200"},
      {"--dpi 72.5", "--dpi: '72.5' is not a whole number"},
      {"--xlim 1,1", "--xlim: '1,1' is not two increasing numbers such as -3,1"},
      {"--xlim 2,1", "--xlim: '2,1' is not two increasing numbers such as -3,1"},
      {"--ylim -1", "--ylim: '-1' is not two increasing numbers such as -3,1"},
      {"--ylim -1,inf", "--ylim: '-1,inf' is not two increasing numbers such as -3,1"},
      {"--aspect square", "--aspect: 'square' is not forced, variable or fill"},
      {"--figure f.png --size 40x30 --dpi 1200",
       "--dpi: a PNG of 48000x36000 pixels is more than 64 million pixels or 32767 on a side"},
  };
  for (const Case& c : cases) {
    const BatchParse p = ParseBatchOptions(Args(std::string("--batch a.XFR ") + c.Args));
    EXPECT_FALSE(p.Options) << c.Args;
    EXPECT_EQ(p.Error, c.Error) << c.Args;
  }
  // The same size is no fault for the vector formats.
  EXPECT_TRUE(ParseBatchOptions(Args("--batch a --figure f.pdf --size 40x30 --dpi 1200")).Options);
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
