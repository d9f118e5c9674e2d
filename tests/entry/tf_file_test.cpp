/*
 * Drives the write and read dialogs for transfer-function files with scripted keys, then checks
 * the screen, the files in a temporary directory and the program state. Each test runs on a
 * fixture whose function already counts as defined, so a write goes straight to the name prompt
 * and a read first asks before replacing it. State carries over between runs on one fixture, which
 * is how the remembered name and extension are tested. Failures come from real file system objects
 * or from an injected fault, and the earlier function or file must survive them. The last test
 * checks the two text helpers, for names and for number lines, directly.
 */
#include "entry/tf_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/screen_fixture.h"

namespace tarq::test {
namespace {

// (s + 2) / (s^2 + 3s + 0.5) with K = 25, in the other build's layout.
const std::string OtherBuildFile =
    NeedsExtendedFloat ? " 1                          : Degree of numerator \r\n"
                         " 1.0000000000E+00     : Coeff of power 1\r\n"
                         " 2.0000000000E+00     : Coeff of power 0\r\n"
                         " 2                          : Degree of denominator \r\n"
                         " 1.0000000000E+00     : Coeff of power 2\r\n"
                         " 3.0000000000E+00     : Coeff of power 1\r\n"
                         " 5.0000000000E-01     : Coeff of power 0\r\n"
                         " 2.5000000000E+01     :Upper limit of gain Calculations \r\n"
                       : " 1                          : Degree of numerator \r\n"
                         " 1.00000000000000E+0000     : Coeff of power 1\r\n"
                         " 2.00000000000000E+0000     : Coeff of power 0\r\n"
                         " 2                          : Degree of denominator \r\n"
                         " 1.00000000000000E+0000     : Coeff of power 2\r\n"
                         " 3.00000000000000E+0000     : Coeff of power 1\r\n"
                         " 5.00000000000000E-0001     : Coeff of power 0\r\n"
                         " 2.50000000000000E+0001     :Upper limit of gain Calculations \r\n";

// With TfDefined set, Write is not refused and Read opens with its overwrite question. That is why
// most key scripts for Read begin with "y"; a test that clears the flag leaves that key out.
struct TfFile : ScreenFixture {
  TfFile() { state.TfDefined = true; }
  bool Write(const Keys& keys) { return Run(keys, WriteTfFile); }
  bool Read(const Keys& keys) { return Run(keys, ReadTfFile); }
};

TEST(TfFile, StartUpFunctionIsTheSixLinesOfItsBuild) {
  TfFile f;
  ASSERT_TRUE(f.Write(Keys().Line("plant")));
  EXPECT_EQ(f.dir.Get("plant.XFR"), NeedsExtendedFloat ? StartUpTfFileTarq87 : StartUpTfFileTarq);
}

TEST(TfFile, WritePromptAndRememberedNames) {
  TfFile f;
  // With no keys the dialog stops at its first prompt and returns false, which leaves the prompt
  // on the screen to be checked.
  ASSERT_FALSE(f.Write(Keys()));
  EXPECT_EQ(f.Line(8), "        The transfer function will be written as text");
  EXPECT_EQ(f.Line(9), "             file with a polynomial description.");
  EXPECT_EQ(f.Line(11), "                Enter the file/path name (.XFR) :");
  // Column 17 is the E of "Enter" and column 43 the dot of ".XFR": the prompt is bright, the
  // offered name is in normal intensity.
  EXPECT_EQ(f.console.At(17, 11).Attr, 0x0F);
  EXPECT_EQ(f.console.At(43, 11).Attr, 0x07);
  EXPECT_EQ(f.console.At(9, 8).Attr, 0x07);

  struct Case {
    std::string typed, file, name, ext;
  };
  // An empty line accepts the offered name, and trailing blanks are dropped. The remembered parts
  // split at the first dot and keep three characters after it, so "a.b.cdef" is remembered as "a"
  // and "b.c" although the file gets the full typed name. A backslash is an ordinary character
  // here: "..\PLANT" is one file inside the directory.
  const Case cases[] = {
      {"", ".XFR", "", "XFR"},
      {"TEST", "TEST.XFR", "TEST", "XFR"},
      {"TEST  ", "TEST.XFR", "TEST", "XFR"},
      {"sub/PLANT.TXT", "sub/PLANT.TXT", "sub/PLANT", "TXT"},
      {"..\\PLANT", "..\\PLANT", "", ".\\P"},
      {"a.b.cdef", "a.b.cdef", "a", "b.c"},
  };
  for (const Case& c : cases) {
    TfFile g;
    // The directory has to exist beforehand, because a write into a missing one fails.
    ASSERT_EQ(mkdir((g.dir / "sub").c_str(), 0755), 0);
    ASSERT_TRUE(g.Write(Keys().Line(c.typed))) << c.typed;
    EXPECT_TRUE(g.dir.Has(c.file)) << c.typed;
    EXPECT_EQ(g.state.TfFileName, c.name) << c.typed;
    EXPECT_EQ(g.state.TfFileExt, c.ext) << c.typed;
  }
  // The next prompt offers the name just used, and a name without "."
  // takes the remembered extension.
  TfFile h;
  // The name is remembered even though the write fails, so the next prompt offers it again.
  ASSERT_FALSE(h.Write(Keys().Line("nodir/PLANT.TXT")));  // no such directory
  ASSERT_FALSE(h.Write(Keys()));
  EXPECT_EQ(h.Line(11), "                Enter the file/path name (nodir/PLANT.TXT) :");
  ASSERT_TRUE(h.Write(Keys().Line("other")));
  EXPECT_TRUE(h.dir.Has("other.TXT"));
}

// A remembered extension of one blank stands for a name without a dot. The file name built from it
// ends in the dot, "PLANT.", and not in "PLANT. ".
TEST(TfFile, BlankExtensionNeverEndsANameInABlank) {
  TfFile f;
  f.state.TfFileName = "PLANT";
  f.state.TfFileExt = " ";
  ASSERT_TRUE(f.Write(Keys().Enter()));
  EXPECT_EQ(f.dir.Names(), std::vector<std::string>{"PLANT."});
  ASSERT_TRUE(f.Write(Keys().Line("NEXT")));
  EXPECT_EQ(f.dir.Names(), (std::vector<std::string>{"NEXT.", "PLANT."}));
}

TEST(TfFile, OverwriteOnlyOnYes) {
  struct Case {
    Keys answer;
    bool replaced;
  };
  // Only Y and y replace the file; Enter and a cursor key count as no. Declining is a normal end,
  // so Write returns true in every case.
  for (const Case& c :
       {Case{Keys().Text("Y"), true}, Case{Keys().Text("y"), true}, Case{Keys().Text("n"), false},
        Case{Keys().Enter(), false}, Case{Keys().Down(), false}}) {
    TfFile f;
    f.dir.Put("old.XFR", "keep me\r\n");
    ASSERT_TRUE(f.Write(Keys().Line("old").Then(c.answer)));
    // The answer takes exactly one key, with no Enter after it.
    EXPECT_EQ(f.keysLeft, 0u);
    EXPECT_EQ(f.Line(13), "                  old.XFR exists. Overwrite ? (y/n)");
    EXPECT_EQ(f.dir.Get("old.XFR") == "keep me\r\n", !c.replaced);
  }
}

TEST(TfFile, WriteRefusals) {
  TfFile f;
  f.state.TfDefined = false;
  ASSERT_FALSE(f.Write(Keys()));
  EXPECT_EQ(f.Line(11), "                No transfer function loaded yet.");
  EXPECT_EQ(f.Line(12), "                   Press any key to continue");
  EXPECT_TRUE(f.dir.Names().empty());

  TfFile d;
  // "box" gets the default extension, so the directory must be called box.XFR to stand in the way.
  ASSERT_EQ(mkdir((d.dir / "box.XFR").c_str(), 0755), 0);
  ASSERT_FALSE(d.Write(Keys().Line("box")));
  EXPECT_EQ(d.Line(13), "                  box.XFR is a directory; nothing written.");
  EXPECT_EQ(d.Line(14), "                  Press any key to continue");
}

TEST(TfFile, WriteFailuresShowAMessageAndKeepTheOldFile) {
  struct Case {
    std::string typed;
    FaultAt at;
    std::string message;
  };
  // The faults follow the stages of a write: create, write, close, rename. The first case needs no
  // fault, since its directory is really missing.
  const Case cases[] = {
      {"nodir/x", FaultAt::Nothing, "Cannot write nodir/x.XFR: No such file or directory"},
      {"old", FaultAt::Create, "Cannot write old.XFR: Read-only file system"},
      {"old", FaultAt::Write, "Cannot write old.XFR: No space left on device"},
      {"old", FaultAt::Close, "Cannot write old.XFR: Input/output error"},
      {"old", FaultAt::Rename, "Cannot write old.XFR: Input/output error"},
  };
  for (const Case& c : cases) {
    TfFile f;
    f.dir.Put("old.XFR", "keep me\r\n");
    // Each stage fails with its own error code, so the message shows that the code of the failing
    // call reached the screen.
    int err = c.at == FaultAt::Create ? EROFS : c.at == FaultAt::Write ? ENOSPC : EIO;
    FaultyFileSystem faulty(f.dir.Path(), c.at, err);
    f.files = &faulty;
    ProgramState before = f.state;
    Keys keys = Keys().Line(c.typed);
    // Only old.XFR exists and needs the overwrite answer. That question takes row 13, which moves
    // the error message down to row 14.
    if (c.typed != "nodir/x") keys.Text("y");
    ASSERT_FALSE(f.Write(keys)) << c.typed;
    EXPECT_EQ(f.Line(c.typed == "nodir/x" ? 13 : 14), "                  " + c.message);
    EXPECT_EQ(f.dir.Get("old.XFR"), "keep me\r\n");
    // No partly written or temporary file may stay behind in the directory.
    EXPECT_EQ(f.dir.Names(), std::vector<std::string>{"old.XFR"});
    EXPECT_EQ(f.state.Tf.DenOrder, before.Tf.DenOrder);
    EXPECT_TRUE(f.state.TfDefined);
  }
}

TEST(TfFile, ReadsTheOtherBuildAndHandMadeFiles) {
  struct Case {
    std::string bytes;
    int num, den;
    std::vector<Float> numCoef, denCoef;  // from the highest power down
    Float k;
  };
  // Line ends may be LF, CR LF or a lone CR. In the third case the tab after 4 is no word end, so
  // the word is not a number and the coefficient becomes 0. In the fourth the file ends early and
  // the missing lines count as 0: the numerator is 1, 0, 0, the denominator has degree 0 with
  // coefficient 0, and the gain limit is 0.
  const Case cases[] = {
      {OtherBuildFile, 1, 2, {1, 2}, {1, 3, 0.5}, 25},
      {"1\n4\n-2.5\n1\n1\n3\n7\n", 1, 1, {4, -2.5}, {1, 3}, 7},
      {" 1\r\n 4\t: tab\r\n 2\r\n 1\r 1 \r 1\r 10\r", 1, 1, {0, 2}, {1, 1}, 10},
      {" 2\r\n 1\r\n", 2, 0, {1, 0, 0}, {0}, 0},
      {" 0\r\n 0.0000000000E+00 : zero numerator\r\n 1\r\n 1\r\n 1\r\n 1\r\n",
       0,
       1,
       {0},
       {1, 1},
       1},
      {" 0\r\n 1E+100\r\n 1\r\n 1.0000000000E+100\r\n 1\r\n 5\r\n", 0, 1, {1E100L}, {1E100L, 1}, 5},
  };
  for (const Case& c : cases) {
    TfFile f;
    f.state.TfDefined = false;
    f.state.LociValid = true;
    // A marker at power 5, above every degree in the table, shows that the reader sets only the
    // powers the file names.
    f.state.Tf.DenCoef[5] = Complex{9, 9};
    f.dir.Put("in.XFR", c.bytes);
    ASSERT_TRUE(f.Read(Keys().Enter().Enter())) << c.bytes;
    const TransferFunction& tf = f.state.Tf;
    EXPECT_EQ(tf.NumOrder, c.num) << c.bytes;
    EXPECT_EQ(tf.DenOrder, c.den) << c.bytes;
    // The table runs from the highest power down while the arrays are indexed by power: for {1, 2}
    // of degree 1, NumCoef[1] is 1 and NumCoef[0] is 2.
    for (int i = 0; i <= c.num; ++i) EXPECT_EQ(tf.NumCoef[c.num - i], (Complex{c.numCoef[i], 0}));
    for (int i = 0; i <= c.den; ++i) EXPECT_EQ(tf.DenCoef[c.den - i], (Complex{c.denCoef[i], 0}));
    EXPECT_EQ(tf.DenCoef[5], (Complex{9, 9}));  // above the order: kept
    EXPECT_EQ(f.state.GainLimit, c.k);
    EXPECT_TRUE(f.state.TfDefined);
    // Loci calculated for the earlier function no longer match, so a successful read must clear
    // the flag.
    EXPECT_FALSE(f.state.LociValid);
    EXPECT_EQ(f.state.TfFileName, "in");
    EXPECT_EQ(f.state.TfFileExt, "XFR");
  }
}

TEST(TfFile, WrittenFilesReadBackExactly) {
  TfFile f;
  f.state.Tf.NumOrder = 2;
  f.state.Tf.NumCoef[2] = Complex{0, 0};  // a zero highest coefficient survives
  f.state.Tf.NumCoef[1] = Complex{-0.001L, 0};
  f.state.Tf.NumCoef[0] = Complex{1E150L, 0};
  f.state.Tf.DenCoef[0] = Complex{2.5, 0};
  f.state.GainLimit = 123.456L;
  ASSERT_TRUE(f.Write(Keys().Line("rt")));
  TransferFunction written = f.state.Tf;
  if (!NeedsExtendedFloat) {
    // A three-digit exponent widens the field by one character, and the text after it moves along
    // instead of being cut into.
    EXPECT_NE(f.dir.Get("rt.XFR").find(" 1.0000000000E+150     : Coeff of power 0\r\n"),
              std::string::npos);
  }
  // Wiping the function first makes sure that the values compared below come from the file.
  f.state.Tf = TransferFunction{};
  // The name prompt takes a pattern as well; the last Enter picks the one match from the list.
  ASSERT_TRUE(f.Read(Keys().Text("y").Text("rt.*").Enter().Enter()));
  EXPECT_EQ(f.state.Tf.NumOrder, 2);
  for (int i = 0; i <= 2; ++i) EXPECT_EQ(f.state.Tf.NumCoef[i], written.NumCoef[i]) << i;
  EXPECT_EQ(f.state.Tf.DenCoef[0], written.DenCoef[0]);
  EXPECT_EQ(f.state.GainLimit, Float(123.456L));
}

TEST(TfFile, ReadQuestionWhenAFunctionIsLoaded) {
  TfFile f;
  f.dir.Put("a.XFR", OtherBuildFile);
  ASSERT_FALSE(f.Read(Keys()));
  EXPECT_EQ(f.Line(10), "              This will overwrite current transfer function.");
  EXPECT_EQ(f.Line(12), "                         OK to continue ? (y/n)");
  // Answering no is a normal end: Read returns true, with the function and the remembered name
  // untouched.
  ASSERT_TRUE(f.Read(Keys().Text("n")));
  EXPECT_EQ(f.state.Tf.NumOrder, 0);
  EXPECT_EQ(f.state.TfFileName, "");
  // Enter means yes at this question, unlike the overwrite question of a write. The other two
  // accept the offered pattern and the listed file.
  ASSERT_TRUE(f.Read(Keys().Enter().Enter().Enter()));
  EXPECT_EQ(f.state.Tf.NumOrder, 1);
  EXPECT_EQ(f.state.GainLimit, 25);
}

TEST(TfFile, ReadRefusalsChangeNothingButTheRememberedName) {
  struct Case {
    std::string setup;  // what "x.XFR" is
    std::string message;
  };
  // 21 is the first degree above the range. The -1 comes after a valid numerator, so it also shows
  // that nothing is stored before the whole file is accepted. A plain open of a FIFO would wait
  // for a writer, and the link points to a file that does not exist; both are still listed and can
  // be chosen.
  const Case cases[] = {
      {"order 21", "x.XFR: degree of numerator outside 0..20; nothing read."},
      {"order -1", "x.XFR: degree of denominator outside 0..20; nothing read."},
      {"fifo", "x.XFR is not a regular file; nothing read."},
      {"dangling", "x.XFR is not a regular file; nothing read."},
  };
  for (const Case& c : cases) {
    TfFile f;
    f.state.LociValid = true;
    if (c.setup == "order 21") f.dir.Put("x.XFR", "21\r\n");
    if (c.setup == "order -1") f.dir.Put("x.XFR", "0\r\n1\r\n-1\r\n1\r\n");
    if (c.setup == "fifo") {
      ASSERT_EQ(mkfifo((f.dir / "x.XFR").c_str(), 0644), 0);
    }
    if (c.setup == "dangling") {
      ASSERT_EQ(symlink("gone", (f.dir / "x.XFR").c_str()), 0);
    }
    ProgramState before = f.state;
    ASSERT_FALSE(f.Read(Keys().Text("y").Enter().Enter())) << c.setup;
    // The message follows the cursor, which the restored list leaves on
    // its last cell (row 3 for a list of one).
    EXPECT_EQ(f.Line(4), "                  " + c.message) << c.setup;
    EXPECT_EQ(f.state.Tf.NumOrder, before.Tf.NumOrder);
    EXPECT_EQ(f.state.Tf.DenOrder, before.Tf.DenOrder);
    EXPECT_EQ(f.state.Tf.NumCoef, before.Tf.NumCoef);
    EXPECT_EQ(f.state.Tf.DenCoef, before.Tf.DenCoef);
    EXPECT_EQ(f.state.GainLimit, before.GainLimit);
    EXPECT_TRUE(f.state.LociValid);
    // The chosen name is remembered although its file was refused.
    EXPECT_EQ(f.state.TfFileName, "x");
  }
}

TEST(TfFile, NamesWithControlCodesNeverReachTheScreenRaw) {
  TfFile f;
  // Bell, backspace, carriage return and escape each show as one "?", four in all, while the
  // printable "[2J" stays.
  const std::string odd = "x\a\b\r\x1b[2J.XFR";
  ASSERT_EQ(mkfifo((f.dir / odd).c_str(), 0644), 0);
  ASSERT_FALSE(f.Read(Keys().Text("y").Enter().Enter()));
  EXPECT_EQ(f.Line(4), "                  x????[2J.XFR is not a regular file; nothing read.");
  // The refused name is now the remembered one, so the write prompt has to mask it too.
  ASSERT_FALSE(f.Write(Keys()));
  EXPECT_EQ(f.Line(11), "                Enter the file/path name (x????[2J.XFR) :");
  EXPECT_EQ(f.console.BellCount(), 0);
}

TEST(TfFile, NoMatchEmptiesTheRememberedName) {
  TfFile f;
  f.state.TfFileName = "old";
  // The directory is empty, so the pattern finds nothing. Read still returns true, but forgets
  // "old" and sets the extension to a blank.
  ASSERT_TRUE(f.Read(Keys().Text("y").Enter().Enter()));
  EXPECT_EQ(f.state.TfFileName, "");
  EXPECT_EQ(f.state.TfFileExt, " ");
  EXPECT_EQ(f.keysLeft, 0u);
}

TEST(TfFile, SplitAndFirstWord) {
  struct Split {
    const char *full, *name, *ext;
  };
  // The split is at the first dot, and a path before it stays in the name. No dot gives a blank
  // extension, while a dot at the end gives an empty one.
  for (const Split& c : {Split{"PLANT.XFR", "PLANT", "XFR"}, Split{"PLANT", "PLANT", " "},
                         Split{"..\\PLANT", "", ".\\P"}, Split{"a.", "a", ""},
                         Split{"D:\\W\\P.TXT", "D:\\W\\P", "TXT"}}) {
    std::string name, ext;
    SplitFileName(c.full, name, ext);
    EXPECT_EQ(name, c.name) << c.full;
    EXPECT_EQ(ext, c.ext) << c.full;
  }
  struct Word {
    const char *line, *word;
  };
  // Leading blanks are skipped and the word ends at the next blank. A tab does not end it, so
  // "2\t: tab" yields "2\t:".
  for (const Word& c : {Word{"  1.5  : note", "1.5"}, Word{"7", "7"}, Word{"   ", ""},
                        Word{"2\t: tab", "2\t:"}, Word{"", ""}}) {
    std::string s = c.line;
    FirstWord(s);
    EXPECT_EQ(s, c.word) << c.line;
  }
}

}  // namespace
}  // namespace tarq::test
