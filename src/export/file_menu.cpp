#include "export/file_menu.h"

#include "entry/tf_file.h"
#include "export/listing.h"
#include "export/plotter_files.h"
#include "plot/extents.h"

namespace tarq {

namespace {

constexpr const char* kItems[FileMenuItems] = {
    "Write transfer function to disk",
    "Read transfer function from disk",
    "Write Loci, Poles, & Zeros to disk",
    "Write KALDO command & data files",
    "Quit to main",
};

constexpr int CalcAndPlotItem = 3;

}  // namespace

void SelectFileMenuItem(Console& console, Keyboard& keyboard, int& choice, int& lastItem) {
  lastItem = FileMenuQuit;
  console.ClrScr();
  console.GotoXY(17, 5);
  console.HighVideo();
  console.WriteLn("            F I L E    M E N U ");
  console.WriteLn();
  console.LowVideo();
  console.Write("       Select file menu item with arrow keys and press <ENTER> ");
  for (;;) {
    for (int i = 1; i <= FileMenuItems; ++i) {
      console.GotoXY(17, i + 10);
      if (i == choice)
        console.HighVideo();
      else
        console.LowVideo();
      console.Write(kItems[i - 1]);
    }
    console.GotoXY(17, choice + 10);
    int k = keyboard.ReadKey();
    if (k == key::Extended) {
      int scan = keyboard.ReadKey();
      if (scan == key::Down || scan == key::Right) choice = choice % FileMenuItems + 1;
      if (scan == key::Up || scan == key::Left)
        choice = (choice + FileMenuItems - 2) % FileMenuItems + 1;
    } else if (k == key::Enter) {
      break;
    } else if (k == key::Esc) {
      choice = FileMenuQuit;
      break;
    }
  }
  console.NormVideo();
  console.ClrScr();
}

void FileMenu(Platform& p, ProgramState& state) {
  int choice, lastItem;
  do {
    choice = FileMenuQuit;
    SelectFileMenuItem(p.console, p.keyboard, choice, lastItem);
    switch (choice) {
      case 1:
        WriteTfFile(p, state);
        break;
      case 2:
        ReadTfFile(p, state);
        state.MenuChoice = CalcAndPlotItem;
        break;
      case 3:
        WriteLocusListing(p, state);
        break;
      case 4:
        if (state.LociValid) {
          Float maxX, minX, maxY, minY;
          FindExtents(state.Loci, state.BranchCount, state.Set.NumberOfLoci, maxX, minX, maxY,
                      minY);
          WritePlotterFiles(p, state, maxX, minX, maxY, minY);
        } else {
          p.console.ClrScr();
          p.console.WriteLn("Calculations must be done first.");
          WaitForKey(p.keyboard);
        }
        break;
      default:
        break;
    }
  } while (choice != lastItem);
}

}  // namespace tarq
