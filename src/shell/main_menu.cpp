#include "shell/main_menu.h"

#include <limits>

#include "entry/factor_entry.h"
#include "entry/gain_entry.h"
#include "entry/poly_entry.h"
#include "entry/tf_file.h"
#include "platform/exit.h"
#include "plot/locus_plot.h"
#include "screen/menu.h"
#include "screen/toolkit.h"
#include "shell/calculate_screen.h"
#include "shell/defaults_menu.h"
#include "shell/file_menu.h"
#include "shell/texts.h"

namespace tarq {

namespace {

// The order must match the case numbers in DoMenuItem as well as CalcAndPlotItem and QuitItem.
constexpr const char* kItems[MainMenuItems] = {
    "Enter/edit Funct in factored form",
    "Enter/edit Funct as polynomial",
    "Calc & Plot",
    "Plot only",
    "Calc only",
    "Help",
    "Defaults",
    "File",
    "Quit",
};

void DrawItems(Console& console, int choice) {
  DrawMenuItems(console, {17, 10}, MainMenuItems, choice, [](int i) { return kItems[i - 1]; });
}

// Shows the plot; a plot that ends the program leaves its last line on
// the text screen.
void ShowPlot(Platform& p, ProgramState& state) {
  const PlotEnd end = PlotLoci(p, state);
  if (!end.EndsProgram) return;
  WriteMessageLine(p.console, end.LastLine);
  EndProgram(end.ExitCode);
}

// Acts on the chosen item and moves the highlight as the item asks.
void DoMenuItem(Platform& p, ProgramState& state) {
  Console& console = p.console;
  switch (state.MenuChoice) {
    case 1:
      GetFactorForm(p, state);
      EnterGainLimit(p, state);
      state.MenuChoice += 2;
      break;
    case 2:
      EnterPolyForm(p, state);
      EnterGainLimit(p, state);
      state.MenuChoice += 1;
      break;
    case 3:
      console.GotoXY(10, 10);
      if (CalculateLoci(p, state) && state.TfDefined) ShowPlot(p, state);
      state.MenuChoice += 1;
      break;
    case 4:
      console.GotoXY(10, 10);
      if (state.LociValid) {
        ShowPlot(p, state);
      } else {
        console.Write("Calculations must be done first");
        WaitForKey(p.keyboard);
      }
      break;
    case 5:
      console.GotoXY(10, 10);
      CalculateLoci(p, state);
      break;
    case 6:
      QuickHelp(console);
      WaitForKey(p.keyboard);
      break;
    case 7:
      DefaultsMenu(p, state);
      break;
    case 8:
      // After a read the next step is usually to calculate and plot it.
      if (FileMenu(p, state).ReadChosen) state.MenuChoice = CalcAndPlotItem;
      break;
    default:
      break;
  }
}

}  // namespace

void MainMenu(Console& console, Keyboard& keyboard, int& choice) {
  console.ClrScr();
  console.GotoXY(17, 5);
  console.HighVideo();
  console.WriteLn("           M A I N    M E N U ");
  console.WriteLn();
  console.LowVideo();
  console.GotoXY(1, 7);
  console.Write("       Select menu item with arrow keys and press <ENTER> ");
  MenuState menu{MainMenuItems, choice};
  const MenuOutcome outcome =
      RunMenu(keyboard, menu, [&](int highlight) { DrawItems(console, highlight); });
  // Esc means Quit whichever item was highlighted.
  choice = outcome == MenuOutcome::Escaped ? QuitItem : menu.Highlight;
  console.NormVideo();
  console.ClrScr();
}

int RunTarq(Platform& p, const std::string& startFile) {
  ProgramState state;
  return RunTarqOn(p, state, startFile);
}

// The file named on the command line, read as File -> "Read transfer
// function from disk" reads the file it picked: its directory becomes the
// picker's, and the highlight moves on to "Calc & Plot" when it was read.
void ReadStartFile(Platform& p, ProgramState& state, const std::string& file) {
  const std::size_t slash = file.find_last_of('/');
  state.TfFileDir = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
  p.console.ClrScr();
  p.console.GotoXY(1, 10);
  ReadTfFileNamed(p, state, file);
  if (state.TfDefined) state.MenuChoice = CalcAndPlotItem;
}

namespace {

// The main loop after the start-up values and `start`.
template <class Start>
int MainLoop(Platform& p, ProgramState& state, Start start) {
  try {
    InitScreenToolkit(p.console);
    InitProgramState(state);
    start();
    while (state.MenuChoice != QuitItem) {
      MainMenu(p.console, p.keyboard, state.MenuChoice);
      DoMenuItem(p, state);
    }
    ClosingBanner(p.console);
    return 0;
  } catch (const ProgramExit& e) {
    return e.Code;
  }
}

}  // namespace

int RunTarqOn(Platform& p, ProgramState& state, const std::string& startFile) {
  return MainLoop(p, state, [&] {
    if (!startFile.empty()) ReadStartFile(p, state, startFile);
  });
}

int RunTarqOn(Platform& p, ProgramState& state, const TfFileContents& startSystem) {
  return MainLoop(p, state, [&] {
    state.Tf = startSystem.Tf;
    state.GainLimit = startSystem.GainLimit;
    state.TfDefined = true;
    state.LociValid = false;
    state.MenuChoice = CalcAndPlotItem;
  });
}

// The 80-bit extended type has a 64-bit significand, so a long double with 53 or 113 digits does
// not qualify. Builds that do not need it return true without regard to the type.
bool CoprocessorPresent() {
  return !NeedsExtendedFloat || std::numeric_limits<long double>::digits == 64;
}

}  // namespace tarq
