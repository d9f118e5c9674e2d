#include "batch/output_targets.h"

#include "platform/output_group.h"

namespace tarq {

namespace {

std::string Named(const OutputTarget& t) {
  if (t.Option == "--report") return t.Option;
  if (t.Option == "--kaldo") return t.Path + " of --kaldo";
  return t.Option + " " + t.Path;
}

// The identity of a file that exists, "" for any other name.
std::string ExistingIdentity(const std::string& path) {
  std::string id = TargetIdentity(path);
  return id.rfind("file ", 0) == 0 ? id : std::string();
}

}  // namespace

std::vector<OutputTarget> OutputTargetsOf(const BatchOptions& o, const std::string& kaldoBase,
                                          bool withCommandFile) {
  std::vector<OutputTarget> targets;
  if (o.Listing) targets.push_back({"--listing", *o.Listing});
  if (o.Kaldo) {
    if (withCommandFile) targets.push_back({"--kaldo", kaldoBase + ".PLT"});
    for (const char* ext : {".POL", ".LOC", ".ZRO"})
      targets.push_back({"--kaldo", kaldoBase + ext});
  }
  if (o.Csv) targets.push_back({"--csv", *o.Csv});
  if (o.Json) targets.push_back({"--json", *o.Json});
  if (o.StepCsv) targets.push_back({"--step-csv", *o.StepCsv});
  for (const std::string& path : o.Figures.Paths) targets.push_back({"--figure", path});
  for (const std::string& path : o.Figures.StepPaths) targets.push_back({"--step-figure", path});
  if (o.Png) targets.push_back({"--png", *o.Png});
  if (o.Svg) targets.push_back({"--svg", *o.Svg});
  if (o.Report) targets.push_back({"--report", "-"});
  return targets;
}

std::string TargetClash(const std::vector<OutputTarget>& targets, const std::string& input,
                        const std::string& kaldoTemplate, int standardOutput) {
  const std::string stdoutIdentity = DescriptorIdentity(standardOutput);
  auto identity = [&](const OutputTarget& t) {
    return t.Path == "-" ? stdoutIdentity : TargetIdentity(t.Path);
  };
  const std::string inputIdentity = ExistingIdentity(input);
  const std::string templateIdentity = ExistingIdentity(kaldoTemplate);
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const OutputTarget& t = targets[i];
    for (std::size_t k = 0; k < i && t.Path == "-"; ++k)
      if (targets[k].Path == "-")
        return Named(targets[k]) + " and " + Named(t) + ": two outputs on standard output";
    const std::string id = identity(t);
    if (id.empty()) continue;
    if (id == inputIdentity) return Named(t) + ": that is the input file " + input;
    if (id == templateIdentity) return Named(t) + ": that is the KALDO template " + kaldoTemplate;
    for (std::size_t k = 0; k < i; ++k)
      if (identity(targets[k]) == id) return Named(t) + ": the same file as " + Named(targets[k]);
  }
  return {};
}

}  // namespace tarq
