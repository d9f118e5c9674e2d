// The KALDO command file on the file system: made from the template
// ROOTTARQ.PLT beside it, never over the template itself (the formats are
// in formats/plotter.h). The File menu and the batch mode both use these.
#pragma once

#include <string>

#include "formats/plotter.h"
#include "platform/files.h"

namespace tarq {

// Writes the command file `base`.PLT from the template ROOTTARQ.PLT in
// the file system's base directory, reading the template a line at a time.
// Never writes over the template itself. On failure the message says all:
// "Cannot read ROOTTARQ.PLT: more than 100000 lines", "Cannot write
// RUN1.PLT: No space left on device", "RUN1.PLT is the template itself";
// a command file that was there before is then left as it was.
FileResult WriteCommandFile(FileSystem& files, const std::string& base, const AxisLine& x,
                            const AxisLine& y);

// True when the command file of `base` would be the template itself.
bool IsPlotterTemplate(FileSystem& files, const std::string& base);

// The command file's text for `base` from the template, read a line at a
// time; a template that cannot be read or is refused gives the reason.
FileResult ReadCommandFile(FileSystem& files, const std::string& base, const AxisLine& x,
                           const AxisLine& y, std::string& text);

}  // namespace tarq
