// Test doubles for the platform and a runner for the whole program.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/platform.h"
#include "state/program_state.h"
#include "support/files_double.h"
#include "support/plot_doubles.h"

namespace tarq::test {

// Thrown when the program asks for a key the script does not have.
struct ScriptExhausted {
  std::string Screen;
};

// One step of a key script: a key code, or literal text typed key by key.
struct Keys {
  std::vector<int> Codes;
  Keys() = default;
  Keys(std::initializer_list<int> codes) : Codes(codes) {}
  Keys& Key(int code) {
    Codes.push_back(code);
    return *this;
  }
  Keys& Ext(int scan) {
    Codes.push_back(0);
    Codes.push_back(scan);
    return *this;
  }
  Keys& Text(const std::string& s) {
    for (unsigned char c : s) Codes.push_back(c);
    return *this;
  }
  Keys& Line(const std::string& s) { return Text(s).Key(13); }
  Keys& Enter(int times = 1) {
    for (int i = 0; i < times; ++i) Codes.push_back(13);
    return *this;
  }
  Keys& Esc() { return Key(27); }
  Keys& Up(int n = 1) {
    for (int i = 0; i < n; ++i) Ext(72);
    return *this;
  }
  Keys& Down(int n = 1) {
    for (int i = 0; i < n; ++i) Ext(80);
    return *this;
  }
  Keys& Left(int n = 1) {
    for (int i = 0; i < n; ++i) Ext(75);
    return *this;
  }
  Keys& Right(int n = 1) {
    for (int i = 0; i < n; ++i) Ext(77);
    return *this;
  }
  Keys& Then(const Keys& more) {
    Codes.insert(Codes.end(), more.Codes.begin(), more.Codes.end());
    return *this;
  }
};

// A keyboard that plays a script; reading past its end throws
// ScriptExhausted with the current screen, so a test never hangs.
class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard(const Console& console, std::vector<int> codes)
      : console_(console), codes_(std::move(codes)) {}
  bool KeyPressed() override { return next_ < codes_.size(); }
  int ReadKey() override;
  std::size_t Consumed() const { return next_; }
  std::size_t Remaining() const { return codes_.size() - next_; }

 private:
  const Console& console_;
  std::vector<int> codes_;
  std::size_t next_ = 0;
};

// A clock that records the pauses asked for instead of sleeping; its time
// moves on by the pauses and by `tick` at every reading, so that a wait
// for a printer that takes nothing ends after a few readings.
class RecordingClock : public Clock {
 public:
  void Delay(int ms) override {
    delays.push_back(ms);
    now += ms;
  }
  long long Milliseconds() override { return now += tick; }
  std::vector<int> delays;
  long long now = 0;
  int tick = 1000;
};

// The 25 rows of the screen, trailing blanks removed.
std::vector<std::string> ScreenLines(const Console& console);
// The whole screen as text, one row a line, for failure messages.
std::string ScreenDump(const Console& console);
// Row `row` (from 1) without trailing blanks.
std::string Row(const Console& console, int row);

struct RunResult {
  int ExitCode = -1;
  bool Exhausted = false;  // the script ran out before the program ended
  std::vector<std::string> Lines;
  std::string Dump;
  int Bells = 0;
  std::size_t KeysLeft = 0;
};

struct RunOptions {
  bool ExpectExhaustion = false;  // stopping at a key wait is what the test wants
  std::map<std::string, std::string> Env;
  bool RealPrinter = false;  // the printer port that TARQ_PRINTER selects, not the memory double
  // File services to use instead of the real ones on the run's directory.
  FileSystem* Files = nullptr;
};

// A whole program on test doubles, with its console kept for inspection.
class ProgramRun {
 public:
  explicit ProgramRun(const Keys& keys, RunOptions options = {});
  RunResult Run();
  // Runs on these file services from now on (a wrapper of `files`, say).
  void UseFiles(FileSystem& services);
  // Prints to this port from now on.
  void UsePrinter(PrinterPort& port);
  Console console;
  RecordingClock clock;
  MapEnvironment env;
  ScriptedKeyboard keyboard;
  RecordingDisplay display;
  MemoryPrinter printer;
  std::unique_ptr<PrinterPort> realPrinter;
  TempDir dir;            // a fresh current directory for this run
  PosixFileSystem files;  // real files, relative names inside `dir`
  Platform platform;
  ProgramState state;  // the program's state, as the run left it

 private:
  void Rebuild(PrinterPort& port, FileSystem& services);
  RunOptions options_;
};

// Start-up state with a defined transfer function: coefficients from the
// constant term up ({2, 3, 1} is s^2 + 3s + 2) and the gain limit k.
ProgramState Defined(std::vector<Float> num, std::vector<Float> den, Float k);

// The start-up 1/(s + 1) with gain limit 1 as each build writes its
// transfer-function file (either build reads both).
inline const std::string StartUpTfFileTarq =
    " 0                          : Degree of numerator \r\n"
    " 1.0000000000E+00     : Coeff of power 0\r\n"
    " 1                          : Degree of denominator \r\n"
    " 1.0000000000E+00     : Coeff of power 1\r\n"
    " 1.0000000000E+00     : Coeff of power 0\r\n"
    " 1.0000000000E+00     :Upper limit of gain Calculations \r\n";
inline const std::string StartUpTfFileTarq87 =
    " 0                          : Degree of numerator \r\n"
    " 1.00000000000000E+0000     : Coeff of power 0\r\n"
    " 1                          : Degree of denominator \r\n"
    " 1.00000000000000E+0000     : Coeff of power 1\r\n"
    " 1.00000000000000E+0000     : Coeff of power 0\r\n"
    " 1.00000000000000E+0000     :Upper limit of gain Calculations \r\n";

// Options for a run that is meant to stop at a key wait.
inline RunOptions StopAtKeyWait() {
  RunOptions o;
  o.ExpectExhaustion = true;
  return o;
}

// Runs the whole program on the doubles. Running out of keys fails the test
// unless ExpectExhaustion is set.
RunResult RunProgram(const Keys& keys, RunOptions options = {});

}  // namespace tarq::test
