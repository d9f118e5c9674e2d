// Drawing the plot, showing it in the terminal, and the hardcopy stream.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/files.h"
#include "platform/printer.h"
#include "platform/terminal/braille_display.h"
#include "plot/hardcopy.h"
#include "plot/locus_plot.h"

namespace tarq {
namespace {

class KeptDisplay : public GraphicsDisplay {
 public:
  bool Open(const Framebuffer&) override { return true; }
  void Show(const Framebuffer&) override {}
  void Close() override {}
};

class NoKeys : public Keyboard {
 public:
  bool KeyPressed() override { return false; }
  int ReadKey() override { return key::Esc; }
};

class NoPause : public Clock {
 public:
  void Delay(int) override {}
};

class CountingPrinter : public PrinterPort {
 public:
  long Send(std::span<const std::uint8_t> bytes, int) override {
    count += bytes.size();
    return static_cast<long>(bytes.size());
  }
  std::string Error() const override { return {}; }
  std::size_t count = 0;
};

// A degree-20 system, 101 rows: 20 branches leaving poles on a circle and
// spiralling outwards, with 10 zeros.
ProgramState Degree20() {
  ProgramState s;
  InitTransferFunction(s.Tf);
  InitSettings(s);
  s.Set.NumberOfLoci = 100;
  s.Set.UnitCircle = true;
  s.BranchCount = 20;
  for (int i = 0; i <= 100; ++i)
    for (int j = 1; j <= 20; ++j) {
      double a = 2 * M_PI * j / 20 + i * 0.01, r = 1 + i * 0.05;
      s.Loci[i][j] = {r * std::cos(a) - 2, r * std::sin(a)};
    }
  s.ZeroCount = 10;
  for (int k = 1; k <= 10; ++k) s.ZeroList[k] = {-3.0 - k * 0.3, (k % 2 ? 1 : -1) * 0.5};
  return s;
}

struct Rig {
  Console console;
  MapEnvironment env;
  NoKeys keys;
  NoPause clock;
  KeptDisplay display;
  CountingPrinter printer;
  NoFileSystem files;
  Platform platform{console, keys, clock, env, display, printer, files};
};

void BM_DrawPlot(benchmark::State& st) {
  Rig rig;
  const ProgramState s = Degree20();
  for (auto _ : st) {
    Graphics g(rig.env, &rig.display);
    DrawPlot(g, rig.console, s);
    benchmark::DoNotOptimize(g.Screen().Pixels.data());
  }
}
BENCHMARK(BM_DrawPlot)->Unit(benchmark::kMillisecond);

void BM_TerminalFrame(benchmark::State& st) {
  Rig rig;
  Graphics g(rig.env, &rig.display);
  DrawPlot(g, rig.console, Degree20());
  const TerminalSize size{static_cast<int>(st.range(0)), static_cast<int>(st.range(1))};
  for (auto _ : st) {
    std::string frame = BrailleDisplay::Frame(g.Screen(), size, true);
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_TerminalFrame)->Args({80, 25})->Args({240, 70})->Unit(benchmark::kMillisecond);

void BM_HardcopyStream(benchmark::State& st) {
  Rig rig;
  Graphics g(rig.env, &rig.display);
  DrawPlot(g, rig.console, Degree20());
  const bool horizontal = st.range(0) != 0;
  for (auto _ : st) {
    PrintResult r = PrintHardcopy(g, rig.platform, 3, horizontal);
    benchmark::DoNotOptimize(r.Ok);
  }
  st.counters["bytes"] = static_cast<double>(rig.printer.count) / st.iterations();
}
BENCHMARK(BM_HardcopyStream)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarq

BENCHMARK_MAIN();
