// What the program says to its command line: usage and version.
#pragma once

#include <string>

namespace tarq {

std::string UsageText();
std::string VersionText();

// Writes `text` to standard output: 0, or 1 with a message on standard
// error when it cannot be written whole (a full device, a closed pipe).
int WriteToStandardOutput(const std::string& text);

// Whether an argument asks for the help text ("--help", "-h") or the
// version ("--version", "-V").
bool IsHelpOption(const char* arg);
bool IsVersionOption(const char* arg);

// The first argument that the command line does not take, or null when
// there is none.
const char* BadArgument(int argc, char** argv);

}  // namespace tarq
