// The transfer-function file: the polynomial description and its gain
// limit as plain text, one value a line with a note for the human reader.
//
// With n = NumOrder and m = DenOrder the file has n + m + 5 lines:
//   " 0                          : Degree of numerator "
//   " 1.0000000000E+00     : Coeff of power 0"          (powers n down to 0)
//   " 1                          : Degree of denominator "
//   " 1.0000000000E+00     : Coeff of power 1"          (powers m down to 0)
//   " 1.0000000000E+00     : Coeff of power 0"
//   " 1.0000000000E+00     :Upper limit of gain Calculations "
// That is 1/(s + 1) with K = 1 as `tarq` writes it; `tarq87` writes
// 23-character values with four exponent digits. The reader looks only at
// the position of a line and its first word, so either build reads both.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "state/program_state.h"

namespace tarq {

// Asks for a name and writes the transfer function and GainLimit to it.
// Changes no state but the remembered name and extension.
void WriteTfFile(Platform& p, ProgramState& state);

// Picks a file and reads the transfer function and GainLimit from it; on
// success LociValid becomes false and TfDefined true. A file that cannot be
// read, or holds an order outside 0..20, changes nothing but the
// remembered name.
void ReadTfFile(Platform& p, ProgramState& state);

// Splits at the first "." of the whole text: name before it, up to three
// characters after it as the extension; without a "." the extension is
// one blank.
void SplitFileName(const std::string& fullName, std::string& name, std::string& ext);

// Drops leading blanks, then everything from the next blank on.
void FirstWord(std::string& line);

// The lines of the file for a transfer function and gain limit.
std::vector<std::string> TfFileLines(const TransferFunction& tf, Float gainLimit);

}  // namespace tarq
