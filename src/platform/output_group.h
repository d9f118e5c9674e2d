// Several output files written as one: every file is first written in
// full to a temporary file beside its target, and only when all of them
// are ready are they renamed into place. A failure on the way removes the
// temporary files and leaves every target as it was.
//
// A symbolic link is followed, so that its target is replaced and the link
// kept; a replaced file keeps its permission bits. A target that is not a
// regular file (a device, a FIFO) cannot be replaced by a rename: it is
// written in place, after all the renames. A directory is refused before
// anything is written.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace tarq {

struct PendingOutput {
  std::string Path;
  std::string Data;  // the bytes of the file, line ends included
};

// On failure, `failed` is the path that could not be written.
[[nodiscard]] FileResult WriteOutputGroup(const std::vector<PendingOutput>& outputs,
                                          std::string& failed);

}  // namespace tarq
