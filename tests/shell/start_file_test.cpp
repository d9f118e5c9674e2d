// "tarq FILE": the file read before the main menu, as the File menu reads
// the file it picked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "shell/command_line.h"
#include "shell/main_menu.h"
#include "support/harness.h"

namespace tarq::test {
namespace {

int MainHighlighted(const Console& c) {
  for (int i = 1; i <= 9; ++i)
    if (c.At(17, 10 + i).Attr & 0x08) return i;
  return 0;
}

std::string Example(const std::string& name) {
  std::ifstream in(std::string(TARQ_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the program with a start file until it waits at the main menu.
struct StartRun {
  ProgramRun run;
  explicit StartRun(const Keys& keys) : run(keys, StopAtKeyWait()) {}
  template <class What>
  void Start(const What& start) {
    try {
      RunTarqOn(run.platform, run.state, start);
      ADD_FAILURE() << "the program ended";
    } catch (const ScriptExhausted&) {
    }
  }
};

TEST(StartFile, IsReadAndCalcAndPlotHighlighted) {
  StartRun s{Keys{}};
  ASSERT_EQ(mkdir((s.run.dir / "plants").c_str(), 0755), 0);
  s.run.dir.Put("plants/LEAD.XFR", Example("LEAD.XFR"));
  s.Start(std::string("plants/LEAD.XFR"));
  const ProgramState& st = s.run.state;
  EXPECT_TRUE(st.TfDefined);
  EXPECT_FALSE(st.LociValid);
  EXPECT_EQ(st.Tf.NumOrder, 1);
  EXPECT_EQ(st.Tf.DenOrder, 4);
  EXPECT_EQ(st.Tf.DenCoef[3].Re, 12);
  EXPECT_EQ(st.GainLimit, 200);
  EXPECT_EQ(st.TfFileDir, "plants/");
  EXPECT_EQ(st.TfFileName, "plants/LEAD");
  EXPECT_EQ(st.TfFileExt, "XFR");
  EXPECT_EQ(Row(s.run.console, 5), "                           M A I N    M E N U");
  EXPECT_EQ(MainHighlighted(s.run.console), 3);
}

TEST(StartFile, UnreadableFileShowsTheReadersMessageThenStartsAsUsual) {
  // The key after the message, then the main menu waits.
  StartRun s{Keys().Key(' ')};
  s.Start(std::string("NONE.XFR"));
  EXPECT_FALSE(s.run.state.TfDefined);
  EXPECT_EQ(MainHighlighted(s.run.console), 2);
  EXPECT_EQ(s.run.keyboard.Remaining(), 0u);

  StartRun shown{Keys{}};
  shown.Start(std::string("NONE.XFR"));
  EXPECT_EQ(Row(shown.run.console, 11), "                  NONE.XFR not found")
      << ScreenDump(shown.run.console);
}

// "tarq --num 1 --den '1 3 2' --gain 7": the system as if read from a
// file, Calc & Plot highlighted; a bad system is a usage error before
// any screen.
TEST(StartSystem, IsTakenAndCalcAndPlotHighlighted) {
  std::string error;
  const std::optional<TfFileContents> system =
      StartSystem({"--num", "2", "--den=1 3 2", "--gain", "7"}, error);
  ASSERT_TRUE(system) << error;
  StartRun s{Keys{}};
  s.Start(*system);
  const ProgramState& st = s.run.state;
  EXPECT_TRUE(st.TfDefined);
  EXPECT_FALSE(st.LociValid);
  EXPECT_EQ(st.Tf.NumOrder, 0);
  EXPECT_EQ(st.Tf.NumCoef[0].Re, 2);
  EXPECT_EQ(st.Tf.DenOrder, 2);
  EXPECT_EQ(st.Tf.DenCoef[1].Re, 3);
  EXPECT_EQ(st.GainLimit, 7);
  EXPECT_EQ(MainHighlighted(s.run.console), 3);

  ASSERT_TRUE(StartSystem({"--poles", "-1 -2"}, error)) << error;
  EXPECT_EQ(StartSystem({"--poles", "-1 -2"}, error)->GainLimit, 1) << "the start-up gain limit";
  EXPECT_TRUE(WantsStartSystem({"--zeros=-1"}));
  EXPECT_FALSE(WantsStartSystem({"--gain", "3"}));
  EXPECT_FALSE(WantsStartSystem({"PLANT.XFR"}));
}

TEST(StartSystem, UsageErrors) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"PLANT.XFR", "--num", "1", "--den", "1 1"}, "unexpected argument 'PLANT.XFR'"},
      {{"--num", "1", "--den", "1 1", "--csv", "x"}, "unexpected argument '--csv'"},
      {{"--num", "1", "--den"}, "--den needs a value"},
      {{"--num", "1", "--den", "1 1", "--gain", "many"}, "--gain: 'many' is not a number"},
      {{"--num", "1"}, "--num needs --den"},
      {{"--poles", "-1+j"}, "--poles: '-1+j' has no conjugate in '-1+j'"},
  };
  for (const auto& [args, expected] : cases) {
    std::string error;
    EXPECT_FALSE(StartSystem(args, error)) << expected;
    EXPECT_EQ(error, expected);
  }
}

}  // namespace
}  // namespace tarq::test
