#include "shell/file_menu.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "export/export_fixture.h"
#include "export/plotter_files.h"
#include "formats/decimal_digits.h"
#include "numeric/numtext.h"
#include "shell/listing_dialog.h"
#include "shell/plotter_dialog.h"

namespace tarq::test {
namespace {

constexpr std::uint8_t Bright = NormalAttr | 0x08;

// The file menu's item drawn bright, 0 when none is.
int Highlighted(const Console& c) {
  int found = 0;
  for (int i = 1; i <= 5; ++i)
    if (c.At(17, 10 + i).Attr == Bright) found = found == 0 ? i : -1;
  return found;
}

int MainHighlighted(const Console& c) {
  for (int i = 1; i <= 9; ++i)
    if (c.At(17, 10 + i).Attr == Bright) return i;
  return 0;
}

const Keys ToFileMenu = Keys().Down(6).Enter();

TEST(FileMenu, LayoutAndMoves) {
  ProgramRun run(ToFileMenu, StopAtKeyWait());
  run.Run();
  const Console& c = run.console;
  EXPECT_EQ(Row(c, 5), "                            F I L E    M E N U");
  EXPECT_EQ(Row(c, 7), "       Select file menu item with arrow keys and press <ENTER>");
  const char* items[] = {"Write transfer function to disk", "Read transfer function from disk",
                         "Write Loci, Poles, & Zeros to disk", "Write KALDO command & data files",
                         "Quit to main"};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Row(c, 10 + i), std::string(16, ' ') + items[i - 1]);
  EXPECT_EQ(Highlighted(c), 5);
  EXPECT_EQ(c.CursorRow(), 15);

