#include "shell/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "batch/batch_options.h"
#include "batch/system_options.h"
#include "build.h"
#include "state/program_state.h"

namespace tarq {

std::string UsageText() {
  return std::string("Usage: ") + BuildName + " [-h | --help | -V | --version | FILE]\n" +
         "       " + BuildName + " [--num N --den D | --zeros Z --poles P [--k0 K0]] [--gain K]\n" +
         "       " + BuildName +
         " --batch FILE [OPTIONS]\n"
         "       " +
         BuildName +
         " --batch SYSTEM [OPTIONS]\n"
         "\n"
         "TARQ: interactive root-locus calculator and plotter. Every run starts from\n"
         "the same defaults; a transfer-function FILE is read first, as the File menu\n"
         "reads it. The plot options --grid, --zeta, --overshoot, --settling, --wn,\n"
         "--sample-time and --mark (below) draw over the interactive plot too:\n"
         "  " +
         BuildName +
         " --grid --zeta 0.5 LEAD.XFR\n"
         "\n" +
         BatchUsage() +
         "\n"
         "Keys:\n"
         "  Up/Down (Left/Right)  move the highlight in the menus\n"
         "  Enter                 choose; accept the dim default at a prompt\n"
         "  Esc                   leave a menu (Quit in the main menu)\n"
         "  p                     print the plot that is on the screen\n"
         "  Ctrl-C                end the program at once\n"
         "\n"
         "Files (plain ASCII, CR LF line ends):\n"
         "  *.XFR                 transfer function with its gain limit\n"
         "  locus listing         any name, written from the File menu\n"
         "  ROOTTARQ.PLT          KALDO template, read from the current directory\n"
         "  NAME.PLT .POL .LOC .ZRO  KALDO command and data files\n"
         "  tarq.prn              printer output when TARQ_PRINTER is not set\n"
         "\n"
         "Environment:\n"
         "  TARQ_PRINTER          printer file or device; a name ending in .png\n"
         "                        gets the hardcopy as pictures\n"
         "  TARQ_ADAPTER          graphics adapter to emulate: vga (default), mcga, ega,\n"
         "                        cga, herc, att, pc3270, none\n"
         "  TARQ_DISPLAY          how the plot is shown: braille, sixel, kitty, window\n"
         "\n"
         "More in the manual page (man tarq) and in the user manual TARQ.DOC\n"
         "(share/doc/tarq where TARQ is installed).\n";
}

std::string VersionText() {
  return std::string("TARQ version ") + TARQ_VERSION + " (" + BuildName + ", " + CoprocessorText +
         ")\n";
}

int WriteToStandardOutput(const std::string& text) {
  bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // The flush stands before && so that it runs even after a short write. It is needed for the
  // result because buffered output may meet a full device only here.
  ok = std::fflush(stdout) == 0 && ok;
  if (ok) return 0;
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", BuildName,
               std::strerror(errno));
  return 1;
}

bool IsHelpOption(const char* arg) {
  return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

bool IsVersionOption(const char* arg) {
  return std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0;
}

const char* BadArgument(int argc, char** argv) {
  if (argc < 2) return nullptr;
  bool known = IsHelpOption(argv[1]) || IsVersionOption(argv[1]);
  if (!known) return argv[1];
  return argc > 2 ? argv[2] : nullptr;
}

namespace {

// An argument's option name and, after "=", its value.
std::string OptionName(const std::string& arg, std::optional<std::string>& value) {
  if (arg.rfind("--", 0) != 0) return {};
  const std::size_t eq = arg.find('=');
  if (eq != std::string::npos) value = arg.substr(eq + 1);
  return arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
}

}  // namespace

bool WantsStartSystem(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    std::optional<std::string> value;
    if (IsSystemOption(OptionName(a, value))) return true;
  }
  return false;
}

std::optional<TfFileContents> StartSystem(const std::vector<std::string>& args,
                                          std::string& error) {
  SystemTexts texts;
  ProgramState start;
  InitProgramState(start);
  TfFileContents contents{start.Tf, start.GainLimit};
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::optional<std::string> value;
    const std::string name = OptionName(args[i], value);
    if (!IsSystemOption(name) && name != "gain") {
      error = "unexpected argument '" + args[i] + "'";
      return std::nullopt;
    }
    if (!value) {
      if (i + 1 >= args.size()) {
        error = "--" + name + " needs a value";
        return std::nullopt;
      }
      value = args[++i];
    }
    if (name != "gain") {
      TakeSystemOption(texts, name, *value);
    } else if (std::optional<Float> gain = RealOption(*value)) {
      contents.GainLimit = *gain;
    } else {
      error = "--gain: '" + *value + "' is not a number";
      return std::nullopt;
    }
  }
  SystemParse system = ParseSystem(texts);
  if (!system.Tf) {
    error = system.Error;
    return std::nullopt;
  }
  contents.Tf = *system.Tf;
  return contents;
}

}  // namespace tarq
