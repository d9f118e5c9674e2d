#include "shell/calculate_screen.h"

#include <gtest/gtest.h>

#include "numeric/complex.h"
#include "support/harness.h"

namespace tarq::test {
namespace {

// The calculation screen on doubles, the cursor where the main loop puts it.
struct CalcScreen {
  Console console;
  RecordingClock clock;
  MapEnvironment env;
  ScriptedKeyboard keyboard;
  RecordingDisplay display;
  MemoryPrinter printer;
  NoFileSystem files;
  // Built from the devices above, so it must stay declared after them.
  Platform platform{console, keyboard, clock, env, display, printer, files};
  explicit CalcScreen(const Keys& keys) : keyboard(console, keys.Codes) {
    console.ClrScr();
    // Column 10 accounts for the nine leading blanks in the expected rows.
    console.GotoXY(10, 10);
  }
};

TEST(CalculateScreen, HeaderAndFinalProgressLine) {
  struct Case {
    Float k;
    const char* header;
    const char* progress;
  };
  // Gains are shown with one decimal in at least four places: 1.0 gets an extra blank in front,
  // and 1234.5 simply takes more room.
  const Case cases[] = {
      {1, "         Calculations can take some time. Gain will go to  1.0",
       "         At current calculation gain =  1.0 which is 100.0% of completion"},
      {1234.5, "         Calculations can take some time. Gain will go to 1234.5",
       "         At current calculation gain = 1234.5 which is 100.0% of completion"},
  };
  for (const Case& c : cases) {
    // An empty script makes a key wait throw, so a normal return also shows that success asks for
    // no key.
    CalcScreen screen(Keys{});
    ProgramState s = Defined({1}, {1, 1}, c.k);
    EXPECT_TRUE(CalculateLoci(screen.platform, s));
    EXPECT_EQ(Row(screen.console, 10), c.header);
    EXPECT_EQ(Row(screen.console, 12), c.progress) << ScreenDump(screen.console);
    EXPECT_EQ(Row(screen.console, 13), "");
    EXPECT_TRUE(s.LociValid);
  }
}

TEST(CalculateScreen, ProgressLineIsRewrittenInPlace) {
  // With four steps the longer texts of later steps overwrite the first.
  CalcScreen screen(Keys{});
  ProgramState s = Defined({1}, {1, 1}, 100);
  s.Set.NumberOfLoci = 4;
  s.Set.GainExponent = 1;
  EXPECT_TRUE(CalculateLoci(screen.platform, s));
  EXPECT_EQ(Row(screen.console, 12),
            "         At current calculation gain = 100.0 which is 100.0% of completion");
  // The final text is 65 characters long and the cursor stays right behind it, with no line feed.
  // A line feed for each step would move the progress down the screen.
  EXPECT_EQ(screen.console.WhereX(), 10 + 65);
}

TEST(CalculateScreen, RefusalsWaitForAKeyAndChangeNothing) {
  struct Case {
    const char* text;
    void (*setup)(ProgramState&);
  };
  const Case cases[] = {
      {"No transfer function available, use ENTER first",
       [](ProgramState& s) { s.TfDefined = false; }},
      {"Denominator order must be at least 1 for a root locus.",
       [](ProgramState& s) { s.Tf.DenOrder = 0; }},
      {"Numerator order must not exceed denominator.", [](ProgramState& s) { s.Tf.NumOrder = 2; }},
  };
  // The base function has denominator order 1, so each setup breaks just one condition: an
  // undefined function, order 0 below, or order 2 above it.
  for (const Case& c : cases) {
    CalcScreen screen(Keys{'x'});
    ProgramState s = Defined({1}, {1, 1}, 1);
    c.setup(s);
    // A marker value: it must survive, which shows that the refusal comes before the calculation
    // touches the seed.
    s.RootSeed = {5, 5};
    EXPECT_FALSE(CalculateLoci(screen.platform, s));
    EXPECT_EQ(Row(screen.console, 10), std::string(9, ' ') + c.text);
    EXPECT_EQ(screen.keyboard.Remaining(), 0u);
    EXPECT_FALSE(s.LociValid);
    EXPECT_EQ(s.RootSeed, (Complex{5, 5}));
  }
}

TEST(CalculateScreen, CalcAndPlotAtStartUpRefusesThroughTheMenu) {
  ProgramRun run(Keys().Down().Enter(), StopAtKeyWait());
  run.Run();
  EXPECT_EQ(Row(run.console, 10), "         No transfer function available, use ENTER first")
      << ScreenDump(run.console);
}

TEST(CalculateScreen, ZeroSearchRetryMessages) {
  // A numerator whose leading coefficient is exactly 0 can never give all
  // its zeros: every try fails, the fallback cannot help either, and after
  // the bound the screen says so and waits for a key.
  CalcScreen screen(Keys{' '});
  ProgramState s = Defined({1}, {1, 1}, 1);
  s.Tf.DenOrder = 2;  // (s^2 + s + 1)
  s.Tf.NumOrder = 2;
  s.Tf.NumCoef[2] = {0, 0};
  EXPECT_TRUE(CalculateLoci(screen.platform, s));
  EXPECT_EQ(screen.keyboard.Remaining(), 0u);
  const std::vector<std::string> lines = ScreenLines(screen.console);
  // The screen scrolled while the dots filled it; find the messages.
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  EXPECT_NE(all.find("Failed to find all roots.  Repeating with a new\ninital guess.....\n"
                     "Introducing asymmetry\n......"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("\nNot all zeros could be found; the plot shows the ones found.\n"),
            std::string::npos)
      << all;
  EXPECT_TRUE(s.LociValid);
  EXPECT_EQ(s.Result.ZeroCount, 1);
}

}  // namespace
}  // namespace tarq::test