  struct Case {
    Keys keys;
    int item;
  };
  for (const Case& tc : {Case{Keys().Down(), 1}, Case{Keys().Right(), 1}, Case{Keys().Up(), 4},
                         Case{Keys().Left(), 4}, Case{Keys().Down(3).Up(), 2},
                         Case{Keys().Text("P H").Ext(71), 5}}) {
    ProgramRun r(Keys(ToFileMenu).Then(tc.keys), StopAtKeyWait());
    r.Run();
    EXPECT_EQ(Highlighted(r.console), tc.item);
  }
}

TEST(FileMenu, EnterAndEscReturnToTheMainMenu) {
  for (const Keys& leave : {Keys().Enter(), Keys().Esc(), Keys().Down(2).Esc()}) {
    ProgramRun run(Keys(ToFileMenu).Then(leave), StopAtKeyWait());
    RunResult r = run.Run();
    EXPECT_EQ(Row(run.console, 5), "                           M A I N    M E N U");
    EXPECT_EQ(MainHighlighted(run.console), 8);
    EXPECT_EQ(r.KeysLeft, 0u);
  }
}

TEST(FileMenu, RefusalsRightAfterStartUp) {
  ProgramRun k2(Keys(ToFileMenu).Up().Enter(), StopAtKeyWait());
  k2.Run();
  EXPECT_EQ(Row(k2.console, 1), "Calculations must be done first.");
  EXPECT_EQ(k2.console.WhereX(), 1);  // the line is ended
  EXPECT_EQ(k2.console.WhereY(), 2);
  EXPECT_TRUE(k2.dir.Names().empty());
  // A key brings the menu back, highlight on "Quit to main".
  ProgramRun k3(Keys(ToFileMenu).Up().Enter().Key('x'), StopAtKeyWait());
  k3.Run();
  EXPECT_EQ(Highlighted(k3.console), 5);

  ProgramRun listing(Keys(ToFileMenu).Up(2).Enter(), StopAtKeyWait());
  listing.Run();
  EXPECT_EQ(Row(listing.console, 11), "                    No Loci calculated yet.");

  ProgramRun write(Keys(ToFileMenu).Down().Enter(), StopAtKeyWait());
  write.Run();
  EXPECT_EQ(Row(write.console, 11), "                No transfer function loaded yet.");
  EXPECT_TRUE(write.dir.Names().empty());
}

const std::string PlantFile =
    " 1                          : Degree of numerator \r\n"
    " 1.0000000000E+00     : Coeff of power 1\r\n"
    " 3.0000000000E+00     : Coeff of power 0\r\n"
    " 2                          : Degree of denominator \r\n"
    " 1.0000000000E+00     : Coeff of power 2\r\n"
    " 3.0000000000E+00     : Coeff of power 1\r\n"
    " 2.0000000000E+00     : Coeff of power 0\r\n"
    " 1.5000000000E+01     :Upper limit of gain Calculations \r\n";

TEST(FileMenu, ReadThenWriteBackThroughTheMenus) {
  // File, read (no question: nothing loaded yet), pick the one file, then
  // write it out again under another name, and back to the main menu.
  Keys keys = Keys(ToFileMenu).Up(3).Enter().Enter().Enter();
  keys.Down().Enter().Line("copy").Enter();
  ProgramRun run(keys, StopAtKeyWait());
  run.dir.Put("plant.xfr", PlantFile);
  RunResult r = run.Run();
  EXPECT_EQ(r.KeysLeft, 0u);
  EXPECT_EQ(MainHighlighted(run.console), 3);  // "Calc & Plot" after a read
  std::string copy = run.dir.Get("copy.xfr");
  if (NeedsExtendedFloat) {
    EXPECT_NE(copy.find(" 1.50000000000000E+0001     :Upper limit"), std::string::npos) << copy;
  } else {
    EXPECT_EQ(copy, PlantFile);
  }
}

TEST(FileMenu, ReadMovesTheMainMenuEvenWhenNothingIsRead) {
  // No file matches: the pick returns "no match" and nothing is read.
  ProgramRun run(Keys(ToFileMenu).Up(3).Enter().Enter().Enter().Enter(), StopAtKeyWait());
  run.Run();
  EXPECT_EQ(MainHighlighted(run.console), 3);
}

TEST(FileMenu, ReadCalculateAndExportThroughTheMenus) {
  Keys keys = Keys(ToFileMenu).Up(3).Enter().Enter().Enter().Enter();  // read plant.xfr
  keys.Down(2).Enter();                                                // Calc only
  keys.Down(3).Enter().Up(2).Enter().Line("loci.txt");                 // the listing
  keys.Up().Enter().Line("RUN1").Enter();                              // the KALDO files
  ProgramRun run(keys, StopAtKeyWait());
  run.dir.Put("plant.xfr", PlantFile);
  RunResult r = run.Run();
  EXPECT_EQ(r.KeysLeft, 0u);
  std::vector<std::string> lines = CrLfLines(run.dir.Get("loci.txt"));
  ASSERT_EQ(lines.size(), 93u);
  EXPECT_NE(lines[0].find("     <---- Pole #1"), std::string::npos);
  EXPECT_NE(lines[46].find("     <---- Pole #2"), std::string::npos);
  EXPECT_EQ(lines[92], ComplexField(-3) + " : " + ComplexField(0) + "     <---- Zero #1");
  EXPECT_EQ(CrLfLines(run.dir.Get("RUN1.POL")).size(), 2u);
  EXPECT_EQ(CrLfLines(run.dir.Get("RUN1.LOC")).size(), 90u);
  EXPECT_EQ(CrLfLines(run.dir.Get("RUN1.ZRO")),
            std::vector<std::string>{ComplexLine(Complex{-3, 0})});
  EXPECT_FALSE(run.dir.Has("RUN1.PLT"));  // no template here
}

TEST(FileMenu, ExportsAfterACalculation) {
  ScreenFixture f;
  FillResults(f.state, 2, 45, 1);
  f.dir.Put("ROOTTARQ.PLT", "@XAXIS\r\n@POLE\r\n");
  Keys keys = Keys().Up(2).Enter().Line("list.txt");
  keys.Up().Enter().Line("RUN1.DAT").Enter();
  ASSERT_TRUE(f.Run(keys, FileMenu));
  EXPECT_EQ(CrLfLines(f.dir.Get("list.txt")).size(), 93u);
  const Extents e = FindExtents(f.state.Result.Rows, 2, 45);
  AxisLine x, y;
  PlotterAxes(e, x, y);
  EXPECT_EQ(CrLfLines(f.dir.Get("RUN1.PLT"))[0], CommandFileLine("@XAXIS", "RUN1", x, y));
  EXPECT_EQ(f.dir.Names(), (std::vector<std::string>{"ROOTTARQ.PLT", "RUN1.LOC", "RUN1.PLT",
                                                     "RUN1.POL", "RUN1.ZRO", "list.txt"}));
  EXPECT_EQ(CrLfLines(f.dir.Get("RUN1.PLT"))[1], "RUN1.POL          @POLE");
  EXPECT_TRUE(f.state.LociValid);
  EXPECT_EQ(f.state.MenuChoice, 2);
}

// The listing's name takes 40 characters and the plotter files' base name
// 80: each one more is refused with a beep, so the name on the screen is
// the name of the file written.
TEST(FileMenu, NamesPastTheirLimitAreRefusedWithABeep) {
  struct {
    const char* what;
    Keys toPrompt;
    std::size_t limit;
    const char* extension;
  } const cases[] = {
      {"listing", Keys().Up(2).Enter(), 40, ""},
      {"plotter files", Keys().Up().Enter(), 80, ".POL"},
  };
  for (const auto& c : cases) {
    const std::string kept(c.limit, 'N');
    ScreenFixture typing;
    FillResults(typing.state, 2, 45, 1);
    int bells = 0;
    typing.console.OnBell([&] { ++bells; });
    typing.Run(Keys(c.toPrompt).Text(kept + "EXTRA"), FileMenu);  // stops at the prompt
    EXPECT_EQ(bells, 5) << c.what;
    std::string screen = ScreenDump(typing.console);
    EXPECT_EQ(static_cast<std::size_t>(std::count(screen.begin(), screen.end(), 'N')), c.limit)
        << c.what << "\n"
        << screen;
    EXPECT_EQ(screen.find("EXTRA"), std::string::npos) << c.what << "\n" << screen;

    ScreenFixture written;
    FillResults(written.state, 2, 45, 1);
    written.Run(Keys(c.toPrompt).Text(kept + "EXTRA").Enter(), FileMenu);
    EXPECT_TRUE(written.dir.Has(kept + c.extension)) << c.what;
  }
}

}  // namespace
}  // namespace tarq::test
