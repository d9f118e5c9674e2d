// The transfer function typed as a ratio of polynomials, and the fatal end
// for a polynomial the program cannot use.
//
// The entry edits the stored transfer function in place: each value asked
// for offers the stored one as its default, and a value is stored as soon as
// its line is entered. Coefficients above an order are neither shown nor
// changed, so lowering an order and raising it again offers the old ones.
#pragma once

#include <string>

#include "platform/platform.h"
#include "state/program_state.h"

namespace tarq {

// The whole screen, numerator then denominator then the summary, until the
// user accepts; sets TfDefined.
void EnterPolyForm(Platform& p, ProgramState& state);

// Asks for the degree, then for each coefficient from the highest power
// down. Ends the program on a degree outside 0..MaxOrder or on a zero
// coefficient of the highest power.
void EnterPolynomial(Console& console, Keyboard& keyboard, int& order, ComplexVector& coef);

// Lists the transfer function on a cleared screen.
void ShowPolyForm(Console& console, const TransferFunction& tf);

// "st", "nd", "rd" for 1, 2, 3 and "th" for every other power: 0th, 11th, 21th.
std::string OrdinalSuffix(int power);

// Writes the error's lines and ends the program with exit code 0, leaving
// the screen as it is: 1 order too high, 2 order negative, 3 numerator
// above denominator, 4 zero coefficient of the highest power.
[[noreturn]] void FatalOperationError(Console& console, int code);

}  // namespace tarq
