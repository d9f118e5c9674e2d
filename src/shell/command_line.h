// What the program says to its command line: usage and version.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/tf_file.h"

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

// A system on the command line to start the program with (the options of
// batch/system_options.h and --gain): the system, or empty with the usage
// error in `error`.
std::optional<TfFileContents> StartSystem(const std::vector<std::string>& args, std::string& error);

// Whether the arguments give a system to start with at all.
bool WantsStartSystem(const std::vector<std::string>& args);

}  // namespace tarq
