// The transfer-function file parser on any bytes, split into lines as a
// file is read: what it takes in is a transfer function the program can
// hold, and that function written out and parsed again comes back
// unchanged; the strict reading takes only what the File menu's takes,
// with the same values, and always its own files.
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
  const std::vector<std::string> lines = TextLines(bytes);
  const TfFileResult first = ParseTfFile(lines, start);
  // The strict reading takes a subset of the files, with the same values.
  const TfFileResult strict = ParseTfFileStrictly(lines);
  if (!strict && (strict.Error->Line < 1 || strict.Error->Why.empty()))
    Fail("strict refusal without a line");
  if (!first) {
    if (first.Error->Line < 1 || first.Error->Why.empty()) Fail("refusal without a line");
    if (strict) Fail("strictly read what the File menu refuses");
    return 0;
  }
  if (strict && TfFileLines(strict.Contents.Tf, strict.Contents.GainLimit) !=
                    TfFileLines(first.Contents.Tf, first.Contents.GainLimit))
    Fail("strict reading differs");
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
  if (!ParseTfFileStrictly(written)) Fail("own file refused strictly");
  if (TfFileLines(second.Contents.Tf, second.Contents.GainLimit) != written)
    Fail("own file read back differently");
  return 0;
}
