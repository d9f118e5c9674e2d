// Drawing the plot, showing it in the terminal, and the hardcopy stream.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <string>

#include "numeric/locus.h"
#include "platform/files.h"
#include "platform/picture_scale.h"
#include "platform/printer.h"
#include "platform/terminal/braille_display.h"
#include "platform/terminal/image_display.h"
#include "platform/terminal/sixel.h"
#include "plot/hardcopy.h"
#include "plot/locus_plot.h"
#include "state/calculation.h"

namespace tarq {
namespace {

// Times drawing the plot, turning its pixels into terminal, image or printer output, and starting
// the program. The display, keyboard, clock and printer classes do no real input or output, and a
// Rig joins them into one Platform for the drawing and printing code. The plot benchmarks build a
// ProgramState, let DrawPlot paint it into a Graphics and pass the framebuffer on; work done
// before the loop stays out of the timing. The start-up benchmark uses none of this: it runs the
// real binary in a child process and reports a time it measures itself.
class KeptDisplay : public GraphicsDisplay {
 public:
  bool Open(const Framebuffer&) override { return true; }
  void Show(const Framebuffer&) override {}
  void Close() override {}
};

// Reports no key waiting but answers a read with Esc, so code that reads a key gets an answer at
// once instead of blocking.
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
  // Adds up over all Send calls and is never reset, so a figure per pass needs dividing by the
  // iterations.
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
  s.Result.BranchCount = 20;
  for (int i = 0; i <= 100; ++i)
    for (int j = 1; j <= 20; ++j) {
      double a = 2 * M_PI * j / 20 + i * 0.01, r = 1 + i * 0.05;
      s.Result.Rows[i][j] = {r * std::cos(a) - 2, r * std::sin(a)};
    }
  s.Result.ZeroCount = 10;
  for (int k = 1; k <= 10; ++k) s.Result.Zeros[k] = {-3.0 - k * 0.3, (k % 2 ? 1 : -1) * 0.5};
  return s;
}

// examples/TYPE1.XFR, 1/(s^3 + 3s^2 + 2s) with K = 20, calculated with
// the default settings: three branches of 46 rows.
class Quiet : public LocusObserver {
 public:
  void GainStep(Float, Float) override {}
  void ZeroSearchFailed(int) override {}
};
ProgramState Type1() {
  ProgramState s;
  InitTransferFunction(s.Tf);
  InitSettings(s);
  s.Tf.NumOrder = 0;
  s.Tf.DenOrder = 3;
  s.Tf.NumCoef[0] = {1, 0};
  // Constant term first, so the index is the power of s: 0 + 2s + 3s^2 + s^3.
  const Float den[] = {0, 2, 3, 1};
  for (int i = 0; i <= 3; ++i) s.Tf.DenCoef[i] = {den[i], 0};
  s.GainLimit = 20;
  s.TfDefined = true;
  Quiet quiet;
  (void)CalculateOnState(s, quiet);
  return s;
}

// The plot on a screen opened for it, as the plot screen draws it.
void Plot(Graphics& g, const ProgramState& s) {
  if (OpenPlotScreen(g)) DrawPlot(g, s.Result, s.Set);
}

// The platform is built from the members above it. Members are initialised in the order they are
// declared, so it has to stay last.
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
    Plot(g, s);
    benchmark::DoNotOptimize(g.Screen().Pixels.data());
  }
}
BENCHMARK(BM_DrawPlot)->Unit(benchmark::kMillisecond);

void BM_TerminalFrame(benchmark::State& st) {
  Rig rig;
  Graphics g(rig.env, &rig.display);
  Plot(g, Degree20());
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
  Plot(g, Degree20());
  const bool horizontal = st.range(0) != 0;
  for (auto _ : st) {
    PrintResult r = PrintHardcopy(g, rig.platform, 3, horizontal);
    benchmark::DoNotOptimize(r.Ok);
  }
  st.counters["bytes"] = static_cast<double>(rig.printer.count) / st.iterations();
}
BENCHMARK(BM_HardcopyStream)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The plot's framebuffer at 640x480 and a picture size: the natural one or
// twice it.
Framebuffer PlotScreen() {
  Rig rig;
  Graphics g(rig.env, &rig.display);
  Plot(g, Degree20());
  return g.Screen();
}

