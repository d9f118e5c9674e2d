// The prompt conversions on any text, and numbers of every kind through
// the number texts: what parses is a finite number, what is written reads
// back as the number written, within the digits the text keeps, and the
// fields of the files keep their width.
#include <cmath>
#include <cstdio>

#include "formats/tf_file.h"
#include "fuzz_support.h"
#include "numeric/numtext.h"

namespace {

using tarq::Float;

[[noreturn]] void Fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "numtext: %s: \"%s\"\n", what, text.c_str());
  std::abort();
}

// The number a written text reads back as, through the prompt conversion.
Float ReadBack(const std::string& text) {
  std::string word = text;
  tarq::FirstWord(word);
  std::optional<Float> v = tarq::ParseReal(word);
  if (!v) Fail("written number does not read back", text);
  return *v;
}

bool Near(Float a, Float b, Float tolerance) { return std::fabs(a - b) <= tolerance; }

void CheckField(Float x) {
  using namespace tarq;
  const std::string field = ComplexField(x);
  // Only a three-digit exponent of the double build widens the field.
  const std::size_t wide = ComplexFieldWidth + (FieldExponentDigits == 2 ? 1 : 0);
  if (field.size() != static_cast<std::size_t>(ComplexFieldWidth) &&
      !(std::isfinite(x) && field.size() == wide))
    Fail("field width", field);
  if (!std::isfinite(x)) {
    if (ParseReal(field)) Fail("a non-finite field reads as a number", field);
    return;
  }
  const Float back = ReadBack(field);
  const Float ulpsOfText = std::pow(static_cast<Float>(10), static_cast<Float>(1 - FieldDigits));
  if (!Near(back, x, std::fabs(x) * ulpsOfText)) Fail("field reads back far off", field);
}

void CheckFixed(Float x, int width, int decimals) {
  using namespace tarq;
  const std::string text = FixedText(x, width, decimals);
  if (text.size() < static_cast<std::size_t>(width)) Fail("fixed text short of its width", text);
  if (!std::isfinite(x) || std::fabs(x) > 1E15) return;
  const Float back = ReadBack(text);
  const Float half = std::pow(static_cast<Float>(10), static_cast<Float>(-decimals)) / 2;
  if (!Near(back, x, half * 1.000001 + std::fabs(x) * 1E-15)) Fail("fixed text far off", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarq;
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    const std::string text = in.ConsumeRemainingBytesAsString();
    if (std::optional<long long> v = ParseInteger(text)) {
      if (ParseInteger(IntText(*v)) != v) Fail("integer does not read back", text);
    }
    if (std::optional<Float> x = ParseReal(text)) {
      if (!std::isfinite(*x)) Fail("parsed a non-finite number", text);
      CheckField(*x);
      CheckFixed(*x, 0, 4);
    }
    (void)IntegerValue(text);
    (void)RealValue(text);
    return 0;
  }
  const Float x = fuzz::AnyFloat(in);
  CheckField(x);
  CheckFixed(x, in.ConsumeIntegralInRange<int>(0, 30), in.ConsumeIntegralInRange<int>(0, 18));
  const int digits = in.ConsumeIntegralInRange<int>(1, 20);
  const std::string sci = ScientificText(x, digits, in.ConsumeIntegralInRange<int>(1, 4));
  if (std::isfinite(x)) {
    const Float back = ReadBack(sci);
    const Float tolerance =
        std::fabs(x) * std::pow(static_cast<Float>(10), static_cast<Float>(1 - digits));
    if (!Near(back, x, tolerance)) Fail("scientific text far off", sci);
  }
  (void)RoundHalf(x);
  (void)RoundDecimals(x, in.ConsumeIntegralInRange<int>(0, 12));
  return 0;
}
