// The design options of the interactive program's command line:
//   tarq [--grid] [--zeta Z | --overshoot P] [--settling T] [--wn W]
//        [--sample-time T] [--mark K] [FILE | the options of a system]
// They set what the plot draws over the locus; the screens are the same.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/tf_file.h"
#include "state/design_view.h"

namespace tarq {

struct ViewArguments {
  DesignView View;
  std::string File;                      // the transfer-function file to start with, if any
  std::optional<TfFileContents> System;  // or the system given by options
  std::string Error;                     // what is wrong, "" when nothing
};

// True when the arguments hold one of these options (and no --batch).
bool WantsDesignView(const std::vector<std::string>& args);

ViewArguments ParseViewArguments(const std::vector<std::string>& args);

}  // namespace tarq
