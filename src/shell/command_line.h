// What the program says to its command line: usage and version.
#pragma once

#include <string>

namespace tarq {

std::string UsageText();
std::string VersionText();

}  // namespace tarq
