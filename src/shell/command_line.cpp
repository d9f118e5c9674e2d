#include "shell/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "batch/batch_options.h"
#include "build.h"

namespace tarq {

std::string UsageText() {
  return std::string("Usage: ") + BuildName + " [-h | --help | -V | --version | FILE]\n" + "       " +
         BuildName +
         " --batch FILE [OPTIONS]\n"
         "\n"
         "TARQ: interactive root-locus calculator and plotter. Every run starts from\n"
         "the same defaults; a transfer-function FILE is read first, as the File menu\n"
         "reads it.\n"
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

}  // namespace tarq
