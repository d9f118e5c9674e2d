// The facts that differ between the two builds of TARQ, and nothing else.
//
// `tarq` computes in double precision, standing in for the original 48-bit
// software real (more precision and range than it had, never less).
// `tarq87` computes in the 80-bit extended type of the x87 unit. Every
// other file asks these constants instead of testing which build it is in.
#pragma once

namespace tarq {

#if TARQ_EXTENDED
using Float = long double;
inline constexpr Float ZeroTolerance = 1E-12L;
inline constexpr int ComplexFieldWidth = 23;   // width of a number in files
inline constexpr int FieldDigits = 15;         // significant digits written
inline constexpr int FieldExponentDigits = 4;  // digits of the exponent
inline constexpr bool HalvesToEven = true;     // exact halves round to even
inline constexpr bool NeedsExtendedFloat = true;
inline constexpr const char* BuildName = "tarq87";
inline constexpr const char* CoprocessorText = "math coprocessor used";
// A multiple root that the Laguerre finder split by rounding comes back as
// one value; the double build lists every row that finder solves as found.
inline constexpr bool RefinesMultipleRoots = true;
#else
using Float = double;
inline constexpr Float ZeroTolerance = 1E-10;
inline constexpr int ComplexFieldWidth = 17;
inline constexpr int FieldDigits = 11;
inline constexpr int FieldExponentDigits = 2;
inline constexpr bool HalvesToEven = false;  // exact halves round away from zero
inline constexpr bool NeedsExtendedFloat = false;
inline constexpr const char* BuildName = "tarq";
inline constexpr const char* CoprocessorText = "no math coprocessor used";
inline constexpr bool RefinesMultipleRoots = false;
#endif

inline constexpr const char* ProgramVersion = "1.3";
inline constexpr const char* ProgramDate = "7/18/88";

}  // namespace tarq
