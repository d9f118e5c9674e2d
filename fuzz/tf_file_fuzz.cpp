// The transfer-function file reader on any bytes, through the real file
// services: it never fails in a way other than a message, what it takes in
// is a transfer function the program can hold, and that function written
// out and read again comes back unchanged.
#include <cstdio>

#include "entry/tf_file.h"
#include "fuzz_support.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "state/program_state.h"

namespace tarq::fuzz {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Reads the file through the read screen from a start-up state; false when
// a message stopped it.
bool ReadThroughScreen(const std::string& bytes, ProgramState& state) {
  PutFile(ScratchDir() + "/in.XFR", bytes);
  Console console;
  PlannedKeyboard keyboard({key::Enter, key::Enter});
  NoClock clock;
  MapEnvironment env;
  NoDisplay display;
  CountingPrinter printer;
  PosixFileSystem files(ScratchDir());
  Platform p{console, keyboard, clock, env, display, printer, files};
  InitTransferFunction(state.Tf);
  InitSettings(state);
  try {
    ReadTfFile(p, state);
  } catch (const KeysDone&) {
    return false;
  }
  return state.TfDefined;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "tf_file: %s\n", what);
  std::abort();
}

}  // namespace
}  // namespace tarq::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarq;
  using namespace tarq::fuzz;
  ProgramState first;
  if (!ReadThroughScreen(std::string(reinterpret_cast<const char*>(data), size), first)) return 0;
  const TransferFunction& tf = first.Tf;
  if (tf.NumOrder < 0 || tf.NumOrder > MaxOrder || tf.DenOrder < 0 || tf.DenOrder > MaxOrder)
    Fail("order outside 0..20 taken in");
  if (!std::isfinite(first.GainLimit)) Fail("gain limit not finite");
  for (int i = 0; i <= MaxOrder; ++i)
    if (!std::isfinite(tf.NumCoef[i].Re) || !std::isfinite(tf.DenCoef[i].Re))
      Fail("coefficient not finite");

  const std::vector<std::string> written = TfFileLines(first.Tf, first.GainLimit);
  ProgramState second;
  if (!ReadThroughScreen(Joined(written), second)) Fail("own file refused");
  if (TfFileLines(second.Tf, second.GainLimit) != written) Fail("own file read back differently");
  return 0;
}
