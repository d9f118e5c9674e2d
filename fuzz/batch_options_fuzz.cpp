// The batch mode's command line on any arguments: the parser ends, what it
// accepts holds only values within their ranges, a refusal says why, and
// a point of the complex plane reads back from its own shortest text.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "export/number_text.h"
#include "fuzz_support.h"

namespace {

using namespace tarq;

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "batch_options: %s %s\n", what, detail.c_str());
  std::abort();
}

const char* const kWords[] = {
    "--batch",   "--gain",  "--loci",    "--exponent", "--unit-circle", "--aspect",
    "--listing", "--kaldo", "--csv",     "--json",     "--png",         "--svg",
    "--report",  "--at",    "-",         "--",         "forced",        "variable",
    "PLANT.XFR", "4",       "100",       "0.1",        "-1+2j",         "3j",
    "-j",        "2-1.5i",  "1e5-2e-3j", "--batch=",   "--gain=",       "--at=",
    "--loci=",   "=",       "",          " -1 + 2 j ", "1e999",
};

// A number of any kind as the command line may carry it.
std::string NumberWord(FuzzedDataProvider& in) { return RoundTripText(fuzz::AnyFloat(in)); }

bool Finite(Complex z) { return std::isfinite(z.Re) && std::isfinite(z.Im); }

void CheckParse(const std::vector<std::string>& args) {
  const BatchParse p = ParseBatchOptions(args);
  if (!p.Options) {
    if (p.Error.empty()) Fail("a refusal without a reason");
    return;
  }
  const BatchOptions& o = *p.Options;
  if (!p.Error.empty()) Fail("an error beside the options", p.Error);
  bool asked = false;
  for (const std::string& a : args) asked = asked || a == "--batch" || a.rfind("--batch=", 0) == 0;
  if (!asked) Fail("accepted without asking for the batch mode");
  if (o.Input.empty()) Fail("no input file");
  if (o.Set.NumberOfLoci < 4 || o.Set.NumberOfLoci > 100) Fail("loci out of range");
  if (o.Gain && !std::isfinite(*o.Gain)) Fail("gain not finite");
  if (!std::isfinite(o.Set.GainExponent) || o.Set.GainExponent < Float(0.1) - Float(1e-12))
    Fail("exponent out of range");
  if (o.At && !Finite(*o.At)) Fail("point not finite");
  for (const auto* path : {&o.Listing, &o.Kaldo, &o.Csv, &o.Json, &o.Png, &o.Svg})
    if (*path && path->value().empty()) Fail("an empty path");
  if (o.Kaldo && *o.Kaldo == "-") Fail("KALDO files to standard output");
  if (!o.Report && !o.Listing && !o.Kaldo && !o.Csv && !o.Json && !o.Png && !o.Svg)
    Fail("no output at all");
}

// A finite point written as "re+imj" reads back as itself.
void CheckPointText(Complex z) {
  if (!Finite(z)) return;
  const std::string im = RoundTripText(z.Im);
  const std::string text = RoundTripText(z.Re) + (im[0] == '-' ? "" : "+") + im + "j";
  const std::optional<Complex> back = ParsePoint(text);
  if (!back) Fail("own text refused", text);
  if (back->Re != z.Re || back->Im != z.Im) Fail("own text read back differently", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string typed = in.ConsumeRandomLengthString(64);
  if (const std::optional<Complex> z = ParsePoint(typed); z && !Finite(*z)) Fail("point", typed);
  CheckPointText({fuzz::AnyFloat(in), fuzz::AnyFloat(in)});

  std::vector<std::string> args;
  while (in.remaining_bytes() > 0 && args.size() < 32) {
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
      case 0:
        args.push_back(kWords[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kWords) - 1)]);
        break;
      case 1:
        args.push_back(NumberWord(in));
        break;
      case 2:
        args.push_back(std::string(kWords[in.ConsumeIntegralInRange<std::size_t>(0, 13)]) + "=" +
                       in.ConsumeRandomLengthString(16));
        break;
      default:
        args.push_back(in.ConsumeRandomLengthString(24));
        break;
    }
  }
  CheckParse(args);
  return 0;
}
