// Ending the program from anywhere with an exit code.
//
// `EndProgram` unwinds to the program's entry, which restores the terminal
// and returns the code: the fatal input errors and the other designed ends
// leave their last lines on the screen this way.
#pragma once

namespace tarq {

struct ProgramExit {
  int Code;
};

[[noreturn]] inline void EndProgram(int code) { throw ProgramExit{code}; }

}  // namespace tarq
