#include "shell/file_menu.h"

#include "entry/tf_file.h"
#include "screen/menu.h"
#include "shell/listing_dialog.h"
#include "shell/plotter_dialog.h"

namespace tarq {

namespace {

constexpr const char* kItems[FileMenuItems] = {
    "Write transfer function to disk",
    "Read transfer function from disk",
    "Write Loci, Poles, & Zeros to disk",
    "Write KALDO command & data files",
    "Quit to main",
};

void DrawItems(Console& console, int highlight) {
  DrawMenuItems(console, {17, 10}, FileMenuItems, highlight, [](int i) { return kItems[i - 1]; });
}

}  // namespace

int SelectFileMenuItem(Console& console, Keyboard& keyboard, int choice) {
  console.ClrScr();
  console.GotoXY(17, 5);
  console.HighVideo();
  console.WriteLn("            F I L E    M E N U ");
  console.WriteLn();
  console.LowVideo();
  console.Write("       Select file menu item with arrow keys and press <ENTER> ");
  MenuState menu{FileMenuItems, choice};
  const MenuOutcome outcome =
      RunMenu(keyboard, menu, [&](int highlight) { DrawItems(console, highlight); });
  console.NormVideo();
  console.ClrScr();
  return outcome == MenuOutcome::Escaped ? FileMenuQuit : menu.Highlight;
}

FileMenuResult FileMenu(Platform& p, ProgramState& state) {
  FileMenuResult result;
  int choice;
  do {
    choice = SelectFileMenuItem(p.console, p.keyboard, FileMenuQuit);
    switch (choice) {
      case 1:
        WriteTfFile(p, state);
        break;
      case 2:
        ReadTfFile(p, state);
        result.ReadChosen = true;
        break;
      case 3:
        WriteLocusListing(p, state);
        break;
      case 4:
        if (state.LociValid) {
          WritePlotterFiles(
              p, state,
              FindExtents(state.Result.Rows, state.Result.BranchCount, state.Set.NumberOfLoci));
        } else {
          p.console.ClrScr();
          p.console.WriteLn("Calculations must be done first.");
          WaitForKey(p.keyboard);
        }
        break;
      default:
        break;
    }
  } while (choice != FileMenuQuit);
  return result;
}

}  // namespace tarq
