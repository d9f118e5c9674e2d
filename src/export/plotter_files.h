// The File menu's KALDO files: the dialog that asks for a base name and
// writes the command file and the three data files (their formats are
// in formats/plotter.h).
#pragma once

#include <string>

#include "formats/plotter.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace tarq {

// The axis configurations from the extents. The values saturate at the
// ends of the 16-bit range; an extent that is not a number counts as 0. A
// real span of 0 is first widened to half the imaginary span (or 1),
// centred on 0; an axis that does not reach below 0 starts at 0.
void PlotterAxes(Float MaxX, Float MinX, Float MaxY, Float MinY, AxisLine& x, AxisLine& y);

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

// The dialog and the four files. Changes no state.
void WritePlotterFiles(Platform& p, const ProgramState& state, Float MaxX, Float MinX, Float MaxY,
                       Float MinY);

}  // namespace tarq
