// The real program in a terminal of 80x24, the size most terminals open
// at: every screen is usable and shows every line it shows at 80x25, in
// the same order, with one empty row left out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files_double.h"
#include "support/tmux.h"

namespace tarq::test {
namespace {

// A screen in the middle of the program: the keys that lead there, each
// group sent once the text after it is on the screen.
struct Step {
  const char* keys;
  const char* waitFor;
};
struct Place {
  const char* name;
  std::vector<Step> steps;
};

const std::vector<Place>& Places() {
  static const std::vector<Place> places = {
      {"main menu", {}},
      {"help", {{"Down Down Down Down Enter", "Q U I C K    H E L P"}}},
      {"factored entry, scrolled",
       {{"Up Enter", "Enter the open loop gain coefficient"},
        {"2 Enter", "Enter the number of factors"},
        {"1 Enter", "Factor #"},
        {"1 Enter Enter", "Now for the demonminator"},
        {"6 Enter", "(1) : 6"},
        {"Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter", " 6       Real Part"}}},
      {"polynomial entry, scrolled to the last row",
       {{"Enter", "Enter the degree of the polynomial"},
        {"1 Enter", "coefficient of the 1st degree"},
        {"Enter Enter", "Now describe the denominator"},
        {"20 Enter", "coefficient of the 20th degree"},
        {"Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter "
         "Enter Enter Enter Enter Enter",
         "1st degree : (1.000) :"}}},
      {"file picker",
       {{"Down Down Down Down Down Down Enter", "F I L E    M E N U"},
        {"Down Down Enter", "File specs : *.XFR"},
        {"Enter", "LEAD.XFR"}}},
  };
  return places;
}

// The lines of a pane that show something, trailing blanks dropped.
std::vector<std::string> TextLines(const std::string& pane) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < pane.size()) {
    std::size_t end = pane.find('\n', start);
    if (end == std::string::npos) end = pane.size();
    std::string line = pane.substr(start, end - start);
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

class TwentyFourRows : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    namespace fs = std::filesystem;
    for (const auto& e : fs::directory_iterator(fs::path(TARQ_SOURCE_DIR) / "examples"))
      fs::copy_file(e.path(), fs::path(dir_.Path()) / e.path().filename());
  }
  // The program in the folder of the examples, at `rows` rows, led to
  // `place`; the pane's text once there.
  std::string ScreenAt(const Place& place, int rows) {
    TmuxPane pane(
        "cd " + ShellQuote(dir_.Path()) + " && env LC_ALL=C.UTF-8 " + ShellQuote(TARQ_BINARY), 80,
        rows);
    EXPECT_TRUE(pane.WaitForText("Enter/edit Funct as polynomial")) << pane.Last();
    for (const Step& step : place.steps) {
      pane.SendKeys(step.keys);
      EXPECT_TRUE(pane.WaitForText(step.waitFor)) << place.name << "\n" << pane.Last();
    }
    usleep(300000);  // the screen settles
    return pane.Capture();
  }
  TempDir dir_;
};

TEST_F(TwentyFourRows, EveryScreenShowsAllItsTextAsAt25Rows) {
  for (const Place& place : Places()) {
    std::vector<std::string> full = TextLines(ScreenAt(place, 25));
    std::vector<std::string> small = TextLines(ScreenAt(place, 24));
    ASSERT_FALSE(full.empty()) << place.name;
    EXPECT_EQ(small, full) << place.name;
  }
}

// The highlight moves, the picker reads a file and Esc quits at 80x24 as
// at 80x25, and the last screen stays readable.
TEST_F(TwentyFourRows, TheMenusAndThePickerTakeKeys) {
  TmuxPane pane(
      "cd " + ShellQuote(dir_.Path()) + " && env LC_ALL=C.UTF-8 " + ShellQuote(TARQ_BINARY), 80,
      24);
  ASSERT_TRUE(pane.WaitForText("Enter/edit Funct as polynomial")) << pane.Last();
  pane.SendKeys("Down");
  ASSERT_TRUE(
      pane.WaitFor([](const std::string& s) { return Highlighted(s, "Calc & Plot"); }, true))
      << pane.Last();
  pane.SendKeys("Down Down Down Down Down Enter");
  ASSERT_TRUE(pane.WaitForText("F I L E    M E N U")) << pane.Last();
  pane.SendKeys("Down Down Enter");
  ASSERT_TRUE(pane.WaitForText("File specs : *.XFR")) << pane.Last();
  pane.SendKeys("Enter");
  ASSERT_TRUE(pane.WaitForText("LEAD.XFR")) << pane.Last();
  pane.SendKeys("Down Enter");
  ASSERT_TRUE(pane.WaitForText("F I L E    M E N U")) << pane.Last();
  pane.SendKeys("Escape");
  ASSERT_TRUE(pane.WaitForText("M A I N    M E N U")) << pane.Last();
  pane.SendKeys("Escape");
  EXPECT_EQ(pane.WaitForExit(), 0) << pane.Capture();
  EXPECT_NE(pane.Capture().find("Normal termination"), std::string::npos) << pane.Last();
}

}  // namespace
}  // namespace tarq::test
