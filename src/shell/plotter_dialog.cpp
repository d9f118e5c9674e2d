#include "shell/plotter_dialog.h"

#include "export/plotter_files.h"
#include "platform/line_input.h"
#include "screen/file_dialog.h"

namespace tarq {

namespace {

void WaitForAnyKey(Console& console, Keyboard& keyboard) {
  console.Write("Press any key to continue");
  if (keyboard.ReadKey() == key::Extended) keyboard.ReadKey();
  console.WriteLn();
}

}  // namespace

void WritePlotterFiles(Platform& p, const ProgramState& state, const Extents& extents) {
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
  PlotterAxes(extents, x, y);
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
