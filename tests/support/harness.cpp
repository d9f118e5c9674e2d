/*
 * Runs the whole program in memory. A ProgramRun feeds scripted keys through a Platform of doubles
 * to RunTarqOn, then turns the console into a RunResult. A run ends when the program returns or
 * when the keyboard throws ScriptExhausted, which travels up through the program to Run.
 */
#include "support/harness.h"

#include <gtest/gtest.h>

#include "shell/main_menu.h"

namespace tarq::test {

int ScriptedKeyboard::ReadKey() {
  // The dump is made before the stack unwinds, so it holds the screen as it was at the key wait.
  if (next_ >= codes_.size()) throw ScriptExhausted{ScreenDump(console_)};
  return codes_[next_++];
}

std::string Row(const Console& console, int row) {
  std::string s = console.RowText(row);
  // "ab  " is cut at 1 + 1 = 2. For a blank row the search gives npos, and npos + 1 wraps to 0,
  // which erases the row whole.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::vector<std::string> ScreenLines(const Console& console) {
  std::vector<std::string> lines;
  for (int r = 1; r <= ScreenRows; ++r) lines.push_back(Row(console, r));
  return lines;
}

std::string ScreenDump(const Console& console) {
  std::string dump;
  for (int r = 1; r <= ScreenRows; ++r) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d|", r);
    dump += label + Row(console, r) + "\n";
  }
  return dump;
}

// Members are initialised in order of declaration: platform after the parts it refers to, and
// options_ last, so that options is still whole when the others read it.
ProgramRun::ProgramRun(const Keys& keys, RunOptions options)
    : env(options.Env),
      keyboard(console, keys.Codes),
      realPrinter(options.RealPrinter ? OpenPrinterPort(env) : nullptr),
      files(dir.Path()),
      platform{console,
               keyboard,
               clock,
               env,
               display,
               realPrinter ? *realPrinter : static_cast<PrinterPort&>(printer),
               options.Files != nullptr ? *options.Files : static_cast<FileSystem&>(files)},
      options_(std::move(options)) {}

void ProgramRun::UseFiles(FileSystem& services) { Rebuild(platform.printer, services); }

void ProgramRun::UsePrinter(PrinterPort& port) { Rebuild(port, platform.files); }

void ProgramRun::Rebuild(PrinterPort& port, FileSystem& services) {
  // A platform's parts are references: the platform is built anew on them.
  Platform next{platform.console, platform.keyboard, platform.clock,
                platform.env,     platform.display,  port,
                services};
  // next already holds the references of the old platform, which can't be read once it is
  // destroyed.
  std::destroy_at(&platform);
  std::construct_at(&platform, next);
}

RunResult ProgramRun::Run() {
  RunResult result;
  try {
    result.ExitCode = RunTarqOn(platform, state);
  } catch (const ScriptExhausted& e) {
    result.Exhausted = true;
    if (!options_.ExpectExhaustion)
      ADD_FAILURE() << "the program asked for more keys than the script has; screen:\n" << e.Screen;
  }
  result.Lines = ScreenLines(console);
  result.Dump = ScreenDump(console);
  result.Bells = console.BellCount();
  result.KeysLeft = keyboard.Remaining();
  return result;
}

ProgramState Defined(std::vector<Float> num, std::vector<Float> den, Float k) {
  ProgramState s;
  InitTransferFunction(s.Tf);
  InitSettings(s);
  // The order is one less than the number of coefficients: {2, 3, 1} gives 2. Neither list may be
  // empty.
  s.Tf.NumOrder = static_cast<int>(num.size()) - 1;
  s.Tf.DenOrder = static_cast<int>(den.size()) - 1;
  for (std::size_t i = 0; i < num.size(); ++i) s.Tf.NumCoef[i] = {num[i], 0};
  for (std::size_t i = 0; i < den.size(); ++i) s.Tf.DenCoef[i] = {den[i], 0};
  s.GainLimit = k;
  s.TfDefined = true;
  return s;
}

RunResult RunProgram(const Keys& keys, RunOptions options) {
  ProgramRun run(keys, std::move(options));
  return run.Run();
}

}  // namespace tarq::test
