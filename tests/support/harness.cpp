#include "support/harness.h"

#include <gtest/gtest.h>

#include "shell/main_menu.h"

namespace tarq::test {

int ScriptedKeyboard::ReadKey() {
  if (next_ >= codes_.size()) throw ScriptExhausted{ScreenDump(console_)};
  return codes_[next_++];
}

std::string Row(const Console& console, int row) {
  std::string s = console.RowText(row);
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

ProgramRun::ProgramRun(const Keys& keys, RunOptions options)
    : env(options.Env),
      keyboard(console, keys.Codes),
      platform{console, keyboard, clock, env},
      files(dir.Path()),
      options_(std::move(options)) {
  platform.files = options_.Files != nullptr ? options_.Files : &files;
  platform.display = &display;
  if (options_.RealPrinter) realPrinter = OpenPrinterPort(env);
  platform.printer = options_.RealPrinter ? realPrinter.get() : &printer;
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
