#include "shell/view_arguments.h"

#include "batch/design_options.h"
#include "batch/design_run.h"
#include "shell/command_line.h"

namespace tarq {

namespace {

constexpr const char* kViewOptions[] = {"grid", "zeta",        "overshoot", "settling",
                                        "wn",   "sample-time", "mark"};

// The option's name without "--" and a value after "=", or "" for an
// argument that is none of them.
std::string ViewOption(const std::string& arg) {
  if (arg.rfind("--", 0) != 0) return "";
  const std::string name =
      arg.substr(2, arg.find('=') == std::string::npos ? std::string::npos : arg.find('=') - 2);
  for (const char* o : kViewOptions)
    if (name == o) return name;
  return "";
}

}  // namespace

bool WantsDesignView(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (!ViewOption(a).empty()) return true;
  return false;
}

ViewArguments ParseViewArguments(const std::vector<std::string>& args) {
  ViewArguments v;
  BatchOptions o;
  // The other arguments: a file, or the options of a system to start with.
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size() && v.Error.empty(); ++i) {
    const std::string& a = args[i];
    const std::string name = ViewOption(a);
    if (name.empty()) {
      rest.push_back(a);
      continue;
    }
    const std::size_t eq = a.find('=');
    std::string value;
    if (eq != std::string::npos) {
      if (name == "grid") v.Error = "--grid takes no value";
      value = a.substr(eq + 1);
    } else if (name != "grid") {
      if (i + 1 >= args.size()) {
        v.Error = "--" + name + " needs a value";
        break;
      }
      value = args[++i];
    }
    if (v.Error.empty() && !ApplyDesignOption(o, name, value, v.Error))
      v.Error = "--" + name + ": " + v.Error;
  }
  v.View = ViewOf(o);
  if (!v.Error.empty()) return v;
  if (WantsStartSystem(rest)) {
    v.System = StartSystem(rest, v.Error);
  } else if (rest.size() == 1 && !rest[0].empty() && rest[0][0] != '-') {
    v.File = rest[0];
  } else if (!rest.empty()) {
    v.Error = "unexpected argument '" + rest[rest.size() > 1 && rest[0][0] != '-' ? 1 : 0] + "'";
  }
  return v;
}

}  // namespace tarq
