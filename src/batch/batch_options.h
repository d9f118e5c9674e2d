// The command line of the batch mode:
//   tarq --batch FILE [--gain K] [--loci N] [--exponent E] [--unit-circle]
//        [--aspect forced|variable] [--listing PATH] [--kaldo BASE]
//        [--csv PATH] [--json PATH] [--png PATH] [--svg PATH] [--report]
//        [--at S] [--figure PATH]... [--title TEXT] [--size WxH] [--dpi N]
//        [--aspect fill] [--xlim A,B] [--ylim C,D]
//        and the design options of batch/design_options.h
// Options take their value as the next argument or after "=". A PATH of
// "-" is standard output. Without any output option the report is written.
// Each option is one row of the table in batch_options.cpp: its name, its
// help line and how it is applied; an output option is a row naming its
// field here. The system may be given by the options of system_options.h
// instead of FILE: "--batch --num 1 --den '1 2 0'" (--batch then takes no
// value).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/figure_output.h"
#include "batch/system_options.h"
#include "design/design.h"
#include "numeric/types.h"
#include "state/program_state.h"

namespace tarq {

// What the command line asks for. The settings start as the interactive
// program's and take the options' changes; the gain limit, when given,
// replaces the file's.
struct BatchOptions {
  std::string Input;
  std::optional<Float> Gain;
  Settings Set;
  std::optional<std::string> Listing, Kaldo, Csv, Json, Png, Svg;
  bool Report = false;
  std::optional<Complex> At;
  // The design options: requirements, step response, automatic gain, delay.
  DesignRequest Design;
  std::optional<std::string> StepCsv;
  bool Grid = false;
  std::optional<Float> Mark;
  FigureRequest Figures;  // the report figures and their shape
  SystemTexts System;     // instead of Input
};

struct BatchParse {
  std::optional<BatchOptions> Options;
  std::string Error;  // what is wrong, without the program name or hint
};

// True when the arguments ask for the batch mode at all.
bool WantsBatch(const std::vector<std::string>& args);

// Parses the arguments after the program name.
BatchParse ParseBatchOptions(const std::vector<std::string>& args);

// A whole text that is one finite number ("+" allowed in front); empty
// for "" and anything else.
std::optional<Float> ParseNumber(std::string_view text);

// A point of the complex plane as typed: "-1+2j", "-0.5", "3j", "-j",
// "2-1.5i"; empty when the text is not one.
std::optional<Complex> ParsePoint(const std::string& text);

// The help text's lines for the batch options.
std::string BatchUsage();

}  // namespace tarq
