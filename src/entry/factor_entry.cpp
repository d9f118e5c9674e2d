#include "entry/factor_entry.h"

#include <cmath>

#include "entry/prompt.h"
#include "numeric/complex.h"
#include "numeric/fallback.h"
#include "numeric/locus.h"
#include "numeric/numtext.h"
#include "numeric/roots.h"
#include "platform/exit.h"

namespace tarq {

namespace {

constexpr std::size_t kNumberField = 12;
constexpr std::size_t kGainField = 30;

void WriteFormHeading(Console& console) {
  for (int i = 0; i < 4; ++i) console.WriteLn();
  console.WriteLn("  The transfer function is of the form:             ");
  console.WriteLn();
  console.WriteLn("     Ko * (S + B1)(S + B2) .......(S + Bn)  ");
  console.WriteLn("      -----------------------------------------  ");
  console.WriteLn("          (S + A1)(S + A2) .......(S + An)  ");
  console.WriteLn();
}

// --- Phase 1: the default factors -------------------------------------

[[noreturn]] void FailFactors(Console& console) {
  console.WriteLn("Failure to find a root in procedure GETFACTORFORM");
  EndProgram(0);
}

// One run of the root finder on a copy; true when it found every root.
bool TryFindRoots(const LocusSolvers& solvers, const MonicPolynomial& m, const ComplexVector& poly,
                  Complex guess, ComplexVector& roots) {
  int degree = m.Order;
  ComplexVector work = poly;
  ComplexVector values{};
  IterVector iter{};
  int found = 0;
  (void)solvers.Find(degree, work, guess, ZeroTolerance, MaxIterations, found, roots, values, iter);
  return found == m.Order;
}

bool TryFallback(const LocusSolvers& solvers, const MonicPolynomial& m, ComplexVector& roots) {
  int found = 0;
  return solvers.Fallback(m.Order, m.Coef, ZeroTolerance, MaxIterations, found, roots, {}) &&
         found == m.Order;
}

// The roots found, refined all at once on the polynomial itself: a multiple
// root split by rounding comes back whole, and roots found on a perturbed
// polynomial move to the polynomial's own. Kept as found where the
// refinement does not settle.
void RefineRoots(const LocusSolvers& solvers, const MonicPolynomial& m, ComplexVector& roots) {
  int found = 0;
  ComplexVector refined = roots;
  if (solvers.Fallback(m.Order, m.Coef, ZeroTolerance, MaxIterations, found, refined,
                       std::span<const Complex>(roots).subspan(1, m.Order)) &&
      found == m.Order)
    roots = refined;
}

// The numerator's roots: new random starting guesses after each failure,
// and from the fourth failure on a slightly perturbed polynomial, for as
// many tries as the locus calculation's zero search; then the fallback
// solver on the polynomial as it was.
void FindNumeratorRoots(Console& console, Random& rng, const LocusSolvers& solvers,
                        const MonicPolynomial& m, ComplexVector& roots) {
  console.WriteLn("Estimating default roots of Numerator.");
  ComplexVector work = m.Coef;
  Complex guess{};
  for (int tries = 0; !TryFindRoots(solvers, m, work, guess, roots); ++tries) {
    if (tries >= MaxZeroTries) {
      console.WriteLn();
      if (!TryFallback(solvers, m, roots)) FailFactors(console);
      return;
    }
    if (tries >= 3) {
      for (int i = 1; i <= m.Order; i += 2) work[i].Re *= static_cast<Float>(1.000001L);
      if (tries == 3) {
        console.WriteLn();
        console.WriteLn("Introducing asymmetry ");
      }
    }
    if (tries == 0) {
      console.WriteLn();
      console.WriteLn("Failed to find all roots.  Repeating with a new");
      console.Write("inital guess");
    }
    console.Write(".");
    guess.Re = (static_cast<Float>(rng.Next(20)) + guess.Re) * static_cast<Float>(-1.5);
    guess.Im = (rng.NextReal() * static_cast<Float>(0.5) + guess.Im) * static_cast<Float>(-1.5);
  }
  RefineRoots(solvers, m, roots);
  console.WriteLn();
}

// The denominator's roots: one try of the root finder, then the fallback.
void FindDenominatorRoots(Console& console, const LocusSolvers& solvers, const MonicPolynomial& m,
                          ComplexVector& roots) {
  console.WriteLn("Estimating default roots of Denominator");
  if (TryFindRoots(solvers, m, m.Coef, Complex{}, roots)) {
    RefineRoots(solvers, m, roots);
    return;
  }
  if (!TryFallback(solvers, m, roots)) FailFactors(console);
}

// The factor list of one polynomial: the negated roots, paired. Entries
// above the order keep what the vector held, as defaults for added factors;
// a list with no factors offers 1 as its first.
void MakeFactors(const MonicPolynomial& m, const ComplexVector& roots, ComplexVector& factors) {
  if (m.Order == 0) {
    factors[1] = {1, 0};
    return;
  }
  for (int i = 1; i <= m.Order; ++i) factors[i] = {-roots[i].Re, -roots[i].Im};
  PairNearestConjugates(factors, m.Order);
  SettleConjugatePairs(factors, m.Order);
}

// --- Phase 2: the entry screen ----------------------------------------

struct FactorColumns {
  int Real = 1;
  int Imag = 1;
};

// Writes one factor's row from the cursor: the number, the two prompts and
// their dim defaults. Returns where each part's input goes.
FactorColumns WriteFactorRow(Console& console, int i, const Complex& shown) {
  FactorColumns cols;
  console.HighVideo();
  console.Write(" ");
  console.Write(IntText(i));
  console.Write("       Real Part = ");
  WriteDimDefault(console, FixedText(shown.Re, 0, 3), ") : ");
  cols.Real = console.WhereX();
  console.HighVideo();
  console.Write("            Imaginary Part = ");
  WriteDimDefault(console, FixedText(shown.Im, 0, 3), ") : ");
  cols.Imag = console.WhereX();
  return cols;
}

// Reads one part of a factor at its column: a typed text gives its value,
// Enter alone writes the kept value again in dim.
void ReadPart(Console& console, Keyboard& keyboard, FieldPos pos, Float& part, bool endLine) {
  console.HighVideo();
  const std::string typed = ReadField(console, keyboard, pos, kNumberField);
  if (!typed.empty()) {
    part = RealValue(typed);
    return;
  }
  console.GotoXY(pos.Col, pos.Row);
  console.LowVideo();
  console.Write(FixedText(part, 0, 3));
  if (endLine) console.WriteLn();
}

void SnapToReal(Complex& f) {
  if (IsZero(f.Im)) f.Im = 0;
}

// A complex last factor has no room for its conjugate: ask again, with a
// bell and a message on the top row, until its imaginary part is exactly
// 0 (a typed 0 or a text that is no number).
void RefuseLoneComplex(Console& console, Keyboard& keyboard, int row, int imagCol, Complex& f) {
  while (f.Im != 0) {
    console.GotoXY(imagCol, row);
    console.Write("        ");
    console.GotoXY(1, 1);
    console.Write("\a");
    console.HighVideo();
    console.WriteLn(
        " You have only 1 root which cannot make a conjegate pair.  Try entering zero.");
    FieldPos pos{imagCol, row};
    const std::string typed = ReadField(console, keyboard, pos, kNumberField);
    if (!typed.empty()) f.Im = RealValue(typed);
  }
}

// Asks for the number of factors until it is one the lists can hold.
void EnterFactorCount(Console& console, Keyboard& keyboard, int& n) {
  for (;;) {
    const auto typed =
        DimDefaultPrompt(console, keyboard, "Enter the number of factors : ", IntText(n),
                         ") : ", {37, kNumberField});
    if (!typed) return;
    const long long count = IntegerValue(*typed);
    if (count >= 0 && count <= MaxOrder) {
      n = static_cast<int>(count);
      return;
    }
    console.Write("\a");
    console.HighVideo();
    console.WriteLn(" The number of factors must be from 0 to " + IntText(MaxOrder) + ".");
  }
}

}  // namespace

void EnterFactors(Console& console, Keyboard& keyboard, int& n, ComplexVector& factors) {
  EnterFactorCount(console, keyboard, n);
  console.WriteLn();
  if (n != 0)
    console.WriteLn(" Factor #         Real Part                           Imaginary Part");
  console.WriteLn();

  for (int i = 1; i <= n; ++i) {
    // The row being edited is never the last one, so that ending its line
    // never scrolls it away.
    if (console.WhereY() == ScreenRows) {
      console.WriteLn();
      console.GotoXY(1, ScreenRows - 1);
    }
    const int row = console.WhereY();
    Complex& f = factors[i];
    const FactorColumns cols = WriteFactorRow(console, i, f);
    ReadPart(console, keyboard, {cols.Real, row}, f.Re, false);
    ReadPart(console, keyboard, {cols.Imag, row}, f.Im, true);
    SnapToReal(f);
    if (f.Im != 0 && i == n) RefuseLoneComplex(console, keyboard, row, cols.Imag, f);
    if (f.Im == 0) continue;

    // The conjugate comes by itself as the next factor.
    const int conjRow = console.WhereY();
    const FactorColumns conjCols = WriteFactorRow(console, i + 1, f);
    factors[i + 1] = CConj(f);
    console.HighVideo();
    console.GotoXY(conjCols.Real, conjRow);
    console.Write(FixedText(factors[i + 1].Re, 0, 3));
    console.GotoXY(conjCols.Imag, conjRow);
    console.Write(FixedText(factors[i + 1].Im, 0, 3));
    console.WriteLn();
    ++i;
  }
  console.NormVideo();
}

void ShowFactorForm(Console& console, const TransferFunction& factors, Float ko) {
  console.ClrScr();
  WriteFormHeading(console);
  console.WriteLn("              Ko = " + FixedText(ko, 4, 3));
  const auto list = [&console](const char* name, int n, const ComplexVector& f) {
    for (int i = 1; i <= n; ++i) {
      console.Write("              ");
      console.Write(name);
      console.Write(IntText(i));
      console.Write("       real part = ");
      console.Write(FixedText(f[i].Re, 4, 3));
      console.GotoXY(45, console.WhereY());
      console.WriteLn("imaginary part = " + FixedText(f[i].Im, 4, 3));
    }
  };
  list("B", factors.NumOrder, factors.NumCoef);
  list("A", factors.DenOrder, factors.DenCoef);
  console.WriteLn();
}

DefaultFactors FindDefaultFactors(Console& console, Random& rng, const TransferFunction& tf,
                                  const LocusSolvers& solvers) {
  const MonicPolynomial num = MakeMonic(tf.NumOrder, tf.NumCoef);
  const MonicPolynomial den = MakeMonic(tf.DenOrder, tf.DenCoef);
  ComplexVector numRoots{};
  ComplexVector denRoots{};
  if (num.Order > 0) FindNumeratorRoots(console, rng, solvers, num, numRoots);
  if (den.Order > 0) FindDenominatorRoots(console, solvers, den, denRoots);
  DefaultFactors d;
  d.Factors = tf;
  d.Factors.NumOrder = num.Order;
  d.Factors.DenOrder = den.Order;
  MakeFactors(num, numRoots, d.Factors.NumCoef);
  MakeFactors(den, denRoots, d.Factors.DenCoef);
  d.Kn = num.Lead;
  d.Kd = den.Lead != 0 ? den.Lead : 1;
  return d;
}

void GetFactorForm(Platform& p, ProgramState& state) {
  Console& console = p.console;
  TransferFunction& tf = state.Tf;

  // Phase 1 works on copies: the stored polynomials change only once every
  // default factor is known.
  const DefaultFactors defaults = FindDefaultFactors(console, state.Rng, tf);
  tf = defaults.Factors;
  const Float kn = defaults.Kn;
  const Float kd = defaults.Kd;

  // Phase 2: the entry screen, until the user accepts.
  const Float koDefault = kn / kd;
  Float ko = koDefault;
  for (;;) {
    console.ClrScr();
    WriteFormHeading(console);
    if (const auto typed =
            DimDefaultPrompt(console, p.keyboard, "Enter the open loop gain coefficient   Ko ",
                             FixedText(ko, 0, 3), ") = ", {0, kGainField}))
      ko = RealValue(*typed);
    console.WriteLn();
    console.HighVideo();
    console.WriteLn("Now for the numerator.....");
    EnterFactors(console, p.keyboard, tf.NumOrder, tf.NumCoef);

    // The denominator starts two rows below the numerator's table, with at
    // least 14 rows left below it.
    for (int i = 0; i < 15; ++i) console.WriteLn();
    console.GotoXY(1, console.WhereY() - 13);
    console.HighVideo();
    if (tf.NumOrder > tf.DenOrder) tf.DenOrder = tf.NumOrder;
    console.WriteLn("Now for the demonminator.....");
    EnterFactors(console, p.keyboard, tf.DenOrder, tf.DenCoef);

    ShowFactorForm(console, tf, ko);
    console.HighVideo();
    console.Write("Is this ok ? (Y/");
    console.LowVideo();
    console.Write("N");
    console.HighVideo();
    console.Write(") : ");
    const int answer = p.keyboard.ReadKey();
    if (answer == key::Extended) p.keyboard.ReadKey();
    if (answer == 'n' || answer == 'N') continue;
    console.GotoXY(1, console.WhereY());
    console.ClrEol();
    break;
  }

  // Phase 3: back to coefficients, keeping the old scaling when Ko was kept.
  if (ko == koDefault) {
    ExpandFactors(kn, tf.NumOrder, tf.NumCoef);
    ExpandFactors(kd, tf.DenOrder, tf.DenCoef);
  } else {
    ExpandFactors(ko, tf.NumOrder, tf.NumCoef);
    ExpandFactors(1, tf.DenOrder, tf.DenCoef);
    console.Write("\a");
  }
  state.TfDefined = true;
}

}  // namespace tarq
