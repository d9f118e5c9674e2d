#include "batch/system_options.h"

#include <vector>

#include "batch/batch_options.h"
#include "numeric/complex.h"
#include "numeric/factors.h"
#include "numeric/numtext.h"

namespace tarq {

namespace {

// The words of a list: separated by blanks, tabs or commas.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

// What an error says about an option and its text.
std::string Bad(std::string_view option, const std::string& text, const std::string& why) {
  return "--" + std::string(option) + ": " + why + " in '" + text + "'";
}

// Coefficients from the highest power down into coef[0..order].
bool Coefficients(std::string_view option, const std::string& text, int& order, ComplexVector& coef,
                  std::string& error) {
  const std::vector<std::string> words = Words(text);
  if (words.empty()) return error = Bad(option, text, "no coefficient"), false;
  if (words.size() > static_cast<std::size_t>(MaxOrder) + 1)
    return error = Bad(option, text,
                       "degree " + IntText(static_cast<long long>(words.size()) - 1) +
                           " is above " + IntText(MaxOrder)),
           false;
  order = static_cast<int>(words.size()) - 1;
  coef = ComplexVector{};
  for (int i = 0; i <= order; ++i) {
    const std::string& w = words[static_cast<std::size_t>(i)];
    std::optional<Float> v = RealOption(w);
    if (!v) return error = Bad(option, text, "'" + w + "' is not a number"), false;
    coef[order - i] = Complex{*v, 0};
  }
  if (coef[order].Re == 0)
    return error = Bad(option, text, "the coefficient of the highest power is 0"), false;
  return true;
}

// Roots into a factor list (a factor F stands for s + F, so F = -root),
// each complex root followed by its conjugate.
bool Factors(std::string_view option, const std::string& text, int& n, ComplexVector& factors,
             std::string& error) {
  const std::vector<std::string> words = Words(text);
  if (words.size() > static_cast<std::size_t>(MaxOrder))
    return error = Bad(option, text, "more than " + IntText(MaxOrder) + " roots"), false;
  std::vector<Complex> roots;
  for (const std::string& w : words) {
    std::optional<Complex> z = ParsePoint(w);
    if (!z) return error = Bad(option, text, "'" + w + "' is not a number such as -1+2j"), false;
    if (IsZero(z->Im)) z->Im = 0;
    roots.push_back(*z);
  }
  std::vector<bool> used(roots.size(), false);
  n = 0;
  factors = ComplexVector{};
  for (std::size_t i = 0; i < roots.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    factors[++n] = Complex{-roots[i].Re, -roots[i].Im};
    if (roots[i].Im == 0) continue;
    std::size_t k = i + 1;
    while (k < roots.size() &&
           (used[k] || roots[k].Re != roots[i].Re || roots[k].Im != -roots[i].Im))
      ++k;
    if (k == roots.size())
      return error = Bad(option, text, "'" + words[i] + "' has no conjugate"), false;
    used[k] = true;
    factors[++n] = Complex{-roots[k].Re, -roots[k].Im};
  }
  return true;
}

}  // namespace

std::optional<Float> RealOption(const std::string& word) {
  if (word.empty() || word.back() == 'j' || word.back() == 'i') return std::nullopt;
  std::optional<Complex> z = ParsePoint(word);
  if (!z || z->Im != 0) return std::nullopt;
  return z->Re;
}

bool IsSystemOption(std::string_view name) {
  return name == "num" || name == "den" || name == "zeros" || name == "poles" || name == "k0";
}

void TakeSystemOption(SystemTexts& texts, std::string_view name, const std::string& value) {
  std::optional<std::string>& slot = name == "num"     ? texts.Num
                                     : name == "den"   ? texts.Den
                                     : name == "zeros" ? texts.Zeros
                                     : name == "poles" ? texts.Poles
                                                       : texts.K0;
  slot = value;
}

SystemParse ParseSystem(const SystemTexts& t) {
  const bool polynomials = t.Num || t.Den, roots = t.Zeros || t.Poles || t.K0;
  if (polynomials && roots)
    return {std::nullopt, "--num/--den and --zeros/--poles/--k0 are two forms; give one"};
  TransferFunction tf;
  InitTransferFunction(tf);
  std::string error;
  if (polynomials) {
    if (!t.Num) return {std::nullopt, "--den needs --num"};
    if (!t.Den) return {std::nullopt, "--num needs --den"};
    if (!Coefficients("num", *t.Num, tf.NumOrder, tf.NumCoef, error) ||
        !Coefficients("den", *t.Den, tf.DenOrder, tf.DenCoef, error))
      return {std::nullopt, error};
    return {tf, {}};
  }
  if (!t.Poles) return {std::nullopt, "--zeros and --k0 need --poles"};
  Float k0 = 1;
  if (t.K0) {
    std::optional<Float> v = Words(*t.K0).size() == 1 ? RealOption(Words(*t.K0)[0]) : std::nullopt;
    if (!v) return {std::nullopt, "--k0: '" + *t.K0 + "' is not a number"};
    if (*v == 0) return {std::nullopt, "--k0: the gain must not be 0"};
    k0 = *v;
  }
  if (Words(*t.Poles).empty()) return {std::nullopt, "--poles: no pole in '" + *t.Poles + "'"};
  if (!Factors("zeros", t.Zeros.value_or(""), tf.NumOrder, tf.NumCoef, error) ||
      !Factors("poles", *t.Poles, tf.DenOrder, tf.DenCoef, error))
    return {std::nullopt, error};
  ExpandFactors(k0, tf.NumOrder, tf.NumCoef);
  ExpandFactors(1, tf.DenOrder, tf.DenCoef);
  return {tf, {}};
}

}  // namespace tarq
