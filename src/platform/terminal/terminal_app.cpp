// TARQ on the real terminal: the checks, the platform, the way out.
#include "platform/terminal/terminal_app.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "build.h"
#include "platform/environment.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/terminal/plot_display.h"
#include "platform/terminal/terminal_io.h"
#include "platform/terminal/tty.h"

namespace tarq {

namespace {

// Whether the user's locale speaks UTF-8. Only the character type is
// asked, in a locale object of its own: the process's locale (and with it
// the decimal point of every number TARQ formats) stays "C".
bool LocaleIsUtf8() {
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return false;
  const char* codeset = nl_langinfo_l(CODESET, loc);
  bool utf8 = codeset != nullptr &&
              (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  freelocale(loc);
  return utf8;
}

// The real machine under the program: the terminal's console, keys and
// clock, the plot displays, the file system on the current directory and
// the printer port that TARQ_PRINTER names.
struct RealMachine {
  RealMachine(terminal::TerminalSession& session, bool utf8)
      : display(console, session, utf8, terminal::ColoursFor(ProcessEnvironment())),
        keyboard(session, display, utf8),
        clock(display),
        plot(session, display, keyboard, env, utf8) {
    console.OnBell([this] { display.Bell(); });
  }
  Platform MakePlatform() {
    return Platform{console, plot.Keys(), clock, env, plot.Display(), *printer, files};
  }

  Console console;
  terminal::TerminalDisplay display;
  terminal::TerminalKeyboard keyboard;
  terminal::TerminalClock clock;
  ProcessEnvironment env;
  PosixFileSystem files;  // relative names against the current directory
  terminal::PlotDisplays plot;
  std::unique_ptr<PrinterPort> printer = OpenPrinterPort(env);  // opened on the first byte
};

}  // namespace

int RunOnTerminal(const std::function<int(Platform&)>& program) {
  // Only the interactive program needs the terminal on both sides: its
  // screen on standard output would otherwise go into a file or a pipe.
  if (!isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "%s: standard input is not a terminal\n", BuildName);
    return 2;
  }
  if (!isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: standard output is not a terminal\n", BuildName);
    return 2;
  }
  bool utf8 = LocaleIsUtf8();
  terminal::TerminalSession session(STDIN_FILENO, STDOUT_FILENO);
  std::string error;
  if (!session.Open(error)) {
    std::fprintf(stderr, "%s: cannot set up the terminal: %s\n", BuildName, error.c_str());
    return 2;
  }
  RealMachine machine(session, utf8);
  Platform platform = machine.MakePlatform();
  int code;
  try {
    code = program(platform);
  } catch (const ProgramExit& e) {
    code = e.Code;
  } catch (...) {
    machine.display.Leave();
    session.Close();
    throw;
  }
  machine.display.Leave();
  session.Close();
  return code;
}

}  // namespace tarq
