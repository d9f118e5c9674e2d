/*
 * Follows a file pick from typed spec to chosen name: splitting the spec, sorting and shortening
 * names, laying them out in a grid, moving through it and editing the spec line. The helpers are
 * tested alone first, then PickFile joins them over a temporary directory. Many cases let the key
 * script run out on purpose, because the exception leaves the open list on the console where its
 * cells can be read.
 */
#include "screen/picker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "screen/toolkit.h"
#include "support/harness.h"

namespace tarq::test {
namespace {

// Picks with the keys given; a script that runs out leaves the screen as
// it was at that key wait.
struct Pick {
  Console console;
  TempDir dir;
  // Takes its path from dir, so it must stay declared after it; members are initialised in
  // declaration order.
  PosixFileSystem files{dir.Path()};
  // These outlive a single Run. PickFile writes the accepted spec back into them, so a second Run
  // on the same Pick starts from what the first one left.
  std::string specDir, mask = "*.XFR";
  PickResult result;
  bool exhausted = false;

  // Returns true when PickFile came back by itself and false when it was still waiting for a key.
  // On false, result is not assigned, so only the screen tells anything about that run.
  bool Run(const Keys& keys) {
    ScriptedKeyboard keyboard(console, keys.Codes);
    // The prompt starts at the cursor, which is why the checks on row 10 skip 14 characters.
    console.GotoXY(15, 10);
    exhausted = false;
    try {
      result = PickFile(console, keyboard, files, specDir, mask);
    } catch (const ScriptExhausted&) {
      exhausted = true;
    }
    return !exhausted;
  }
};

TEST(SplitFileSpec, LastSeparatorEndsTheDirectory) {
  struct Case {
    const char *spec, *dir, *mask;
  };
  const Case cases[] = {
      {"*.XFR", "", "*.XFR"},
      {"D:\\PLANTS\\*.XFR", "D:\\PLANTS\\", "*.XFR"},
      {"\\*.XFR", "\\", "*.XFR"},
      {"A:*.XFR", "A:", "*.XFR"},
      {"plants/*.xfr", "plants/", "*.xfr"},
      {"/tmp/a.b/x?.*", "/tmp/a.b/", "x?.*"},
      {"sub/", "sub/", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // Starting from non-empty text shows that both outputs are overwritten even when a part is
    // empty, as the directory is for "*.XFR" and the mask for "sub/".
    std::string dir = "old", mask = "old";
    SplitFileSpec(c.spec, dir, mask);
    EXPECT_EQ(dir, c.dir) << c.spec;
    EXPECT_EQ(mask, c.mask) << c.spec;
    // The split loses nothing: the separator or drive colon stays at the end of the directory, so
    // joining the two parts gives back the spec.
    EXPECT_EQ(dir + mask, c.spec);
  }
}

TEST(PickLayout, ColumnsAndRows) {
  struct Case {
    int count, cols, rows, visible;
  };
  // Pairs of counts sit on the steps between column numbers: 21 names fit one column, 22 need two.
  // Rows are the count divided by the columns, rounded up, and at most 22 of them show. So 111
  // names in five columns make 23 rows, one more than the box holds, and the list must scroll.
  const Case cases[] = {{1, 1, 1, 1},     {21, 1, 21, 21},  {22, 2, 11, 11},  {30, 2, 15, 15},
                        {43, 2, 22, 22},  {44, 3, 15, 15},  {65, 3, 22, 22},  {66, 4, 17, 17},
                        {109, 5, 22, 22}, {110, 5, 22, 22}, {111, 5, 23, 22}, {600, 5, 120, 22}};
  for (const Case& c : cases) {
    PickLayout l = LayoutFor(c.count);
    EXPECT_EQ(l.Cols, c.cols) << c.count;
    EXPECT_EQ(l.Rows, c.rows) << c.count;
    EXPECT_EQ(l.VisibleRows, c.visible) << c.count;
    // The box and its saved cells always fit the screen and the buffer.
    EXPECT_LE(l.VisibleRows + 2, ScreenRows);
    EXPECT_LE(PickColumnWidth * l.Cols + 3, ScreenCols);
    EXPECT_LE(RegionBytes(l.VisibleRows + 2, PickColumnWidth * l.Cols + 3), RegionBufferSize);
  }
}

// Entry i is named F followed by i, counting from 1, so a name on the screen tells its place in
// the list.
PickNames Numbered(int count) {
  PickNames names;
  for (int i = 1; i <= count; ++i) {
    std::string name = std::to_string(i);
    name.insert(name.begin(), 'F');
    names.push_back(name);
  }
  return names;
}

TEST(PickFromList, MovesWithTheWrapsOfTheGrid) {
  struct Case {
    int count, start;
    Keys keys;
    int expected;
  };
  // Moves wrap on the entry number, not within a column. With 44 names in three columns, Down from
  // 43 gives 46, less 44 is 2, which is in another column. Up from 1 among 150 names in five
  // columns gives -4, plus 150 is 146. The capital letters H, K, M and P have the same codes as
  // the Up, Left, Right and Down scan codes and move like them; the lower-case p does not.
  const Case cases[] = {
      {30, 29, Keys().Down(), 1},
      {30, 1, Keys().Down(), 3},
      {30, 2, Keys().Up(), 30},
      {5, 1, Keys().Up(), 5},
      {5, 5, Keys().Down(), 1},
      {44, 42, Keys().Down(), 1},
      {44, 43, Keys().Down(), 2},
      {44, 44, Keys().Right(), 1},
      {44, 1, Keys().Left(), 44},
      {21, 4, Keys().Text("P"), 5},
      {30, 5, Keys().Text("H"), 3},
      {30, 5, Keys().Text("MMK"), 6},
      {30, 5, Keys().Text("xp ").Key(0), 5},
      {1, 1, Keys().Down().Up().Left().Right(), 1},
      {150, 1, Keys().Up(), 146},
      {150, 148, Keys().Down(), 3},
  };
  for (const Case& c : cases) {
    Console console;
    PickNames names = Numbered(c.count);
    PickLayout l = LayoutFor(c.count);
    Keys keys = c.keys;
    // Enter ends the list, so the call returns normally and selected holds the final entry.
    keys.Enter();
    ScriptedKeyboard keyboard(console, keys.Codes);
    int selected = c.start;
    PickFromList(console, keyboard, 3, 2, l.VisibleRows, l.Cols, names, selected);
    EXPECT_EQ(selected, c.expected) << c.count << " from " << c.start;
    EXPECT_EQ(keyboard.Remaining(), 0u);
  }
}

TEST(PickFromList, HighlightsTheSelectedEntryOnly) {
  Console console;
  console.SetTextAttr(0x07);
  PickNames names = Numbered(30);
  ScriptedKeyboard keyboard(console, Keys().Down().Right().Codes);
  int selected = 1;
  // Down goes from 1 to 3 and Right to 4. Running out of keys keeps the list on the screen; entry
  // 1 is at column 3, row 2, and the next grid column starts 14 cells further right.
  EXPECT_THROW(PickFromList(console, keyboard, 3, 2, 15, 2, names, selected), ScriptExhausted);
  // Entry 4 is the second column of the second row.
  EXPECT_EQ(console.RowText(3).substr(16, 2), "F4");
  EXPECT_EQ(console.At(17, 3).Attr, 0x0F);
  EXPECT_EQ(console.At(17, 2).Attr, 0x07);  // entry 2, highlighted before
  EXPECT_EQ(console.At(3, 3).Attr, 0x07);   // entry 3
}

TEST(PickFromList, LongListsScrollAndEveryEntryIsReachable) {
  Console console;
  PickNames names = Numbered(150);
  PickLayout l = LayoutFor(150);
  ScriptedKeyboard keyboard(console, Keys().Left().Codes);
  int selected = 1;
  EXPECT_THROW(PickFromList(console, keyboard, 3, 2, l.VisibleRows, l.Cols, names, selected),
               ScriptExhausted);
  // The selection is written through the reference as it moves, so it is current even though the
  // call ended by an exception.
  EXPECT_EQ(selected, 150);
  // Entry 150 is the last of grid row 30, shown in the box's last row.
  EXPECT_EQ(Row(console, 23).substr(58), "F150");
  EXPECT_EQ(console.RowText(23).substr(2, 4), "F146");
  EXPECT_EQ(Row(console, 24), "");
}

TEST(SortFileNames, BracketedFirstThenByCharacterCodes) {
  PickNames names = {"b.xfr", "<SUB>", "A.XFR", "AB.XFR", "<A>", "1.XFR", "a.xfr", "\xE9.xfr"};
  SortFileNames(names);
  // Character codes alone would put "1.XFR" before "<A>", so the bracketed names need a rule of
  // their own. The \xE9 name comes last, which holds only if bytes compare as unsigned values.
  EXPECT_EQ(names,
            (PickNames{"<A>", "<SUB>", "1.XFR", "A.XFR", "AB.XFR", "a.xfr", "b.xfr", "\xE9.xfr"}));
}

TEST(ShownName, StandInsAndCutNames) {
  EXPECT_EQ(ShownName("PLANT.XFR"), "PLANT.XFR");
  EXPECT_EQ(ShownName("a\x1b[2Jb\a.x"), "a?[2Jb?.x");
  // Names over 12 characters keep their first six and last five around a tilde, 6 + 1 + 5 = 12.
  // The kept tail holds the extension and the letter that tells these two names apart.
  EXPECT_EQ(ShownName("plant_model_a.xfr"), "plant_~a.xfr");
  EXPECT_EQ(ShownName("plant_model_b.xfr"), "plant_~b.xfr");
  EXPECT_EQ(ShownName("abcdefghijkl"), "abcdefghijkl");
  EXPECT_EQ(ShownName("abcdefghijklm").size(), 12u);
}

TEST(EditFileSpec, KeysEditTheFileSpec) {
  struct Case {
    Keys keys;
    std::string spec;
    int bells;
  };
  // Enter or Esc at once accepts the offered default, while a first typed character replaces it
  // and a first backspace empties it. Codes 8 and 127 and the Left key each remove the last
  // character. Other extended keys beep and change nothing, so Up, Down, Right and 71 make four
  // bells; control characters such as 9 are dropped silently.
  const Case cases[] = {
      {Keys().Enter(), "*.XFR", 0},
      {Keys().Esc(), "*.XFR", 0},
      {Keys().Text("P").Enter(), "P", 0},
      {Keys().Text("PLANT").Key(8).Enter(), "PLAN", 0},
      {Keys().Text("PLANT").Key(127).Left().Enter(), "PLA", 0},
      {Keys().Text("AB").Up().Down().Right().Ext(71).Enter(), "AB", 4},
      {Keys().Text("AB").Esc(), "AB", 0},
      {Keys().Up().Text("x").Enter(), "x", 1},
      {Keys().Key(8).Enter(), "", 0},
      {Keys().Text("a").Key(9).Key(1).Key(31).Enter(), "a", 0},
      {Keys().Text("a").Key(9).Text("b").Enter(), "ab", 0},
  };
  for (const Case& c : cases) {
    Console console;
    ScriptedKeyboard keyboard(console, c.keys.Codes);
    std::string spec;
    EditFileSpec(console, keyboard, spec, "", "*.XFR");
    EXPECT_EQ(spec, c.spec);
    EXPECT_EQ(console.BellCount(), c.bells) << c.spec;
    EXPECT_EQ(keyboard.Remaining(), 0u) << c.spec;
  }
}

TEST(EditFileSpec, FirstKeyClearsTheDefaultAndLongTextRedrawsCleanly) {
  Console console;
  console.GotoXY(28, 10);
  std::string longText(120, 'x');
  ScriptedKeyboard keyboard(console, Keys().Text("q").Codes);
  std::string spec;
  EXPECT_THROW(EditFileSpec(console, keyboard, spec, "plants/", "*.XFR"), ScriptExhausted);
  // The whole offered text, directory and mask, must vanish at the first key, not just the cell
  // under the q.
  EXPECT_EQ(Row(console, 10), std::string(27, ' ') + "q");

  // Past the end of the row and back: no leftover character on either row.
  Console wide;
  wide.GotoXY(28, 10);
  Keys keys = Keys().Text(std::string(60, 'a')).Key(8).Key(8);
  ScriptedKeyboard kb2(wide, keys.Codes);
  EXPECT_THROW(EditFileSpec(wide, kb2, spec, "", "*.XFR"), ScriptExhausted);
  // From column 28 to 80 there is room for 53 characters, so 60 spill seven onto row 11. Two
  // backspaces leave five there and must blank the two cells they free.
  EXPECT_EQ(Row(wide, 10), std::string(27, ' ') + std::string(53, 'a'));
  EXPECT_EQ(Row(wide, 11), std::string(5, 'a'));

  // At most 255 characters are kept; more beep.
  Console full;
  ScriptedKeyboard kb3(full, Keys().Text(std::string(257, 'b')).Enter().Codes);
  EditFileSpec(full, kb3, spec, "", "*.XFR");
  EXPECT_EQ(spec, std::string(255, 'b'));
  EXPECT_EQ(full.BellCount(), 2);
}

TEST(PickFile, DefaultsListTheXfrFilesSorted) {
  Pick p;
  for (const char* n : {"b.xfr", "A.XFR", "notes.txt", "c.XfR"}) p.dir.Put(n, "");
  ASSERT_EQ(mkdir((p.dir / "dir.xfr").c_str(), 0755), 0);
  // The single Enter accepts the spec, and the list then waits for a key that never comes, so Run
  // returns false with the box still drawn.
  ASSERT_FALSE(p.Run(Keys().Enter()));
  const Console& c = p.console;
  EXPECT_EQ(Row(c, 10).substr(14), "File specs : *.XFR");
  EXPECT_EQ(c.At(1, 1), (Cell{0xC9, 0x02}));
  // One column makes a box 14 + 3 = 17 cells wide. The bottom corners on row 5 leave three rows
  // inside, so neither notes.txt nor the directory dir.xfr is listed, while names match in either
  // case.
  EXPECT_EQ(c.At(17, 1), (Cell{0xBB, 0x02}));
  EXPECT_EQ(c.At(1, 5).Ch, 0xC8);
  EXPECT_EQ(c.At(17, 5).Ch, 0xBC);
  EXPECT_EQ(c.RowText(2).substr(2, 5), "A.XFR");
  EXPECT_EQ(c.RowText(3).substr(2, 5), "b.xfr");
  EXPECT_EQ(c.RowText(4).substr(2, 5), "c.XfR");
  EXPECT_TRUE(c.GetCursorShape().Hidden);
}

TEST(PickFile, ChoosesRestoresTheScreenAndRemembersTheFileSpec) {
  Pick p;
  p.dir.Put("one.xfr", "");
  p.dir.Put("two.xfr", "");
  p.console.GotoXY(1, 1);
  p.console.Write("under the box");
  ASSERT_TRUE(p.Run(Keys().Text("*.xfr").Enter().Down().Enter()));
  EXPECT_TRUE(p.result.Matched);
  EXPECT_EQ(p.result.Chosen, "two.xfr");
  EXPECT_EQ(p.specDir, "");
  EXPECT_EQ(p.mask, "*.xfr");
  // The box covered this text while the list was open, so the saved cells must have been put back
  // before the return.
  EXPECT_EQ(Row(p.console, 1), "under the box");
  EXPECT_EQ(Row(p.console, 2), "");
  EXPECT_FALSE(p.console.GetCursorShape().Hidden);
}

TEST(PickFile, SubdirectoryAndPrefixParts) {
  Pick p;
  ASSERT_EQ(mkdir((p.dir / "plants").c_str(), 0755), 0);
  p.dir.Put("plants/motor.xfr", "");
  // Here the drive-like prefix is just part of an ordinary file name. The pick returns the name
  // without it, and specDir joined directly to the choice names the real file.
  p.dir.Put("A:odd.xfr", "");
  ASSERT_TRUE(p.Run(Keys().Text("plants/*.XFR").Enter().Enter()));
  EXPECT_EQ(p.result.Chosen, "motor.xfr");
  EXPECT_EQ(p.specDir, "plants/");
  EXPECT_EQ(p.mask, "*.XFR");
  // The next pick offers what was typed.
  ASSERT_TRUE(p.Run(Keys().Text("A:*.xfr").Enter().Enter()));
  EXPECT_EQ(p.specDir, "A:");
  EXPECT_EQ(p.result.Chosen, "odd.xfr");
  EXPECT_TRUE(p.files.Exists(p.specDir + p.result.Chosen));
}

TEST(PickFile, NoMatchAndDirectoriesNotListed) {
  Pick p;
  ASSERT_EQ(mkdir((p.dir / "sub").c_str(), 0755), 0);
  p.mask = "*.*";
  ASSERT_FALSE(p.Run(Keys().Enter()));
  EXPECT_EQ(p.console.RowText(2).substr(2, 8), "no match");
  // The notice behaves like an entry and can be chosen, so Chosen then holds its text. Callers
  // must look at Matched before using the name as a file.
  ASSERT_TRUE(p.Run(Keys().Enter().Enter()));
  EXPECT_FALSE(p.result.Matched);
  EXPECT_EQ(p.result.Chosen, "no match");
}

TEST(PickFile, ManyLongOddNamesStayOnTheScreen) {
  Pick p;
  for (int i = 0; i < 130; ++i) {
    std::string name = "long_name_number_";
    name += std::to_string(1000 + i);
    name += ".xfr";
    p.dir.Put(name, "");
  }
  p.dir.Put("esc\x1b[2J.xfr", "");
  ASSERT_TRUE(p.Run(Keys().Enter().Left().Enter()));
  // With the odd name there are 131 entries, and Left from the first wraps to the last, 1000 +
  // 129. The result is the full file name, although the list shows a shortened one.
  EXPECT_EQ(p.result.Chosen, "long_name_number_1129.xfr");
  ASSERT_FALSE(p.Run(Keys().Enter()));
  // Five columns take 5 * 14 + 3 = 73 cells. The 131 names need 27 rows, of which 22 show, so the
  // bottom border is on row 24.
  EXPECT_EQ(p.console.At(73, 1).Ch, 0xBB);  // five columns
  EXPECT_EQ(p.console.At(1, 24).Ch, 0xC8);  // 22 rows
  EXPECT_EQ(p.console.RowText(2).substr(2, 12), "esc?[2J.xfr ");
  EXPECT_EQ(p.console.RowText(2).substr(16, 12), "long_n~0.xfr");
}

}  // namespace
}  // namespace tarq::test