void BM_ResamplePicture(benchmark::State& st) {
  const Framebuffer screen = PlotScreen();
  const PictureSize size{static_cast<int>(st.range(0)), static_cast<int>(st.range(1))};
  for (auto _ : st) {
    Framebuffer picture = ResamplePicture(screen, size);
    benchmark::DoNotOptimize(picture.Pixels.data());
  }
}
BENCHMARK(BM_ResamplePicture)->Args({640, 480})->Args({1280, 960})->Unit(benchmark::kMillisecond);

void BM_SixelEncode(benchmark::State& st) {
  // Enlarged before the loop, so the time is the encoder's alone. 1280x960 has four times the
  // pixels of 640x480.
  const Framebuffer picture =
      ResamplePicture(PlotScreen(), {static_cast<int>(st.range(0)), static_cast<int>(st.range(1))});
  std::size_t bytes = 0;
  for (auto _ : st) {
    std::string out = EncodeSixel(picture);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  st.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SixelEncode)->Args({640, 480})->Args({1280, 960})->Unit(benchmark::kMillisecond);

// "Plot only" on a terminal with images: the plot drawn and its image
// frame made, at 160x50 cells of 10x20 pixels, where the 640x480 screen
// shows twice enlarged. The target is under 5 ms.
void BM_PlotOnlyToImageTerminal(benchmark::State& st) {
  Rig rig;
  const ProgramState s = st.range(1) == 0 ? Type1() : Degree20();
  const ImageProtocol protocol = st.range(0) == 0 ? ImageProtocol::Sixel : ImageProtocol::Kitty;
  TerminalGeometry geometry;
  geometry.Cols = 160;
  geometry.Rows = 50;
  geometry.CellWidth = 10;
  geometry.CellHeight = 20;
  geometry.SixelMaxWidth = geometry.SixelMaxHeight = 2048;
  for (auto _ : st) {
    Graphics g(rig.env, &rig.display);
    Plot(g, s);
    std::string frame = TerminalImageDisplay::Frame(protocol, g.Screen(), geometry);
    benchmark::DoNotOptimize(frame.data());
  }
  st.SetLabel(std::string(protocol == ImageProtocol::Sixel ? "sixel" : "kitty") +
              (st.range(1) == 0 ? ", TYPE1.XFR" : ", degree 20"));
}
// Arguments: sixel (0) or kitty (1); TYPE1.XFR (0) or the degree-20 system (1).
BENCHMARK(BM_PlotOnlyToImageTerminal)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// Start-up: the real program started on a pseudo-terminal, timed until
// its first menu frame has arrived (the main menu's title), then ended.
// The terminal never answers the capability query, as a slow or dumb
// terminal would not.
void BM_StartUpToFirstMenu(benchmark::State& st) {
  for (auto _ : st) {
    // Taken before the fork, so creating the process and loading the program count as start-up.
    auto start = std::chrono::steady_clock::now();
    int master = -1;
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) {
      st.SkipWithError("forkpty failed");
      return;
    }
    if (pid == 0) {
      // These changes are made after the fork and touch the child only; they keep the caller's
      // locale and these variables from varying the run.
      setenv("LC_ALL", "C.UTF-8", 1);
      unsetenv("TARQ_DISPLAY");
      unsetenv("TMUX");
      unsetenv("STY");
      execl(TARQ_BINARY, TARQ_BINARY, static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit ends the child without running the exit handlers or
      // flushing the buffers it inherited from the benchmark.
      _exit(127);
    }
    std::string seen;
    bool found = false;
    while (!found) {
      pollfd fd{master, POLLIN, 0};
      // The wait starts afresh for each chunk, so it bounds a silence, not the whole start-up.
      if (poll(&fd, 1, 5000) <= 0) break;
      char buf[4096];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<std::size_t>(n));
      // Searches everything received so far, since the title may be split between two reads.
      found = seen.find("M A I N") != std::string::npos;
    }
    // Read before the child is killed and reaped, so that ending it is not timed.
    auto elapsed = std::chrono::steady_clock::now() - start;
    kill(pid, SIGKILL);
    // Reaps the child on success and failure alike, so the repeated starts leave no zombies.
    waitpid(pid, nullptr, 0);
    close(master);
    if (!found) {
      st.SkipWithError("no menu within 5 s");
      return;
    }
    st.SetIterationTime(std::chrono::duration<double>(elapsed).count());
  }
}
// Manual time makes the library use the seconds given to SetIterationTime; the fixed count limits
// a run to 20 program starts.
BENCHMARK(BM_StartUpToFirstMenu)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarq

BENCHMARK_MAIN();
