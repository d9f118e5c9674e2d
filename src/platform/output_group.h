// Several outputs written as one, all of them or none.
//
// Every regular target is first written in full to a temporary file
// beside it. A target that cannot be renamed over (standard output, a
// FIFO, a device) is written in place: each is opened before anything is
// written, and written completely, waiting while a pipe is full for as
// long as its reader takes. Only when every in-place write has succeeded
// are the temporary files renamed into place, with signals held off, so
// that the regular targets change all at once. A failure before that
// removes the temporary files and leaves every regular target as it was;
// what went out to a pipe or device cannot be taken back, and the message
// says how much did. The temporary files are marked for the signal
// handlers (temporary_file.h) while they exist.
//
// A symbolic link is followed, so that its target is replaced and the link
// kept; a replaced file keeps its permission bits. A directory is refused
// before anything is written.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace tarq {

struct PendingOutput {
  std::string Path;     // the target's name, or what the messages call Descriptor
  std::string Data;     // the bytes of the file, line ends included
  int Descriptor = -1;  // an open descriptor (standard output) written instead of Path
};

struct OutputGroupResult {
  bool Ok = true;
  // On failure: the line that says what went wrong, what was written and
  // what was not ("out.csv: Broken pipe after 65536 of 194190 bytes;
  // nothing else written").
  std::string Message;
  explicit operator bool() const { return Ok; }
};

[[nodiscard]] OutputGroupResult WriteOutputGroup(const std::vector<PendingOutput>& outputs);

// What a target stands for, so that two names of one file are told from
// two files: the device and inode of what exists (links followed), else
// the name with its directory made absolute ("./k1" and "k1" are one).
// Empty for the null device, which any number of outputs may share, and
// for a descriptor that is not open.
std::string TargetIdentity(const std::string& path);
std::string DescriptorIdentity(int fd);

}  // namespace tarq
