// Numbers as text and text as numbers, shared by every screen and file.
//
// Rounding of exact decimal halves follows the build: away from zero in
// `tarq`, to the even neighbour in `tarq87` (HalvesToEven in build.h).
// Examples (tarq):
//   FixedText(1, 0, 3)      == "1.000"     FixedText(-2.5, 0, 3) == "-2.500"
//   FixedText(0, 4, 1)      == " 0.0"      FixedText(1234.5, 4, 1) == "1234.5"
//   ComplexField(2.5)       == " 2.5000000000E+00"
//   ComplexField(-0.001)    == "-1.0000000000E-03"
//   ComplexField(0)         == " 0.0000000000E+00"
// In `tarq87` the field is 23 characters: " 2.50000000000000E+0000".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "build.h"

namespace tarq {

// Fixed notation with `decimals` decimals, padded on the left with blanks to
// at least `width` characters; a longer number is never cut. A negative value
// keeps its "-" even when its rounded digits are all 0 ("-0.0").
std::string FixedText(Float x, int width, int decimals);

// A whole number in plain decimal digits, "-" before negative values.
std::string IntText(long long v);

// The build's scientific field of the listing and the data files: sign
// position, one digit, ".", FieldDigits - 1 digits, "E", exponent sign and
// FieldExponentDigits digits (more when the exponent needs them). A value
// that is not finite is written so that a reader can tell it apart, in the
// same width.
std::string ComplexField(Float x);

// Scientific text with `digits` significant digits and at least
// `exponentDigits` exponent digits, blank or "-" first: (2.5e6, 2, 2) gives
// " 2.5E+06".
std::string ScientificText(Float x, int digits, int exponentDigits);

// x rounded to the nearest whole number, exact halves by the build's rule.
Float RoundHalf(Float x);
// x rounded to `decimals` decimals by the build's rule, as FixedText shows it.
Float RoundDecimals(Float x, int decimals);

// The conversions of the entry prompts. Leading blanks are skipped and the
// rest must be a number in its entirety. An integer is an optional sign and
// decimal digits, or "$" and hexadecimal digits. A real is an optional sign,
// digits, optionally "." and digits, optionally "E"/"e", a sign and digits:
// ".5", "5." and "2 " are not numbers. A value outside the range of Float is
// not a number either.
std::optional<long long> ParseInteger(std::string_view text);
std::optional<Float> ParseReal(std::string_view text);

// Whether the text has the form of a real as ParseReal reads it, whatever
// its value: "1E+99999" has it, "1.0<tab>" has not.
bool HasRealForm(std::string_view text);

// The same, with text that is not a number giving 0.
long long IntegerValue(std::string_view text);
Float RealValue(std::string_view text);

}  // namespace tarq
