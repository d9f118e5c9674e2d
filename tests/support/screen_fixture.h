// One screen of the program run on its own, with the doubles of a whole
// run: scripted keys, the text screen, a fresh directory as the current
// directory and the program state at its start-up values.
#pragma once

#include <functional>

#include "support/harness.h"

namespace tarq::test {

struct ScreenFixture {
  Console console;
  RecordingClock clock;
  MapEnvironment env;
  TempDir dir;
  PosixFileSystem realFiles{dir.Path()};
  FileSystem* files = &realFiles;  // point at a double to inject faults
  RecordingDisplay display;
  MemoryPrinter printer;
  ProgramState state = StartUpState();
  std::size_t keysLeft = 0;

  static ProgramState StartUpState();

  // Runs `screen` with the keys; false when it asked for more keys than
  // the script holds (the screen is then as it was at that key wait).
  bool Run(const Keys& keys, const std::function<void(Platform&, ProgramState&)>& screen);
  std::string Line(int row) const { return Row(console, row); }
};

}  // namespace tarq::test
