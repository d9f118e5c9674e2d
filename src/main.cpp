// TARQ's entry: the command line, then the program on the terminal.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "batch/batch_run.h"
#include "build.h"
#include "platform/environment.h"
#include "platform/terminal/terminal_app.h"
#include "shell/command_line.h"
#include "shell/main_menu.h"
#include "shell/view_arguments.h"

int main(int argc, char** argv) {
  if (!tarq::CoprocessorPresent()) {
    std::puts("Numeric co-processor required");
    return 255;
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (tarq::WantsBatch(args)) {
    tarq::ProcessEnvironment env;
    return tarq::RunBatch(args, stdout, stderr, env);
  }
  // The design options draw over the plot: the grid, the requirements'
  // boundaries, the closed-loop poles at a gain.
  if (tarq::WantsDesignView(args)) {
    const tarq::ViewArguments view = tarq::ParseViewArguments(args);
    if (!view.Error.empty()) {
      std::fprintf(stderr, "%s: %s (try --help)\n", tarq::BuildName, view.Error.c_str());
      return 2;
    }
    return tarq::RunOnTerminal([&](tarq::Platform& p) {
      tarq::ProgramState state;
      state.View = view.View;
      return view.System ? tarq::RunTarqOn(p, state, *view.System)
                         : tarq::RunTarqOn(p, state, view.File);
    });
  }
  // A system given by options, to start with.
  if (tarq::WantsStartSystem(args)) {
    std::string error;
    const std::optional<tarq::TfFileContents> system = tarq::StartSystem(args, error);
    if (!system) {
      std::fprintf(stderr, "%s: %s (try --help)\n", tarq::BuildName, error.c_str());
      return 2;
    }
    return tarq::RunOnTerminal([&](tarq::Platform& p) {
      tarq::ProgramState state;
      return tarq::RunTarqOn(p, state, *system);
    });
  }
  // One argument that is no option names a transfer-function file to start
  // with.
  if (argc == 2 && argv[1][0] != '-' && argv[1][0] != '\0') {
    const std::string file = argv[1];
    return tarq::RunOnTerminal([&](tarq::Platform& p) { return tarq::RunTarq(p, file); });
  }
  if (const char* bad = tarq::BadArgument(argc, argv)) {
    std::fprintf(stderr, "%s: unexpected argument '%s' (try --help)\n", tarq::BuildName, bad);
    return 2;
  }
  if (argc == 2 && tarq::IsHelpOption(argv[1]))
    return tarq::WriteToStandardOutput(tarq::UsageText());
  if (argc == 2 && tarq::IsVersionOption(argv[1]))
    return tarq::WriteToStandardOutput(tarq::VersionText());
  return tarq::RunOnTerminal([](tarq::Platform& p) { return tarq::RunTarq(p); });
}
