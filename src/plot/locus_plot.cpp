#include "plot/locus_plot.h"

#include <cmath>

#include "numeric/numtext.h"
#include "plot/design_overlay.h"
#include "plot/graphics_start.h"
#include "plot/hardcopy.h"
#include "plot/locus_readout.h"

namespace tarq {

namespace {

bool IsFiniteRoot(const Complex& z) { return std::isfinite(z.Re) && std::isfinite(z.Im); }

// Keeps the line settings, draws thick with the kept style and pattern.
class ThickLines {
 public:
  explicit ThickLines(Graphics& g) : g_(g), kept_(g.GetLineSettings()) {
    g_.SetLineStyle(kept_.Style, kept_.Pattern, gfx::ThickWidth);
  }
  ~ThickLines() { g_.SetLineStyle(kept_.Style, kept_.Pattern, kept_.Thickness); }
  ThickLines(const ThickLines&) = delete;
  ThickLines& operator=(const ThickLines&) = delete;

 private:
  Graphics& g_;
  LineSettings kept_;
};

}  // namespace

void DrawPoleMark(Graphics& g, int x, int y, int size) {
  ThickLines thick(g);
  const int d = static_cast<int>(RoundHalf(static_cast<Float>(size) / 2));
  g.Line(x - d, y - d, x + d, y + d);
  g.Line(x - d, y + d, x + d, y - d);
  g.NoteMark(x, y, d, 'x');
}

void DrawZeroMark(Graphics& g, int x, int y, int) {
  ThickLines thick(g);
  g.Circle(x, y, 10);
  g.NoteMark(x, y, 10, 'o');
}

// Centre and radii are kept in fractions of a pixel, so that the circle
// meets the axes exactly at the pixels of 1, -1, j and -j; rounding the
// centre and the radii apart can miss them by one.
void DrawUnitCircle(Graphics& g, const PlotWindow& w) {
  g.EllipseAt(static_cast<double>(w.OffsetX), static_cast<double>(w.OffsetY),
              static_cast<double>(w.ScaleX), static_cast<double>(-w.ScaleY));
}

void DrawRoots(Graphics& g, const LocusResult& loci, int rows, int lociSize, const PlotWindow& w) {
  for (int j = 1; j <= loci.BranchCount && j <= MaxOrder; ++j) {
    for (int i = 0; i <= rows && i < MaxLocusRows; ++i) {
      const Complex& z = loci.Rows[i][j];
      if (!IsFiniteRoot(z)) continue;
      const int x = ToScreen(z.Re, w.ScaleX, w.OffsetX), y = ToScreen(z.Im, w.ScaleY, w.OffsetY);
      if (i == 0)
        DrawPoleMark(g, x, y, 10);
      else
        g.Circle(x, y, lociSize);
    }
  }
  for (int k = std::min(loci.ZeroCount, MaxOrder); k >= 1; --k) {
    const Complex& z = loci.Zeros[k];
    if (!IsFiniteRoot(z)) continue;
    DrawZeroMark(g, ToScreen(z.Re, w.ScaleX, w.OffsetX), ToScreen(z.Im, w.ScaleY, w.OffsetY), 10);
  }
}

PlotWindow DrawPlot(Graphics& g, const LocusResult& loci, const Settings& set,
                    const PlotOverlay* overlay) {
  PlotWindow w = ComputeWindow(loci, set, g.MaxX(), g.MaxY());
  g.Rectangle(0, 0, g.MaxX(), g.MaxY());
  if (set.UnitCircle) DrawUnitCircle(g, w);
  if (overlay != nullptr) DrawDesignLines(g, w, *overlay, set.UnitCircle);
  DrawAxes(g, w, set.AxisLineType);
  DrawRoots(g, loci, set.NumberOfLoci, set.LociSize, w);
  if (overlay != nullptr) DrawDesignMarks(g, w, *overlay);
  return w;
}

PlotEnd PlotLoci(Platform& p, ProgramState& state) {
  Graphics g(p.env, &p.display);
  if (GraphicsStart start = OpenPlotScreen(g); !start) return PlotEnd::Ending(1, start.Failure);
  const PlotOverlay overlay{state.View, state.Tf};
  const PlotWindow window =
      DrawPlot(g, state.Result, state.Set, state.View.Any() ? &overlay : nullptr);
  // The gain under the pointer, where the display can follow one.
  const LocusReadout readout(state, window);
  g.SetPointerReadout(&readout);
  g.Show();
  PrintResult printed;
  const int k = p.keyboard.ReadKey();
  if (k == 'p' || k == 'P')
    printed = PrintHardcopy(g, p, state.Set.PrintMode, state.Set.Orientation);
  g.Close();
  if (printed.InvalidMode) return PlotEnd::Ending(0, InvalidPrintModeText);
  if (!printed.Ok) {
    const std::string line = "Printer error: " + printed.Error;
    // The message keeps to one row: one that would run past the window's
    // edge from the cursor starts on the next row.
    if (p.console.CursorCol() + static_cast<int>(line.size()) > p.console.GetWindow().Right)
      p.console.WriteLn();
    WriteMessageLine(p.console, line);
    WaitForKey(p.keyboard);
  }
  return {};
}

}  // namespace tarq
