// "tarq FILE": the file read before the main menu, as the File menu reads
// the file it picked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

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
  void Start(const std::string& file) {
    try {
      RunTarqOn(run.platform, run.state, file);
      ADD_FAILURE() << "the program ended";
    } catch (const ScriptExhausted&) {
    }
  }
};

TEST(StartFile, IsReadAndCalcAndPlotHighlighted) {
  StartRun s{Keys{}};
  ASSERT_EQ(mkdir((s.run.dir / "plants").c_str(), 0755), 0);
  s.run.dir.Put("plants/LEAD.XFR", Example("LEAD.XFR"));
  s.Start("plants/LEAD.XFR");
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
  s.Start("NONE.XFR");
  EXPECT_FALSE(s.run.state.TfDefined);
  EXPECT_EQ(MainHighlighted(s.run.console), 2);
  EXPECT_EQ(s.run.keyboard.Remaining(), 0u);

  StartRun shown{Keys{}};
  shown.Start("NONE.XFR");
  EXPECT_EQ(Row(shown.run.console, 11), "                  NONE.XFR not found")
      << ScreenDump(shown.run.console);
}

}  // namespace
}  // namespace tarq::test
