#include "export/plotter_files.h"

#include <cmath>

#include "numeric/numtext.h"
#include "platform/line_input.h"
#include "plot/extents.h"
#include "screen/file_dialog.h"

namespace tarq {

namespace {

Float PowerOfTen(int e) {
  return std::exp(static_cast<Float>(e) * std::log(static_cast<Float>(10)));
}

// Rounded by the build's rule and held within 16 bits.
int Round16(Float v) {
  if (std::isnan(v)) return 0;
  Float r = RoundHalf(v);
  if (!(r < 32767)) return 32767;
  if (!(r > -32768)) return -32768;
  return static_cast<int>(r);
}

// How far below 0 an axis starts for a low end v (0 or negative): the
// next leading digit up, or 1.5 times the power of ten when v is 1.0.. to
// 1.4.. of it.
Float StartMagnitude(Float v) {
  if (v == 0) return 0;
  if (!std::isfinite(v)) return std::fabs(v);
  int m = LeadDigit(v), e = DecimalExponent(v);
  Float ten = PowerOfTen(e);
  if (m == 1 && LeadDigit(std::fabs(v) - ten) < 5) return 1.5 * ten;
  return (m + 1) * ten;
}

int ExponentDigits(int e) { return std::abs(e) + 3; }

void WaitForAnyKey(Console& console, Keyboard& keyboard) {
  console.Write("Press any key to continue");
  if (keyboard.ReadKey() == key::Extended) keyboard.ReadKey();
  console.WriteLn();
}

}  // namespace

void PlotterAxes(Float MaxX, Float MinX, Float MaxY, Float MinY, AxisLine& x, AxisLine& y) {
  for (Float* v : {&MaxX, &MinX, &MaxY, &MinY})
    if (std::isnan(*v)) *v = 0;
  MaxY = 1.1 * MaxY;
  MinX = 1.1 * MinX;
  MinY = 1.1 * MinY;
  // Roots all on the imaginary axis leave no real span to scale by.
  if (!(MaxX - MinX > 0)) {
    Float half = (MaxY - MinY) / 2;
    if (!(half > 0) || !std::isfinite(half)) half = 1;
    MinX = -half / 2;
    MaxX = half / 2;
  }
  if (MaxY - MinY < 0.1 * (MaxX - MinX)) {
    MaxY = 0.5 * (MaxX - MinX);
    MinY = -MaxY;
  }
  if (-0.05 * MinX > MaxX) MaxX = -0.05 * MinX;
  if (0.15 * std::fabs(MinY) > MaxX) MaxX = MaxX + 0.05 * (MaxX - MinX);

  Float span = MaxX - MinX;
  int e = DecimalExponent(span);
  Float start = -StartMagnitude(MinX);
  MaxX = 1.1 * MaxX;
  x.Start = Round16(start);
  x.Step = Round16(std::fabs(PowerOfTen(e) / 2));
  if (x.Step == 0) x.Step = 1;
  x.End = Round16(MaxX);
  x.Digits = ExponentDigits(e);

  span = MaxY - MinY;
  int d = LeadDigit(span);
  e = DecimalExponent(span);
  Float step = d < 2 ? PowerOfTen(e - 1) : PowerOfTen(e);
  start = -StartMagnitude(MinY);
  y.Start = Round16(start);
  y.Step = Round16(std::fabs(step));
  if (y.Step == 0) y.Step = 1;
  y.End = Round16(-start);
  y.Digits = ExponentDigits(e);
}

bool IsPlotterTemplate(FileSystem& files, const std::string& base) {
  return files.SameFile(base + ".PLT", PlotterTemplate);
}

FileResult ReadCommandFile(FileSystem& files, const std::string& base, const AxisLine& x,
                           const AxisLine& y, std::string& text) {
  CommandFileText command(base, x, y);
  FileResult read = files.ReadEachLine(PlotterTemplate, MaxTemplateLineLength,
                                       [&](std::string_view line) { return command.Take(line); });
  if (read && !command.Refusal().empty()) read = FileResult::Failure(command.Refusal());
  if (read) text = command.Text();
  return read;
}

FileResult WriteCommandFile(FileSystem& files, const std::string& base, const AxisLine& x,
                            const AxisLine& y) {
  const std::string commandName = base + ".PLT";
  if (IsPlotterTemplate(files, base))
    return FileResult::Failure(commandName + " is the template itself");
  std::string text;
  if (FileResult read = ReadCommandFile(files, base, x, y, text); !read)
    return FileResult::Failure("Cannot read " + std::string(PlotterTemplate) + ": " + read.Error);
  if (FileResult r = files.WriteText(commandName, text); !r)
    return FileResult::Failure("Cannot write " + commandName + ": " + r.Error);
  return {};
}

void WritePlotterFiles(Platform& p, const ProgramState& state, Float MaxX, Float MinX, Float MaxY,
                       Float MinY) {
  Console& console = p.console;
  FileSystem& files = p.files;
  console.GotoXY(1, 5);
  console.WriteLn("This procedure will create KALDO compatable data & command files");
  console.WriteLn();
  FileKind templateKind = files.Kind(PlotterTemplate);
  bool withCommandFile = templateKind == FileKind::Regular;
  if (!withCommandFile) {
    console.WriteLn(templateKind == FileKind::Missing
                        ? "The source file ROOTTARQ.PLT was not found in default directory."
                        : "The source file ROOTTARQ.PLT is not a regular file.");
    console.WriteLn();
    console.WriteLn("Datafiles will be written but KALDO command file will not.");
    console.WriteLn();
  }
  console.Write(" Enter the output filename without extension :");
  std::string base = PlotterBaseName(ReadLine(console, p.keyboard, 80));
  if (base.empty()) {
    console.WriteLn("No output file name given; no file written.");
    WaitForAnyKey(console, p.keyboard);
    return;
  }

  AxisLine x, y;
  PlotterAxes(MaxX, MinX, MaxY, MinY, x, y);
  auto failed = [&](const std::string& message) {
    console.WriteLn(message);
    WaitForAnyKey(console, p.keyboard);
  };

  const std::string commandName = base + ".PLT";
  if (withCommandFile && IsPlotterTemplate(files, base)) {
    failed(commandName + " is the template itself; KALDO command file not written.");
    withCommandFile = false;
  }
  if (withCommandFile) {
    console.WriteLn("Creating KALDO command file : " + commandName);
    if (FileResult r = WriteCommandFile(files, base, x, y); !r) return failed(r.Error);
  }

  const PlotterData data = PlotterDataLines(state.Result, state.Set.NumberOfLoci);
  auto write = [&](const std::string& name, const std::vector<std::string>& lines) {
    FileResult r = files.WriteLines(name, lines);
    if (!r) failed("Cannot write " + name + ": " + r.Error);
    return static_cast<bool>(r);
  };
  console.WriteLn("Creating Pole data file     : " + base + ".POL");
  console.WriteLn("Creating Loci data file     : " + base + ".LOC");
  if (!write(base + ".POL", data.Poles) || !write(base + ".LOC", data.Loci)) return;
  console.WriteLn("Creating Zero data file     : " + base + ".ZRO");
  write(base + ".ZRO", data.Zeros);
}

}  // namespace tarq
