// The files a batch run is asked to write, checked before anything is
// calculated: no two outputs may go to one file (two names of it, links
// followed) or both to standard output, and none may go over the input
// file or the KALDO template. Any of these is a usage error.
#pragma once

#include <string>
#include <vector>

#include "batch/batch_options.h"

namespace tarq {

struct OutputTarget {
  std::string Option;  // how the command line named it: "--csv", "--kaldo"
  std::string Path;    // "-" is standard output
};

// Every output the options ask for, in the order the run writes them;
// `withCommandFile` adds the KALDO command file BASE.PLT.
std::vector<OutputTarget> OutputTargetsOf(const BatchOptions& options, const std::string& kaldoBase,
                                          bool withCommandFile);

// The usage error's line when the targets clash, "" when they do not.
// `input` is the transfer-function file, `kaldoTemplate` the template's
// name, `standardOutput` the descriptor that "-" writes to.
std::string TargetClash(const std::vector<OutputTarget>& targets, const std::string& input,
                        const std::string& kaldoTemplate, int standardOutput);

}  // namespace tarq
