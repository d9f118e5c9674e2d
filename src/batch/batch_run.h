// The batch mode: read a transfer-function file, calculate as "Calc
// only" does with the start-up settings and the options' changes, and
// write what the options ask for, all of it or nothing.
//
// Errors are one line on `err`, "tarq: what went wrong", and the exit
// status says what kind: 2 for a usage error (with the hint to --help), 1
// for a file that cannot be read or written and for a calculation that
// refuses, 0 when every output is written.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/environment.h"

namespace tarq {

// `args` are the arguments after the program name.
int RunBatch(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
             const Environment& env);

}  // namespace tarq
