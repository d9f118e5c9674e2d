// The system given on the command line instead of a transfer-function file,
// in one of two forms:
//   --num "1 4" --den "1 3 12 10"      coefficients, the highest power first
//                                       (N = s + 4, D = s^3 + 3s^2 + 12s + 10)
//   --zeros "-4" --poles "0 -1+2j -1-2j" [--k0 2]
//                                       roots, G = K0 (s + 4) / (s (s^2 + 2s + 5))
// Numbers are written as usual (".5", "5.", "1e3", "-0.25"), separated by
// blanks or commas; a complex root is a+bj (or a+bi) and needs its
// conjugate in the same list. A root whose imaginary part is zero by the
// build's tolerance counts as real, as in the factored entry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "numeric/transfer_function.h"

namespace tarq {

// The texts of the system options as given.
struct SystemTexts {
  std::optional<std::string> Num, Den, Zeros, Poles, K0;
  bool Given() const { return Num || Den || Zeros || Poles || K0; }
};

// A real number as the options take it ("-0.25", ".5", "1e3", "+2"); none
// for other text, "2j" included.
std::optional<Float> RealOption(const std::string& word);

// Whether `name` (without "--") is one of the system options.
bool IsSystemOption(std::string_view name);

// Records the text of a system option.
void TakeSystemOption(SystemTexts& texts, std::string_view name, const std::string& value);

struct SystemParse {
  std::optional<TransferFunction> Tf;
  std::string Error;  // one line naming the option and the bad text
};

// The transfer function the texts describe, or why they describe none.
SystemParse ParseSystem(const SystemTexts& texts);

}  // namespace tarq
