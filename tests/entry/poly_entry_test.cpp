/*
 * Runs the polynomial entry with key scripts from the main menu and checks its screens, the stored
 * transfer function and the ways the entry can end. The numerator comes first, then the
 * denominator, each as a degree followed by its coefficients from the highest power down. A
 * summary then asks for confirmation, and n starts again from the numerator. Values go into the
 * state during the entry, so they are the defaults of the next pass. A fatal error ends the whole
 * program.
 */
#include "entry/poly_entry.h"

#include <gtest/gtest.h>

#include "entry_support.h"

namespace tarq::test {
namespace {

// Keeps the degree and two coefficients, so a denominator still at its start-up value stays s + 1.
const Keys kDefaultDen = Polynomial("", {"", ""});

TEST(PolyEntry, AllDefaultsGiveOneOverSPlusOne) {
  // Stopped at the confirmation: the summary of N = 1, D = s + 1.
  ProgramRun shown(Keys().Enter().Then(Polynomial("", {""})).Then(kDefaultDen), StopAtKeyWait());
  shown.Run();
  const Console& c = shown.console;
  EXPECT_EQ(Row(c, 5), "  The transfer function is of the form:");
  EXPECT_EQ(Row(c, 7), "        Bn*S^n + ...... B2*S^2 + B1*S + B0");
  EXPECT_EQ(Row(c, 8), "      -----------------------------------------");
  EXPECT_EQ(Row(c, 9), "        An*S^n + ...... A2*S^2 + A1*S + A0");
  EXPECT_EQ(Row(c, 11), "              B0 = 1.000");
  EXPECT_EQ(Row(c, 12), "              A1 = 1.000");
  EXPECT_EQ(Row(c, 13), "              A0 = 1.000");
  EXPECT_EQ(Row(c, 14), "");
  EXPECT_EQ(Row(c, 15), "             is this ok? (y/n) :");
  EXPECT_EQ(c.CursorCol(), 34);

  // Accepted: the state holds it and the menu moves on to "Calc & Plot".
  ProgramRun run(EnterPoly(Polynomial("", {""}), kDefaultDen), StopAtKeyWait());
  run.Run();
  EXPECT_TRUE(run.state.TfDefined);
  EXPECT_FALSE(run.state.LociValid);
  EXPECT_EQ(run.state.Tf.NumOrder, 0);
  EXPECT_EQ(Coefs(0, run.state.Tf.NumCoef), (std::vector<double>{1}));
  EXPECT_EQ(run.state.Tf.DenOrder, 1);
  EXPECT_EQ(Coefs(1, run.state.Tf.DenCoef), (std::vector<double>{1, 1}));
  EXPECT_EQ(run.state.MenuChoice, 3);
  EXPECT_EQ(run.console.At(17, 13).Attr, Bright);
}

TEST(PolyEntry, PromptLayoutAndAttributes) {
  // The degree is typed with a leading blank, so its 1 lands in column 46 although the input
  // starts at 45. The Enter keeps the coefficient of s, and the run waits at the constant term.
  ProgramRun run(Keys().Enter().Line(" 1").Enter(), StopAtKeyWait());
  run.Run();
  const Console& c = run.console;
  EXPECT_EQ(Row(c, 3), "    The open loop transfer function is entered as a ratio");
  EXPECT_EQ(Row(c, 4), "         of polynomials.  We start with the numerator.....");
  // A typed degree stays as typed at the input column 45.
  EXPECT_EQ(Row(c, 6), "Enter the degree of the polynomial : (0) :   1");
  EXPECT_EQ(c.At(1, 6).Attr, Bright);
  EXPECT_EQ(c.At(37, 6).Attr, Bright);
  EXPECT_EQ(c.At(38, 6).Attr, Dim);
  EXPECT_EQ(c.At(43, 6).Attr, Dim);
  EXPECT_EQ(c.At(46, 6).Attr, Bright);
  // A kept coefficient is written again at the input column 55, in bright.
  EXPECT_EQ(Row(c, 7), "Enter the coefficient of the 1st degree : (1.000) :   1.000");
  EXPECT_EQ(c.At(43, 7).Attr, Dim);
  EXPECT_EQ(c.At(55, 7).Attr, Bright);
  EXPECT_EQ(Row(c, 8), "Enter the coefficient of the 0th degree : (1.000) :");
  EXPECT_EQ(c.CursorCol(), 55);
  EXPECT_EQ(c.CursorRow(), 8);
  EXPECT_EQ(c.TextAttr(), Bright);
}

TEST(PolyEntry, DenominatorHeadingAndTypedValues) {
  ProgramRun run(Keys().Enter().Then(Polynomial("", {"2.5"})).Line("2").Line("-1.25"),
                 StopAtKeyWait());
  run.Run();
  const Console& c = run.console;
  EXPECT_EQ(Row(c, 3), "    Now describe the denominator......");
  EXPECT_EQ(Row(c, 5), "Enter the degree of the polynomial : (1) :  2");
  EXPECT_EQ(Row(c, 6), "Enter the coefficient of the 2nd degree : (1.000) :   -1.25");
  EXPECT_EQ(Row(c, 7), "Enter the coefficient of the 1st degree : (1.000) :");
  EXPECT_EQ(run.state.Tf.NumCoef[0].Re, 2.5);
  EXPECT_EQ(run.state.Tf.DenOrder, 2);
  EXPECT_EQ(run.state.Tf.DenCoef[2].Re, -1.25);
}

TEST(PolyEntry, FatalErrorsEndWithoutBanner) {
  struct Case {
    Keys keys;
    std::vector<std::string> lines;
  };
  const std::string kFour[] = {"Fatal operation error #4",
                               "You have entered a zero coefficient for the highest order term",
                               "in a polynomial.  You might want to check your high school algebra",
                               "text for the definition of the `order of a polynomial'."};
  // abc is read as 0, first as the degree and then as the coefficient, so the constant term is
  // also the leading one and is zero. $15 is hexadecimal 21, over the limit of 20 just like the
  // typed 21.
  const Case cases[] = {
      {Keys().Enter().Line("abc").Line("abc"), {kFour[0], kFour[1], kFour[2], kFour[3]}},
      {Keys().Enter().Line("21"),
       {"Fatal operation error #1", "Order of polynomial exceeds maximum : 20"}},
      {Keys().Enter().Line("$15"),
       {"Fatal operation error #1", "Order of polynomial exceeds maximum : 20"}},
      {Keys().Enter().Line("-1"), {"Fatal operation error #2", "Order must be positive integer."}},
      // A zero leading coefficient of the denominator, lower ones typed after it.
      {Keys().Enter().Then(Polynomial("", {""})).Then(Polynomial("1", {"0", "3"})),
       {kFour[0], kFour[1], kFour[2], kFour[3]}},
  };
  for (const Case& tc : cases) {
    RunResult r = RunProgram(tc.keys);
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_FALSE(r.Exhausted);
    // r.Lines counts from 0, unlike Row, and 0 here stands for not found. Requiring more than 0
    // also keeps the index at - 1 valid when the line above the message is checked.
    int at = 0;
    for (int i = 0; i < ScreenRows; ++i)
      if (r.Lines[i] == tc.lines[0]) at = i;
    ASSERT_GT(at, 0) << r.Dump;
    for (std::size_t i = 0; i < tc.lines.size(); ++i) EXPECT_EQ(r.Lines[at + i], tc.lines[i]);
    // The screen is not cleared: the question that failed stays above.
    EXPECT_NE(r.Lines[at - 1].find("Enter the"), std::string::npos) << r.Dump;
    EXPECT_EQ(r.Dump.find("Normal termination"), std::string::npos);
  }
}

TEST(PolyEntry, DegreeConversions) {
  struct Case {
    std::string typed;
    int order;
  };
  // A trailing blank turns the number into 0, while a leading one does not matter; $A is
  // hexadecimal 10.
  const Case cases[] = {{" 2", 2}, {"2 ", 0}, {"abc", 0}, {"20", 20}, {"+3", 3}, {"$A", 10}};
  for (const Case& tc : cases) {
    // One empty answer per coefficient. If the degree were read differently, the script would fall
    // out of step with the questions.
    std::vector<std::string> coefs(tc.order + 1, "");
    ProgramRun run(EnterPoly(Polynomial(tc.typed, coefs), kDefaultDen), StopAtKeyWait());
    run.Run();
    EXPECT_EQ(run.state.Tf.NumOrder, tc.order) << "'" << tc.typed << "'";
    EXPECT_TRUE(run.state.TfDefined);
  }
}

TEST(PolyEntry, OrdinalSuffixes) {
  // The ending goes by the whole number and not by its last digit: 1 gives st, but 11 and 21 give
  // th.
  const std::pair<int, const char*> cases[] = {{0, "th"},  {1, "st"},  {2, "nd"},  {3, "rd"},
                                               {4, "th"},  {11, "th"}, {12, "th"}, {13, "th"},
                                               {20, "th"}, {21, "th"}};
  for (auto [power, suffix] : cases) EXPECT_EQ(OrdinalSuffix(power), suffix) << power;
}

TEST(PolyEntry, LoweringAndRaisingKeepsHigherCoefficients) {
  // The first pass stores 3s^2 + 4s + 5 and the second lowers the degree to 1. The 3 of s^2 stays
  // in the state above NumOrder, so raising the degree to 2 offers 3.000 again and not the
  // start-up 1.000. Keeping everything gives {5, 4, 3}, lowest power first.
  Keys keys = Keys().Enter().Then(Polynomial("2", {"3", "4", "5"})).Then(kDefaultDen).Key('n');
  keys.Then(Polynomial("1", {"", ""})).Then(kDefaultDen).Key('n');
  ProgramRun mid(Keys(keys).Line("2"), StopAtKeyWait());
  mid.Run();
  EXPECT_EQ(mid.state.Tf.NumOrder, 2);
  EXPECT_EQ(Row(mid.console, 7), "Enter the coefficient of the 2nd degree : (3.000) :");

  keys.Then(Polynomial("2", {"", "", ""})).Then(kDefaultDen).Key('y').Enter();
  ProgramRun run(keys, StopAtKeyWait());
  run.Run();
  EXPECT_EQ(run.state.Tf.NumOrder, 2);
  EXPECT_EQ(Coefs(2, run.state.Tf.NumCoef), (std::vector<double>{5, 4, 3}));
}

TEST(PolyEntry, OnlyNRepeats) {
  struct Case {
    Keys key;
    bool repeats;
    std::string echo;
  };
  // Enter and Up leave no echo after the prompt but still accept the summary. Esc is echoed as its
  // own character and accepts it too, so it is no way to cancel.
  const Case cases[] = {
      {Keys{'n'}, true, "n"},   {Keys{'N'}, true, "N"},      {Keys{'y'}, false, "y"},
      {Keys{'x'}, false, "x"},  {Keys().Enter(), false, ""}, {Keys().Esc(), false, "\x1b"},
      {Keys().Up(), false, ""},
  };
  for (const Case& tc : cases) {
    ProgramRun run(Keys().Enter().Then(Polynomial("", {""})).Then(kDefaultDen).Then(tc.key),
                   StopAtKeyWait());
    run.Run();
    const Console& c = run.console;
    if (tc.repeats) {
      EXPECT_EQ(Row(c, 3), "    The open loop transfer function is entered as a ratio");
      EXPECT_EQ(FindRow(c, "        Enter the upper limit K"), 0);
    } else {
      const std::string expected = tc.echo.empty() ? "             is this ok? (y/n) :"
                                                   : "             is this ok? (y/n) : " + tc.echo;
      EXPECT_EQ(Row(c, 15), expected) << ScreenDump(c);
      EXPECT_EQ(Row(c, 16), "");
      EXPECT_EQ(FindRow(c, "        Enter the upper limit K"), 20) << ScreenDump(c);
    }
  }
}

TEST(PolyEntry, HighNumeratorAccepted) {
  // Zeros below the leading term are allowed, and so is a numerator of higher degree than the
  // denominator: s^3 + 2 over s + 1.
  ProgramRun run(EnterPoly(Polynomial("3", {"1", "0", "0", "2"}), kDefaultDen), StopAtKeyWait());
  run.Run();
  EXPECT_TRUE(run.state.TfDefined);
  EXPECT_EQ(run.state.Tf.NumOrder, 3);
  EXPECT_EQ(Coefs(3, run.state.Tf.NumCoef), (std::vector<double>{2, 0, 0, 1}));
}

TEST(PolyEntry, DegreeTwentyScrollsWithDefaultsOnTheirRows) {
  // 5 heading rows, the degree and 21 coefficients: the screen scrolls.
  ProgramRun run(Keys().Enter().Line("20").Enter(20), StopAtKeyWait());
  run.Run();
  const Console& c = run.console;
  // That makes 27 rows on a screen of 25, so everything moves up by two: the heading from row 3 to
  // 1, the degree from row 6 to 4. A kept value has to be written on the row where its question
  // now stands.
  EXPECT_EQ(Row(c, 1), "    The open loop transfer function is entered as a ratio");
  EXPECT_EQ(Row(c, 23), "Enter the coefficient of the 2nd degree : (1.000) :   1.000");
  EXPECT_EQ(Row(c, 24), "Enter the coefficient of the 1st degree : (1.000) :   1.000");
  EXPECT_EQ(Row(c, 25), "Enter the coefficient of the 0th degree : (1.000) :");
  EXPECT_EQ(c.At(55, 24).Attr, Bright);
  EXPECT_EQ(Row(c, 4), "Enter the degree of the polynomial : (0) :  20");
  EXPECT_EQ(Row(c, 5), "Enter the coefficient of the 20th degree : (1.000) :  1.000");
}

TEST(PolyEntry, LongInputIsCutAtTwelve) {
  // Twelve characters fit; the 3 typed as the thirteenth is dropped with a bell.
  ProgramRun run(EnterPoly(Polynomial("", {"1234567890123"}), kDefaultDen), StopAtKeyWait());
  RunResult r = run.Run();
  EXPECT_EQ(run.state.Tf.NumCoef[0].Re, 123456789012.0);
  EXPECT_EQ(r.Bells, 1);
}

}  // namespace
}  // namespace tarq::test
