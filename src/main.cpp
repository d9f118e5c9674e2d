// TARQ's entry: the command line, then the program on the terminal.
#include <cstdio>
#include <cstring>

#include "build.h"
#include "platform/terminal/terminal_app.h"
#include "shell/command_line.h"
#include "shell/main_menu.h"

int main(int argc, char** argv) {
  if (!tarq::CoprocessorPresent()) {
    std::puts("Numeric co-processor required");
    return 255;
  }
  if (const char* bad = tarq::BadArgument(argc, argv)) {
    std::fprintf(stderr, "%s: unexpected argument '%s' (try --help)\n", tarq::BuildName, bad);
    return 2;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    return tarq::WriteToStandardOutput(tarq::UsageText());
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    return tarq::WriteToStandardOutput(tarq::VersionText());
  return tarq::RunOnTerminal(tarq::RunTarq);
}
