// The whole locus calculation on any transfer function, gain limit, gain
// exponent and number of loci: it ends, its tables hold roots or NoRoot
// only within their counts, and the listing of it has well-formed fields.
#include <cstdio>

#include "export/plotter_files.h"
#include "formats/decimal_digits.h"
#include "formats/listing.h"
#include "fuzz_support.h"
#include "state/calculation.h"

namespace {

using namespace tarq;

// Runs the locus calculation on a system and settings drawn from the fuzzer's bytes and aborts
// when a result breaks a rule, which the fuzzer reports as a crash. The calculation fills its
// tables inside the ProgramState; a run that stops early is accepted unchecked. After a complete
// run the counts are checked before the listing uses them, each listing line is split into two
// number fields, and the plot extents go on to the plotter axes.
[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "locus: %s %s\n", what, detail.c_str());
  std::abort();
}

class QuietObserver : public LocusObserver {
 public:
  void GainStep(Float, Float) override {}
  void ZeroSearchFailed(int) override {}
};

// Covers from up to but not including to. An empty range fails, so a missing group of digits is
// caught.
bool DigitsOnly(const std::string& s, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return to > from;
}

// " d.dddE+dd" in the build's digits, or a non-finite word padded to the
// same width.
bool WellFormedField(const std::string& f) {
  const std::size_t width = ComplexFieldWidth;
  if (f.size() < width) return false;
  if (f.find("NaN") != std::string::npos || f.find("Inf") != std::string::npos)
    return f.size() == width;
  // Index of the 'E': sign, digit and point take 0 to 2, then come FieldDigits - 1 decimals. With
  // 4 digits, " d.dddE" has it at 6.
  const std::size_t e = 2 + FieldDigits;
  return (f[0] == ' ' || f[0] == '-') && DigitsOnly(f, 1, 2) && f[2] == '.' &&
         DigitsOnly(f, 3, e) && f[e] == 'E' && (f[e + 1] == '+' || f[e + 1] == '-') &&
         f.size() - (e + 2) >= static_cast<std::size_t>(FieldExponentDigits) &&
         DigitsOnly(f, e + 2, f.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  ProgramState state;
  InitTransferFunction(state.Tf);
  InitSettings(state);
  state.TfDefined = true;
  TransferFunction& tf = state.Tf;
  tf.DenOrder = in.ConsumeIntegralInRange<int>(0, MaxOrder);
  tf.NumOrder = in.ConsumeIntegralInRange<int>(0, MaxOrder);
  for (int i = 0; i <= tf.DenOrder; ++i) tf.DenCoef[i].Re = fuzz::AnyFloat(in);
  for (int i = 0; i <= tf.NumOrder; ++i) tf.NumCoef[i].Re = fuzz::AnyFloat(in);
  state.GainLimit = fuzz::AnyFloat(in);
  state.Set.GainExponent = in.ConsumeBool() ? Float(1.9) : fuzz::AnyFloat(in);
  state.Set.NumberOfLoci = in.ConsumeIntegralInRange<int>(1, in.ConsumeBool() ? 100 : 8);
  state.RootSeed = Complex{fuzz::AnyFloat(in), fuzz::AnyFloat(in)};

  QuietObserver observer;
  const LocusStatus status = CalculateOnState(state, observer);
  if (!RanToEnd(status)) return 0;
  if (state.Result.BranchCount < 0 || state.Result.BranchCount > tf.DenOrder) Fail("branch count");
  if (state.Result.ZeroCount < 0 || state.Result.ZeroCount > tf.NumOrder) Fail("zero count");
  if (IsNoRoot(state.RootSeed)) Fail("seed holds no root");

  for (const std::string& line : LocusListingLines(state.Result, state.Set.NumberOfLoci)) {
    const std::size_t colon = line.find(" : ");
    if (colon == std::string::npos) Fail("no separator", line);
    std::string im = line.substr(colon + 3);
    if (std::size_t note = im.find("     <----"); note != std::string::npos) im.erase(note);
    if (!WellFormedField(line.substr(0, colon)) || !WellFormedField(im)) Fail("field", line);
  }

  const Extents e =
      FindExtents(state.Result.Rows, state.Result.BranchCount, state.Set.NumberOfLoci);
  AxisLine x, y;
  PlotterAxes(e, x, y);
  return 0;
}
