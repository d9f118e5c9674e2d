// The transfer-function file parser on any bytes, split into lines as a
// file is read: what it takes in is a transfer function the program can
// hold, and that function written out and parsed again comes back
// unchanged.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "formats/text_lines.h"
#include "formats/tf_file.h"
#include "fuzz_support.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "tf_file: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarq;
  TransferFunction start;
  InitTransferFunction(start);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const TfFileResult first = ParseTfFile(TextLines(bytes), start);
  if (!first) {
    if (first.Error->Line < 1 || first.Error->Why.empty()) Fail("refusal without a line");
    return 0;
  }
  const TransferFunction& tf = first.Contents.Tf;
  if (tf.NumOrder < 0 || tf.NumOrder > MaxOrder || tf.DenOrder < 0 || tf.DenOrder > MaxOrder)
    Fail("order outside 0..20 taken in");
  if (!std::isfinite(first.Contents.GainLimit)) Fail("gain limit not finite");
  for (int i = 0; i <= MaxOrder; ++i)
    if (!std::isfinite(tf.NumCoef[i].Re) || !std::isfinite(tf.DenCoef[i].Re))
      Fail("coefficient not finite");

  const std::vector<std::string> written = TfFileLines(tf, first.Contents.GainLimit);
  const TfFileResult second = ParseTfFile(written, start);
  if (!second) Fail("own file refused");
  if (TfFileLines(second.Contents.Tf, second.Contents.GainLimit) != written)
    Fail("own file read back differently");
  return 0;
}
