// The File menu's transfer-function file: the write dialog, the read
// dialog with its picker, and the reader of a named file that both the read
// dialog and the command line use (the format is in formats/tf_file.h).
#pragma once

#include <string>

#include "formats/tf_file.h"
#include "formats/tf_load.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "state/program_state.h"

namespace tarq {

// Reads the named file from the file system (see formats/tf_load.h), the
// name shown with its control characters as "?".
TfFileLoad LoadTfFile(FileSystem& files, const std::string& name, const TransferFunction& start);

// Asks for a name and writes the transfer function and GainLimit to it.
// Changes no state but the remembered name and extension.
void WriteTfFile(Platform& p, ProgramState& state);

// Picks a file and reads the transfer function and GainLimit from it; on
// success LociValid becomes false and TfDefined true. A file that cannot be
// read or is refused (an order outside 0..20, a number the build cannot
// hold) changes nothing but the remembered name.
void ReadTfFile(Platform& p, ProgramState& state);

// The reader after the pick: reads the named file, or shows why it cannot
// (and changes nothing but the remembered name).
void ReadTfFileNamed(Platform& p, ProgramState& state, const std::string& name);

// Splits at the first "." of the whole text: name before it, up to three
// characters after it as the extension; without a "." the extension is
// one blank.
void SplitFileName(const std::string& fullName, std::string& name, std::string& ext);

}  // namespace tarq
