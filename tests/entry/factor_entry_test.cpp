/*
 * Drives the factored-form entry screen with key scripts and checks both the console and the
 * resulting program state. A script starts at the main menu, walks to the screen and answers Ko,
 * then the count and factors of the numerator, then those of the denominator. A run given
 * StopAtKeyWait halts where its script runs out, so the open question can be read off the screen.
 * After the confirmation the state holds polynomial coefficients, lowest power first. Some tests
 * skip the menu and call FindDefaultFactors or GetFactorForm directly, in part with root finders
 * made to fail.
 */
#include "entry/factor_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "entry/tf_file.h"
#include "entry_support.h"
#include "platform/exit.h"

namespace tarq {
// Complex numbers in failure messages as (re, im).
inline void PrintTo(const Complex& z, std::ostream* os) {
  *os << "(" << static_cast<double>(z.Re) << ", " << static_cast<double>(z.Im) << ")";
}
}  // namespace tarq

namespace tarq::test {
namespace {

// From the main menu at start-up: N and D typed as polynomials, then the
// factored form.
Keys PolyThenFactored(const Keys& num, const Keys& den) {
  return EnterPoly(num, den).Up(2).Enter();
}
// N = 2s + 4 = 2(s + 2) and D = (s + 1)(s + 2), so the screen offers Ko = 2, B1 = 2 and the
// denominator factors 1 and 2. The methods of Keys append to the object itself, which is why tests
// copy this constant with Keys(kTwoSPlusFour) before adding to it.
const Keys kTwoSPlusFour =
    PolyThenFactored(Polynomial("1", {"2", "4"}), Polynomial("2", {"1", "3", "2"}));

// All the factored form's defaults kept: Ko, the count and both parts of
// each asked factor, for `numRows` and `denRows` asked rows.
Keys KeepFactors(int numRows, int denRows) {
  // The terms are Ko and the numerator's count (2), two parts per numerator row, the denominator's
  // count (1) and two parts per denominator row: KeepFactors(1, 2) presses Enter 2 + 2 + 1 + 4 = 9
  // times. A conjugate that the screen fills in by itself is not asked for and must not be
  // counted.
  return Keys().Enter(2 + 2 * numRows + 1 + 2 * denRows);
}

// Builds a summary row as the screen shows it. Padding to 44 characters puts the second label at
// column 45: 14 blanks, A1, 19 characters of label and 1.000 make 40, so four blanks follow. A
// first half longer than 44 would be cut.
std::string FactorLine(const char* name, int i, const std::string& re, const std::string& im) {
  std::string s(14, ' ');
  s.append(name).append(std::to_string(i)).append("       real part = ").append(re);
  s.resize(44, ' ');
  return s.append("imaginary part = ").append(im);
}

// The length is checked first because expected is indexed up to order. When that check fails,
// ASSERT_EQ leaves only this helper and the calling test goes on. Imaginary parts are compared
// exactly with 0, so multiplied-out conjugate pairs must cancel without residue, while real parts
// get the tolerance.
void ExpectCoefs(int order, const ComplexVector& v, const std::vector<double>& expected,
                 double tol = 1e-9) {
  ASSERT_EQ(order + 1, static_cast<int>(expected.size()));
  for (int i = 0; i <= order; ++i) {
    EXPECT_NEAR(static_cast<double>(v[i].Re), expected[i], tol) << "coefficient " << i;
    EXPECT_EQ(v[i].Im, 0) << "coefficient " << i;
  }
}

TEST(FactorEntry, StartUpDefaults) {
  ProgramRun atKo(Keys().Up().Enter(), StopAtKeyWait());
  atKo.Run();
  const Console& k = atKo.console;
  EXPECT_EQ(Row(k, 5), "  The transfer function is of the form:");
  EXPECT_EQ(Row(k, 7), "     Ko * (S + B1)(S + B2) .......(S + Bn)");
  EXPECT_EQ(Row(k, 8), "      -----------------------------------------");
  EXPECT_EQ(Row(k, 9), "          (S + A1)(S + A2) .......(S + An)");
  EXPECT_EQ(Row(k, 11), "Enter the open loop gain coefficient   Ko (1.000) =");
  EXPECT_EQ(k.At(1, 11).Attr, Bright);
  EXPECT_EQ(k.At(43, 11).Attr, Dim);
  EXPECT_EQ(k.CursorCol(), 53);

  // Kept throughout: no numerator factor, A1 = 1.000, and 1/(s + 1) again.
  ProgramRun shown(Keys().Up().Enter().Then(KeepFactors(0, 1)), StopAtKeyWait());
  shown.Run();
  const Console& c = shown.console;
  EXPECT_EQ(Row(c, 11), "              Ko = 1.000");
  EXPECT_EQ(Row(c, 12), FactorLine("A", 1, "1.000", "0.000"));
  EXPECT_EQ(Row(c, 13), "");
  EXPECT_EQ(Row(c, 14), "Is this ok ? (Y/N) :");
  EXPECT_EQ(c.At(1, 14).Attr, Bright);
  EXPECT_EQ(c.At(17, 14).Attr, Dim);
  EXPECT_EQ(c.At(18, 14).Attr, Bright);

  // The y accepts the summary and the Enter after it keeps the gain limit, which is asked next.
  // Without that Enter the run would stop at the gain question and not get back to the menu.
  ProgramRun run(Keys().Up().Enter().Then(KeepFactors(0, 1)).Key('y').Enter(), StopAtKeyWait());
  RunResult r = run.Run();
  EXPECT_TRUE(run.state.TfDefined);
  EXPECT_EQ(run.state.Tf.NumOrder, 0);
  ExpectCoefs(0, run.state.Tf.NumCoef, {1});
  EXPECT_EQ(run.state.Tf.DenOrder, 1);
  ExpectCoefs(1, run.state.Tf.DenCoef, {1, 1});
  EXPECT_EQ(run.state.MenuChoice, 3);
  EXPECT_EQ(r.Bells, 0);

  // A first numerator factor is offered as 1.000.
  ProgramRun added(Keys().Up().Enter().Enter().Line("1"), StopAtKeyWait());
  added.Run();
  const int b1 = FindRow(added.console, " 1       Real Part");
  ASSERT_GT(b1, 0) << ScreenDump(added.console);
  EXPECT_EQ(Row(added.console, b1),
            " 1       Real Part = (1.000) :             Imaginary Part = (0.000) :");
  EXPECT_EQ(added.console.CursorCol(), 32);
}

TEST(FactorEntry, TableLayoutAndTheDenominatorBelowIt) {
  // Eight Enters keep Ko, the numerator's count and two parts, the denominator's count, both parts
  // of its first factor and the real part of its second. The run then waits at the second
  // imaginary part, which is why row 18 ends at the colon.
  ProgramRun run(Keys(kTwoSPlusFour).Enter(8), StopAtKeyWait());
  run.Run();
  const Console& c = run.console;
  // The numerator's table has scrolled up under the 15 line ends.
  EXPECT_EQ(Row(c, 2), "Enter the open loop gain coefficient   Ko (2.000) = 2.000");
  EXPECT_EQ(Row(c, 4), "Now for the numerator.....");
  EXPECT_EQ(Row(c, 5), "Enter the number of factors : (1) : 1");
  EXPECT_EQ(c.At(37, 5).Attr, Bright);
  EXPECT_EQ(Row(c, 7), " Factor #         Real Part                           Imaginary Part");
  // Kept parts are written again in dim.
  EXPECT_EQ(Row(c, 9),
            " 1       Real Part = (2.000) : 2.000       Imaginary Part = (0.000) : 0.000");
  EXPECT_EQ(c.At(32, 9).Attr, Dim);
  EXPECT_EQ(c.At(71, 9).Attr, Dim);
  EXPECT_EQ(Row(c, 10), "");
  EXPECT_EQ(Row(c, 11), "");
  EXPECT_EQ(Row(c, 12), "Now for the demonminator.....");
  EXPECT_EQ(Row(c, 13), "Enter the number of factors : (2) : 2");
  EXPECT_EQ(Row(c, 17).substr(0, 31), " 1       Real Part = (1.000) : ");
  EXPECT_EQ(Row(c, 18), " 2       Real Part = (2.000) : 2.000       Imaginary Part = (0.000) :");
}

TEST(FactorEntry, TwoSPlusFourOverSSquaredPlusThreeSPlusTwo) {
  ProgramRun shown(Keys(kTwoSPlusFour).Then(KeepFactors(1, 2)), StopAtKeyWait());
  shown.Run();
  const Console& c = shown.console;
  EXPECT_EQ(Row(c, 11), "              Ko = 2.000");
  EXPECT_EQ(Row(c, 12), FactorLine("B", 1, "2.000", "0.000"));
  std::vector<std::string> poles = {Row(c, 13), Row(c, 14)};
  std::sort(poles.begin(), poles.end());
  EXPECT_EQ(poles[0], FactorLine("A", 1, "1.000", "0.000"));
  EXPECT_EQ(poles[1], FactorLine("A", 2, "2.000", "0.000"));

  // Kept Ko: the same polynomials and no bell. Ko 5: 5s + 10 and one bell.
  struct Case {
    Keys ko;
    std::vector<double> num;
    int bells;
  };
  const Case cases[] = {{Keys().Enter(), {4, 2}, 0}, {Keys().Line("5"), {10, 5}, 1}};
  for (const Case& tc : cases) {
    // After Ko, the Enters keep the numerator's count (1), its factor's two parts (2), the
    // denominator's count (1) and the parts of two factors (4). The denominator is expected
    // unchanged in both cases, since Ko scales the numerator alone.
    ProgramRun run(
        Keys(kTwoSPlusFour).Then(tc.ko).Then(Keys().Enter(1 + 2 + 1 + 4)).Key('y').Enter(),
        StopAtKeyWait());
    RunResult r = run.Run();
    EXPECT_EQ(run.state.Tf.NumOrder, 1);
    ExpectCoefs(1, run.state.Tf.NumCoef, tc.num);
    EXPECT_EQ(run.state.Tf.DenOrder, 2);
    ExpectCoefs(2, run.state.Tf.DenCoef, {2, 3, 1});
    EXPECT_EQ(r.Bells, tc.bells);
    EXPECT_EQ(run.state.MenuChoice, 3);
  }
}

TEST(FactorEntry, ComplexPairFromTheRootsAndTypedWithItsConjugateFilledIn) {
  // s^2 + 2s + 5 has the roots -1 + 2j and -1 - 2j. Factors are written as S + A, so both have the
  // real part 1, with imaginary parts of 2 and -2 in either order.
  const Keys fiveDen = PolyThenFactored(Polynomial("", {""}), Polynomial("2", {"1", "2", "5"}));
  // One asked row for the pair: the conjugate comes by itself.
  ProgramRun shown(Keys(fiveDen).Then(KeepFactors(0, 1)), StopAtKeyWait());
  shown.Run();
  const Console& c = shown.console;
  const std::string a1 = Row(c, 12), a2 = Row(c, 13);
  EXPECT_TRUE(
      (a1 == FactorLine("A", 1, "1.000", "2.000") && a2 == FactorLine("A", 2, "1.000", "-2.000")) ||
      (a1 == FactorLine("A", 1, "1.000", "-2.000") && a2 == FactorLine("A", 2, "1.000", "2.000")))
      << ScreenDump(c);
  ProgramRun run(Keys(fiveDen).Then(KeepFactors(0, 1)).Key('y').Enter(), StopAtKeyWait());
  run.Run();
  ExpectCoefs(2, run.state.Tf.DenCoef, {5, 2, 1});

  // From start-up: 3 poles, the first typed as 1 + 2j.
  const Keys typed = Keys().Up().Enter().Enter(2).Line("3").Line("1").Line("2");
  ProgramRun filled(typed, StopAtKeyWait());
  filled.Run();
  const Console& f = filled.console;
  const int row = FindRow(f, " 2       Real Part");
  ASSERT_GT(row, 0) << ScreenDump(f);
  EXPECT_EQ(Row(f, row),
            " 2       Real Part = (1.000) : 1.000       Imaginary Part = (2.000) : -2.000");
  EXPECT_EQ(f.At(31, row).Attr, Dim);
  EXPECT_EQ(f.At(32, row).Attr, Bright);
  EXPECT_EQ(f.At(71, row).Attr, Bright);
  EXPECT_EQ(f.CursorRow(), row + 1);
  // Factor 2 was filled in, so these two lines answer factor 3 with 3 + 0j. Then D = (s^2 + 2s +
  // 5)(s + 3) = s^3 + 5s^2 + 11s + 15.
  ProgramRun done(Keys(typed).Line("3").Line("0").Key('y').Enter(), StopAtKeyWait());
  RunResult r = done.Run();
  EXPECT_EQ(done.state.Tf.DenOrder, 3);
  ExpectCoefs(3, done.state.Tf.DenCoef, {15, 11, 5, 1});
  EXPECT_EQ(r.Bells, 0);
}

TEST(FactorEntry, LoneComplexFactorAsksUntilItIsReal) {
  // Enter(4) keeps Ko, the numerator's count 0, the denominator's count 1 and the real part 1.000,
  // which makes the typed 3 the imaginary part. A single factor leaves no room for a conjugate, so
  // the screen rings, shows its message in row 1 and asks again.
  const Keys lone = Keys().Up().Enter().Enter(4).Line("3");
  ProgramRun once(lone, StopAtKeyWait());
  RunResult r1 = once.Run();
  const Console& c = once.console;
  const std::string message =
      " You have only 1 root which cannot make a conjegate pair.  Try entering zero.";
  EXPECT_EQ(Row(c, 1), message);
  EXPECT_EQ(c.At(2, 1).Attr, Bright);
  EXPECT_EQ(r1.Bells, 1);
  const int row = FindRow(c, " 1       Real Part");
  ASSERT_GT(row, 0);
  // The typed 3 is blanked out and the cursor waits at the imaginary part.
  EXPECT_EQ(Row(c, row), " 1       Real Part = (1.000) : 1.000       Imaginary Part = (0.000) :");
  EXPECT_EQ(c.CursorCol(), 71);
  EXPECT_EQ(c.CursorRow(), row);

  // A bare Enter is refused as well, with a second bell, although the prompt displays 0.000: the
  // zero has to be typed.
  ProgramRun twice(Keys(lone).Enter(), StopAtKeyWait());
  EXPECT_EQ(twice.Run().Bells, 2);
  // Only an exact 0 ends the question, also for a part that the zero
  // tolerance would count as real.
  ProgramRun tiny(Keys(lone).Line("1E-11"), StopAtKeyWait());
  EXPECT_EQ(tiny.Run().Bells, 2);
  // While the questions are still open, DenCoef[1] holds the factor A1 as entered. It is only in
  // the accepted runs that the same array is read as polynomial coefficients.
  EXPECT_EQ(static_cast<double>(tiny.state.Tf.DenCoef[1].Im), 1E-11);

  ProgramRun done(Keys(lone).Enter().Line("0").Key('y').Enter(), StopAtKeyWait());
  RunResult r = done.Run();
  EXPECT_EQ(r.Bells, 2);
  ExpectCoefs(1, done.state.Tf.DenCoef, {1, 1});
}

TEST(FactorEntry, TinyImaginaryPartFollowsTheBuildsTolerance) {
  ProgramRun run(Keys().Up().Enter().Enter(2).Line("2").Line("1").Line("1E-11"), StopAtKeyWait());
  run.Run();
  const Console& c = run.console;
  // Read before the confirmation, so this is the factor A1 and not the coefficient of s. The typed
  // 1E-11 is either flushed to 0, which leaves a second factor to ask for, or kept, in which case
  // the pair uses up the count of 2.
  const Complex a1 = run.state.Tf.DenCoef[1];
  if (ZeroTolerance >= 1E-11) {
    // Real: the second factor is asked for.
    EXPECT_EQ(a1.Im, 0);
    EXPECT_EQ(c.CursorRow(), FindRow(c, " 2       Real Part"));
    EXPECT_EQ(FindRow(c, "Is this ok"), 0);
  } else {
    // Complex: its conjugate is filled in and the entry goes on to the summary.
    EXPECT_EQ(static_cast<double>(a1.Im), 1E-11);
    EXPECT_EQ(static_cast<double>(run.state.Tf.DenCoef[2].Im), -1E-11);
    EXPECT_GT(FindRow(c, "Is this ok"), 0);
  }
}

TEST(FactorEntry, NoNumeratorFactorsLeavesTheGainAlone) {
  ProgramRun shown(Keys(kTwoSPlusFour).Enter().Line("0"), StopAtKeyWait());
  shown.Run();
  const Console& c = shown.console;
  const int den = FindRow(c, "Now for the demonminator.....");
  ASSERT_GT(den, 0);
  // The run has stopped at the denominator's count, so a table heading found here could only have
  // come from the numerator.
  EXPECT_EQ(FindRow(c, " Factor #"), 0) << ScreenDump(c);

  ProgramRun run(Keys(kTwoSPlusFour).Enter().Line("0").Then(Keys().Enter(5)).Key('y').Enter(),
                 StopAtKeyWait());
  run.Run();
  EXPECT_EQ(run.state.Tf.NumOrder, 0);
  ExpectCoefs(0, run.state.Tf.NumCoef, {2});
  ExpectCoefs(2, run.state.Tf.DenCoef, {2, 3, 1});
}

TEST(FactorEntry, NumeratorCountRaisesTheDenominatorDefault) {
  // Enter(6) keeps both parts of three numerator factors. The denominator has one factor at
  // start-up, yet its count is now offered as 3, the numerator's count.
  ProgramRun run(Keys().Up().Enter().Enter().Line("3").Enter(6), StopAtKeyWait());
  run.Run();
  const int row = FindRow(run.console, "Enter the number of factors : (3) :");
  EXPECT_GT(row, FindRow(run.console, "Now for the demonminator....."));
  EXPECT_EQ(run.console.CursorRow(), row);
}

TEST(FactorEntry, CountOutsideTheListsIsAskedAgain) {
  const Keys keys = Keys().Up().Enter().Enter().Line("25");
  ProgramRun shown(keys, StopAtKeyWait());
  RunResult r = shown.Run();
  const Console& c = shown.console;
  EXPECT_EQ(r.Bells, 1);
  const int row = FindRow(c, " The number of factors must be from 0 to 20.");
  ASSERT_GT(row, 0) << ScreenDump(c);
  EXPECT_EQ(Row(c, row - 1), "Enter the number of factors : (0) : 25");
  EXPECT_EQ(Row(c, row + 1), "Enter the number of factors : (0) :");
  EXPECT_EQ(c.CursorRow(), row + 1);

  ProgramRun run(Keys(keys).Line("-1").Line("1").Enter(5).Key('y').Enter(), StopAtKeyWait());
  RunResult done = run.Run();
  EXPECT_EQ(done.Bells, 2);
  EXPECT_EQ(run.state.Tf.NumOrder, 1);
  ExpectCoefs(1, run.state.Tf.NumCoef, {1, 1});
}

TEST(FactorEntry, ZeroGainLeavesAZeroNumeratorThatEntersAgainCleanly) {
  // Ko 0 turns the numerator into 0(s + 2), whose coefficients are {0, 0}. The bell is the one
  // that a changed Ko rings, as with Ko 5 above.
  Keys keys = Keys(kTwoSPlusFour).Line("0").Then(Keys().Enter(1 + 2 + 1 + 4)).Key('y').Enter();
  ProgramRun first(keys, StopAtKeyWait());
  RunResult r = first.Run();
  EXPECT_EQ(r.Bells, 1);
  ExpectCoefs(1, first.state.Tf.NumCoef, {0, 0});

  // Again: the zero numerator has gain 0 and no factors.
  keys.Up(2).Enter();
  ProgramRun atKo(keys, StopAtKeyWait());
  atKo.Run();
  EXPECT_EQ(Row(atKo.console, 11), "Enter the open loop gain coefficient   Ko (0.000) =");
  // Each run replays the whole script from start-up, so the single bell counted below comes from
  // the first pass. The groups keep Ko, the numerator's count of 0, and the denominator's count
  // with its four parts.
  keys.Enter().Then(Keys().Enter()).Then(Keys().Enter(1 + 4)).Key('y').Enter();
  ProgramRun again(keys, StopAtKeyWait());
  RunResult r2 = again.Run();
  EXPECT_EQ(r2.Bells, 1);  // Ko kept: no second bell
  const TransferFunction& tf = again.state.Tf;
  EXPECT_EQ(tf.NumOrder, 0);
  ExpectCoefs(0, tf.NumCoef, {0});
  ExpectCoefs(2, tf.DenCoef, {2, 3, 1});

  // The polynomial entry then offers 1 for the zero leading coefficient.
  keys.Up().Enter().Enter();
  ProgramRun poly(keys, StopAtKeyWait());
  poly.Run();
  EXPECT_EQ(Row(poly.console, 7), "Enter the coefficient of the 0th degree : (1.000) :");
}

TEST(FactorEntry, LeadingZerosAndAZeroDenominatorNeverDivideByZero) {
  // The functions under test are called directly and Run is not used, so these Enters are the
  // answers that GetFactorForm reads, more than its questions need.
  ProgramRun run(Keys().Enter(40));
  TransferFunction& tf = run.state.Tf;
  InitTransferFunction(tf);
  tf.NumOrder = 2;
  tf.NumCoef[0] = {4, 0};
  tf.NumCoef[1] = {2, 0};
  tf.NumCoef[2] = {0, 0};
  tf.DenOrder = 1;
  tf.DenCoef[0] = {0, 0};
  tf.DenCoef[1] = {0, 0};
  // Zeros at the top are passed over to find the leading coefficient: N = 0s^2 + 2s + 4 gives Kn =
  // 2 and the one factor s + 2. D has no nonzero coefficient at all, so Kd is 1 with no factors,
  // and there is no division by 0.
  const DefaultFactors d = FindDefaultFactors(run.console, run.state.Rng, tf);
  EXPECT_EQ(d.Kn, 2);
  EXPECT_EQ(d.Kd, 1);
  EXPECT_EQ(d.Factors.NumOrder, 1);
  EXPECT_EQ(d.Factors.NumCoef[1], (Complex{2, 0}));
  EXPECT_EQ(d.Factors.DenOrder, 0);

  GetFactorForm(run.platform, run.state);
  EXPECT_TRUE(run.state.TfDefined);
  EXPECT_EQ(tf.NumOrder, 1);
  ExpectCoefs(1, tf.NumCoef, {4, 2});
  // The numerator's one factor raises the denominator's default count to
  // 1, whose first factor is offered as 1: D = s + 1.
  EXPECT_EQ(tf.DenOrder, 1);
  ExpectCoefs(1, tf.DenCoef, {1, 1});
}

TEST(FactorEntry, ZeroLeadingCoefficientsReadFromAFile) {
  // N = 0 s^2 + 2 s + 4 and D = 0 s + 0, as a file may hold them.
  TransferFunction stored;
  InitTransferFunction(stored);
  stored.NumOrder = 2;
  stored.NumCoef[0] = {4, 0};
  stored.NumCoef[1] = {2, 0};
  stored.NumCoef[2] = {0, 0};
  stored.DenCoef[0] = {0, 0};
  stored.DenCoef[1] = {0, 0};
  std::string bytes;
  for (const std::string& line : TfFileLines(stored, 1)) bytes.append(line).append("\r\n");

  Keys keys = Keys().Down(6).Enter().Up(3).Enter().Enter().Enter().Enter();  // read it
  // One row is kept on each side although D = 0 has no factors: the numerator's count of 1 raises
  // the denominator's default count from 0 to 1.
  keys.Up(2).Enter().Then(KeepFactors(1, 1)).Key('y').Enter();
  ProgramRun run(keys, StopAtKeyWait());
  run.dir.Put("ZEROS.XFR", bytes);
  RunResult r = run.Run();
  // A key left over would mean that the run stopped before the end of the script, and the checks
  // below would then judge a half-finished entry.
  ASSERT_EQ(r.KeysLeft, 0u) << r.Dump;
  const TransferFunction& tf = run.state.Tf;
  EXPECT_EQ(tf.NumOrder, 1);
  ExpectCoefs(1, tf.NumCoef, {4, 2});
  EXPECT_EQ(tf.DenOrder, 1);
  ExpectCoefs(1, tf.DenCoef, {1, 1});
  EXPECT_EQ(r.Bells, 0);
}

// A root finder that fails its first `failures` calls, recording what it
// was given; the real finder after that.
struct ScriptedFinder {
  explicit ScriptedFinder(int f) : failures(f) {}
  int failures;
  std::vector<Complex> guesses;
  std::vector<ComplexVector> polys;
  // The returned function works on this object through its pointer, so the ScriptedFinder has to
  // outlive it. In return, the guesses and polynomials can be read after the search is over.
  RootFinder Finder() {
    return [this](int& degree, ComplexVector& poly, Complex guess, Float tol, int maxIter,
                  int& numRoots, ComplexVector& roots, ComplexVector& values, IterVector& iter) {
      guesses.push_back(guess);
      polys.push_back(poly);
      // The current call is already in guesses, so failures = 5 makes calls 1 to 5 fail and hands
      // call 6 to FindRoots.
      if (static_cast<int>(guesses.size()) <= failures) {
        numRoots = 0;
        return RootNotFound;
      }
      return FindRoots(degree, poly, guess, tol, maxIter, numRoots, roots, values, iter);
    };
  }
};

// The lists run from the lowest power up: Tf({6, 5, 1}, {1, 1}) is (s^2 + 5s + 6) / (s + 1). Each
// list needs at least one entry, because the order is its size less one.
TransferFunction Tf(std::vector<double> num, std::vector<double> den) {
  TransferFunction tf;
  InitTransferFunction(tf);
  tf.NumOrder = static_cast<int>(num.size()) - 1;
  tf.DenOrder = static_cast<int>(den.size()) - 1;
  for (std::size_t i = 0; i < num.size(); ++i) tf.NumCoef[i] = {num[i], 0};
  for (std::size_t i = 0; i < den.size(); ++i) tf.DenCoef[i] = {den[i], 0};
  return tf;
}

TEST(FactorEntry, NumeratorRetriesFromRandomGuessesWithAsymmetry) {
  Console console;
  Random rng;
  ScriptedFinder finder{5};
  const TransferFunction tf = Tf({6, 5, 1}, {1, 1});  // (s + 2)(s + 3) over s + 1
  const DefaultFactors d = FindDefaultFactors(console, rng, tf, {finder.Finder(), SolveAllRoots});
  EXPECT_EQ(Row(console, 1), "Estimating default roots of Numerator.");
  EXPECT_EQ(Row(console, 2), "");
  EXPECT_EQ(Row(console, 3), "Failed to find all roots.  Repeating with a new");
  EXPECT_EQ(Row(console, 4), "inital guess...");
  EXPECT_EQ(Row(console, 5), "Introducing asymmetry");
  EXPECT_EQ(Row(console, 6), "..");
  EXPECT_EQ(Row(console, 7), "Estimating default roots of Denominator");

  // Six numerator calls, then one for the denominator.
  ASSERT_EQ(finder.guesses.size(), 7u);
  Random expected;
  Complex g{};
  // Recomputes the guesses from a second generator in the same starting state. The first guess is
  // 0; each later one adds a fresh draw to both parts and multiplies by -1.5. From 0, draws of 4
  // and 0.5 would give (-6, -0.375). Next has to come before NextReal, as both draw on one
  // sequence.
  for (int call = 0; call < 6; ++call) {
    EXPECT_EQ(finder.guesses[call], g) << call;
    g.Re = (static_cast<Float>(expected.Next(20)) + g.Re) * static_cast<Float>(-1.5);
    g.Im = (expected.NextReal() * static_cast<Float>(0.5) + g.Im) * static_cast<Float>(-1.5);
  }
  EXPECT_EQ(finder.guesses[6], (Complex{}));
  // Draws: two per failure, from the one shared generator.
  Random tenDraws;
  // The loop above drew a sixth pair that the search itself does not draw, so its generator cannot
  // be compared. This one makes exactly five pairs.
  for (int i = 0; i < 5; ++i) {
    tenDraws.Next(20);
    tenDraws.NextReal();
  }
  EXPECT_EQ(rng.Seed(), tenDraws.Seed());
  // The odd coefficient is perturbed after the fourth and fifth failures.
  EXPECT_EQ(finder.polys[3][1].Re, 5);
  // polys[3] belongs to the fourth call, made after three failures, and is still exact. From then
  // on the factor 1.000001 compounds with each failure, while the constant term stays 6.
  EXPECT_EQ(finder.polys[4][1].Re, 5 * static_cast<Float>(1.000001L));
  EXPECT_EQ(finder.polys[5][1].Re,
            5 * static_cast<Float>(1.000001L) * static_cast<Float>(1.000001L));
  EXPECT_EQ(finder.polys[5][0].Re, 6);
  // The defaults come from the unperturbed polynomial's last search.
  std::vector<double> b = {static_cast<double>(d.Factors.NumCoef[1].Re),
                           static_cast<double>(d.Factors.NumCoef[2].Re)};
  std::sort(b.begin(), b.end());
  EXPECT_NEAR(b[0], 2, 1e-4);
  EXPECT_NEAR(b[1], 3, 1e-4);
}

TEST(FactorEntry, BoundedRetriesThenTheFallback) {
  Console console;
  Random rng;
  // More failures than there are tries, so the limit on retries is what ends the search.
  ScriptedFinder finder{1000};
  const TransferFunction tf = Tf({6, 5, 1}, {1, 1});
  int fallbackCalls = 0;
  const FallbackSolver fallback = [&](int degree, const ComplexVector& poly, Float tol, int maxIter,
                                      int& numRoots, ComplexVector& roots,
                                      std::span<const Complex> start) {
    ++fallbackCalls;
    if (degree == 2) {
      EXPECT_EQ(poly[1].Re, 5);  // as it was, not the perturbed one
    }
    return SolveAllRoots(degree, poly, tol, maxIter, numRoots, roots, start);
  };
  const DefaultFactors d = FindDefaultFactors(console, rng, tf, {finder.Finder(), fallback});
  // MaxZeroTries + 1 numerator searches, then the denominator's single one.
  EXPECT_EQ(finder.guesses.size(), static_cast<std::size_t>(MaxZeroTries + 2));
  EXPECT_EQ(fallbackCalls, 2);
  EXPECT_NEAR(static_cast<double>(d.Factors.NumCoef[1].Re * d.Factors.NumCoef[2].Re), 6, 1e-9);
  EXPECT_NEAR(static_cast<double>(d.Factors.DenCoef[1].Re), 1, 1e-12);
}

TEST(FactorEntry, RootsNotFoundEvenByTheFallbackEndTheProgram) {
  const RootFinder failing = [](int&, ComplexVector&, Complex, Float, int, int& numRoots,
                                ComplexVector&, ComplexVector&, IterVector&) {
    numRoots = 0;
    return RootNotFound;
  };
  const FallbackSolver noFallback = [](int, const ComplexVector&, Float, int, int&, ComplexVector&,
                                       std::span<const Complex>) { return false; };
  // In the first case the numerator is a constant without roots, so it is the denominator that
  // fails. In the second the numerator s + 2 already does.
  for (const TransferFunction& tf : {Tf({1}, {2, 3, 1}), Tf({2, 1}, {1, 1})}) {
    Console console;
    Random rng;
    int code = -1;
    try {
      (void)FindDefaultFactors(console, rng, tf, {failing, noFallback});
    } catch (const ProgramExit& e) {
      code = e.Code;
    }
    EXPECT_EQ(code, 0);
    const int row = FindRow(console, "Failure to find a root in procedure GETFACTORFORM");
    EXPECT_GT(row, 0) << ScreenDump(console);
  }
}

// A real polynomial from its roots (a complex root stands for its pair),
// lowest power first.
std::vector<double> FromRoots(const std::vector<Complex>& roots) {
  // Multiplies the product so far by s - re for a real root, or by s^2 - 2 re s + re^2 + im^2 for
  // a pair, convolving the coefficient lists. {-1, 2} alone gives {5, 2, 1}; {-1, 0} and {-2, 0}
  // give {1, 1} times {2, 1} = {2, 3, 1}. Naming both conjugates would count the pair twice, and
  // an empty list gives the constant 1.
  std::vector<double> p{1};
  for (const Complex& z : roots) {
    const double re = static_cast<double>(z.Re), im = static_cast<double>(z.Im);
    const std::vector<double> f =
        im == 0 ? std::vector<double>{-re, 1} : std::vector<double>{re * re + im * im, -2 * re, 1};
    std::vector<double> q(p.size() + f.size() - 1);
    for (std::size_t i = 0; i < p.size(); ++i)
      for (std::size_t j = 0; j < f.size(); ++j) q[i + j] += p[i] * f[j];
    p = q;
  }
  return p;
}

TEST(FactorEntry, AcceptingEveryDefaultGivesBackThePolynomials) {
  const std::vector<std::vector<Complex>> systems = {
      {{-0.5, 0}, {-0.5, 0}, {-2, 0}},       // s^3 + 3s^2 + 2.25s + 0.5
      {{-1, 0}, {-1, 0}, {-2, 0}},           // (s + 1)^2 (s + 2)
      {{-1, 0}, {-1, 0}, {-1, 0}},           // (s + 1)^3
      {{-2, 0}, {-2, 0}, {-2, 0}, {-2, 0}},  // (s + 2)^4
      {{-1, 2}, {-1, 2}},                    // (s^2 + 2s + 5)^2
      {{-1, 1}, {-1, 1}, {-1, 1}},           // (s^2 + 2s + 2)^3
      {{-3, 1}, {-3, 1}},                    // (s^2 + 6s + 10)^2
      {{-1.5, 0}, {-1, 1}, {-3, 1}},         // equal imaginary parts
      {{-1, 3}, {-2, 3}, {-5, 0}},
      {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 2}},  // mixed multiple roots
      {{-1, 2}, {-1, 2}, {-0.5, 0}, {-0.5, 0}},
      {{0, 0}, {-1, 0}},  // a root at 0
      {{0, 0}, {0, 0}, {0, 0}},
      {{0, 1}, {0, 1}},  // (s^2 + 1)^2
      {{-1, 0}, {-2, 0}, {-3, 0}, {-4, 0}, {-5, 0}, {-6, 0}},
      {{1, 0}, {2, 0}, {-0.5, 3}},                    // right half plane
      {{-1, 0}, {-1, 0}, {-1, 0}, {-3, 0}, {-3, 0}},  // (s + 1)^3 (s + 3)^2
  };
  std::vector<std::vector<double>> polys;
  for (const auto& roots : systems) polys.push_back(FromRoots(roots));
  // (s + 1)^20 - 0.5^20: twenty ill-conditioned roots on |s + 1| = 0.5.
  polys.push_back(FromRoots(std::vector<Complex>(20, {-1, 0})));
  polys.back()[0] -= std::pow(0.5, 20);
  for (const std::vector<double>& p : polys) {
    std::vector<double> scaled = p;
    for (double& c : scaled) c *= 2.5;  // a leading coefficient that is not 1
    for (bool asNumerator : {true, false}) {
      const TransferFunction start =
          asNumerator ? Tf(scaled, FromRoots({{-1, 0}})) : Tf({3}, scaled);
      // Two parts for up to MaxOrder factors on both sides, and ten more for Ko, the counts and
      // the confirmation. Spare Enters do no harm, as GetFactorForm is called directly and no menu
      // reads them.
      ProgramRun run(Keys().Enter(2 * 2 * MaxOrder + 10));
      run.state.Tf = start;
      GetFactorForm(run.platform, run.state);
      const TransferFunction& tf = run.state.Tf;
      const int order = asNumerator ? tf.NumOrder : tf.DenOrder;
      const ComplexVector& got = asNumerator ? tf.NumCoef : tf.DenCoef;
      std::string text;
      for (int i = 0; i <= order; ++i)
        text.append(" ").append(std::to_string(static_cast<double>(got[i].Re)));
      ASSERT_EQ(order + 1, static_cast<int>(scaled.size())) << text;
      // Picks the coefficient of largest magnitude but returns it with its sign, hence the fabs in
      // the next step. For 2.5(s + 1)^3 = {2.5, 7.5, 7.5, 2.5} it is 7.5, and the allowance
      // becomes 30 epsilon, which follows the precision of the build's Float.
      const double size = *std::max_element(scaled.begin(), scaled.end(), [](double a, double b) {
        return std::fabs(a) < std::fabs(b);
      });
      // Exact to a few units in the last place of the largest coefficient.
      const Float ulps = 4 * std::numeric_limits<Float>::epsilon() * std::fabs(Float(size));
      for (int i = 0; i <= order; ++i)
        EXPECT_LE(std::fabs(got[i].Re - Float(scaled[i])), ulps)
            << (asNumerator ? "numerator" : "denominator") << " coefficient " << i << ":" << text;
      EXPECT_EQ(run.console.BellCount(), 0) << text;
      const ComplexVector& other = asNumerator ? tf.DenCoef : tf.NumCoef;
      const int otherOrder = asNumerator ? tf.DenOrder : tf.NumOrder;
      for (int i = 0; i <= otherOrder; ++i) EXPECT_TRUE(std::isfinite(other[i].Re));
    }
  }
}

}  // namespace
}  // namespace tarq::test
