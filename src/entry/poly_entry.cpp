/*
 * Edits the stored transfer function in place, one polynomial after the other, through
 * DimDefaultPrompt, whose empty result means that the stored value stays. EnterPolyForm repeats
 * numerator, denominator and summary until the answer is anything but n, and each new round offers
 * the values of the round before as defaults. A typed degree out of range, or a zero leading
 * coefficient, goes to FatalOperationError, which never returns, so the code after those checks
 * needs no error path.
 */
#include "entry/poly_entry.h"

#include "entry/prompt.h"
#include "numeric/numtext.h"
#include "platform/exit.h"

namespace tarq {

std::string OrdinalSuffix(int power) {
  switch (power) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

void FatalOperationError(Console& console, int code) {
  console.WriteLn("Fatal operation error #" + IntText(code));
  switch (code) {
    case 1:
      console.WriteLn("Order of polynomial exceeds maximum : " + IntText(MaxOrder));
      break;
    case 2:
      console.WriteLn("Order must be positive integer.");
      break;
    case 3:
      console.WriteLn("Numerator order must not exceed denominator.");
      break;
    case 4:
      console.WriteLn("You have entered a zero coefficient for the highest order term");
      console.WriteLn("in a polynomial.  You might want to check your high school algebra");
      console.WriteLn("text for the definition of the `order of a polynomial'.");
      break;
    // An unlisted code still ends the program, with only its number shown.
    default:
      break;
  }
  EndProgram(0);
}

void EnterPolynomial(Console& console, Keyboard& keyboard, int& order, ComplexVector& coef) {
  // A zero leading coefficient (left by a factored entry with Ko = 0) would
  // end the program if its default were kept; offer 1 instead.
  if (coef[order].Re == 0 && coef[order].Im == 0) coef[order].Re = 1;

  if (auto typed = DimDefaultPrompt(console, keyboard, "Enter the degree of the polynomial : ",
                                    IntText(order), ") : ", {45, 12})) {
    // The range is tested on the long long, before the cast, so a number too large for int is
    // refused instead of being narrowed.
    const long long degree = IntegerValue(*typed);
    if (degree > MaxOrder) FatalOperationError(console, 1);
    if (degree < 0) FatalOperationError(console, 2);
    order = static_cast<int>(degree);
  }

  // The index is the power: order 2 asks for coef[2], coef[1] and coef[0], and order 0 asks for
  // the constant alone.
  for (int i = order; i >= 0; --i) {
    const std::string question =
        "Enter the coefficient of the " + IntText(i) + OrdinalSuffix(i) + " degree : ";
    if (auto typed = DimDefaultPrompt(console, keyboard, question, FixedText(coef[i].Re, 0, 3),
                                      ") : ", {55, 12}))
      coef[i].Re = RealValue(*typed);
    // Cleared for a kept default too, so the polynomial ends up real and the zero test below needs
    // only Re.
    coef[i].Im = 0;
  }
  console.NormVideo();
  // Tested after the loop, so a zero typed for the highest power ends the program only once the
  // last coefficient is in. A typed constant of 0 at order 0 ends it too.
  if (coef[order].Re == 0) FatalOperationError(console, 4);
}

void ShowPolyForm(Console& console, const TransferFunction& tf) {
  console.ClrScr();
  for (int i = 0; i < 4; ++i) console.WriteLn();
  console.WriteLn("  The transfer function is of the form:             ");
  console.WriteLn();
  console.WriteLn("        Bn*S^n + ...... B2*S^2 + B1*S + B0    ");
  console.WriteLn("      -----------------------------------------  ");
  console.WriteLn("        An*S^n + ...... A2*S^2 + A1*S + A0     ");
  console.WriteLn();
  for (int i = tf.NumOrder; i >= 0; --i)
    console.WriteLn("              B" + IntText(i) + " = " + FixedText(tf.NumCoef[i].Re, 4, 3));
  for (int i = tf.DenOrder; i >= 0; --i)
    console.WriteLn("              A" + IntText(i) + " = " + FixedText(tf.DenCoef[i].Re, 4, 3));
  console.WriteLn();
}

void EnterPolyForm(Platform& p, ProgramState& state) {
  Console& console = p.console;
  TransferFunction& tf = state.Tf;
  for (;;) {
    console.ClrScr();
    console.WriteLn();
    console.WriteLn();
    console.WriteLn("    The open loop transfer function is entered as a ratio ");
    console.WriteLn("         of polynomials.  We start with the numerator.....");
    console.WriteLn();
    EnterPolynomial(console, p.keyboard, tf.NumOrder, tf.NumCoef);

    console.ClrScr();
    console.WriteLn();
    console.WriteLn();
    console.WriteLn("    Now describe the denominator......");
    console.WriteLn();
    EnterPolynomial(console, p.keyboard, tf.DenOrder, tf.DenCoef);

    ShowPolyForm(console, tf);
    console.Write("             is this ok? (y/n) : ");
    int answer = p.keyboard.ReadKey();
    // An extended key takes two reads; its second code, left waiting, would be taken as input by
    // the next prompt.
    if (answer == key::Extended)
      p.keyboard.ReadKey();  // an arrow or function key accepts, and shows nothing
    else
      console.Write(std::string(1, static_cast<char>(answer)));
    console.WriteLn();
    console.WriteLn();
    if (answer != 'n' && answer != 'N') break;
  }
  state.TfDefined = true;
}

}  // namespace tarq
