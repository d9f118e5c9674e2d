// The plot in a real terminal: braille cells over the whole pane, then the
// menu back after a key.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/files_double.h"
#include "support/tmux.h"

namespace tarq::test {
namespace {

// How far the braille reaches: the rows holding any, and the last column
// (from 1) of one.
struct BrailleReach {
  int Rows = 0, LastCol = 0;
  // The first braille character of the first and of the last row holding
  // any, and their columns: a whole framed picture has its top-left
  // corner (U+284F) above its bottom-left one.
  std::string TopLeft, BottomLeft;
  int TopCol = 0, BottomCol = 0;
  bool Framed() const { return TopLeft == "\u284F" && TopCol == BottomCol; }
};

BrailleReach Reach(const std::string& pane) {
  BrailleReach reach;
  std::size_t start = 0;
  while (start < pane.size()) {
    std::size_t end = pane.find('\n', start);
    if (end == std::string::npos) end = pane.size();
    int col = 0, firstCol = 0;
    std::string first;
    for (std::size_t i = start; i < end; ++i) {
      auto c = static_cast<unsigned char>(pane[i]);
      if ((c & 0xC0) == 0x80) continue;  // a continuation byte: same column
      ++col;
      if (c == 0xE2 && i + 2 < end && (static_cast<unsigned char>(pane[i + 1]) & 0xFC) == 0xA0) {
        if (first.empty()) {
          first = pane.substr(i, 3);
          firstCol = col;
        }
        reach.LastCol = std::max(reach.LastCol, col);
      }
    }
    if (!first.empty()) {
      if (reach.Rows++ == 0) {
        reach.TopLeft = first;
        reach.TopCol = firstCol;
      }
      reach.BottomLeft = first;
      reach.BottomCol = firstCol;
    }
    start = end + 1;
  }
  return reach;
}

TEST(PlotInResizedTerminal, DrawsThePlotAgainAtTheNewSize) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane("env -u TARQ_DISPLAY -u TARQ_ADAPTER LC_ALL=C.UTF-8 " + ShellQuote(TARQ_BINARY));
  EnterFirstOrderAndPlot(pane);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(pane.WaitFor([](const std::string& s) {
    return Reach(s).Rows == 25 && Reach(s).Framed();
  })) << pane.Last();
  EXPECT_LE(Reach(pane.Last()).LastCol, 80);

  // 120x40 holds a 4:3 picture 40 rows high: braille below row 25 and
  // right of column 80, and still no text screen.
  pane.Resize(120, 40);
  ASSERT_TRUE(pane.WaitFor([](const std::string& s) {
    BrailleReach r = Reach(s);
    return r.Rows > 30 && r.LastCol > 90 && r.Framed();
  })) << pane.Last();
  std::string plot = pane.Capture();
  BrailleReach grown = Reach(plot);
  EXPECT_LE(grown.Rows, 40);
  EXPECT_LE(grown.LastCol, 120);
  for (const char* text : {"M A I N", "Calc & Plot", "Calculations can take", "too small"})
    EXPECT_EQ(plot.find(text), std::string::npos) << text << " over the plot:\n" << plot;

  // Smaller than the text screen needs: the plot still fits itself in,
  // and a key typed at it still counts. (The terminal first rewraps the
  // old picture's lines; the redrawn one is framed again.)
  pane.Resize(60, 20);
  ASSERT_TRUE(pane.WaitFor([](const std::string& s) {
    BrailleReach r = Reach(s);
    return r.Rows == 20 && r.LastCol <= 60 && r.Framed();
  })) << pane.Last();
  EXPECT_EQ(pane.Last().find("TARQ needs a terminal"), std::string::npos) << pane.Last();
  pane.SendKeys("x");
  ASSERT_TRUE(pane.WaitForText("TARQ needs a terminal"))
      << "the menu waits for room: " << pane.Last();
  EXPECT_FALSE(HasBraille(pane.Last())) << pane.Last();

  pane.Resize(80, 25);
  ASSERT_TRUE(pane.WaitFor([](const std::string& s) { return Highlighted(s, "Plot only"); }, true))
      << pane.Last();
  EXPECT_FALSE(HasBraille(pane.Last())) << pane.Last();
  pane.SendKeys("Escape");
  EXPECT_EQ(pane.WaitForExit(), 0) << pane.Capture();
}

// A printer pipe that nobody reads holds the printout, not the program:
// the plot stays up while it waits, and Esc brings the menu back at once,
// with no fault to read.
TEST(PlotPrintingInTerminal, EscCancelsAPrintoutWaitingForAPipeWithNoReader) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  const std::string fifo = dir / "lpt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  TmuxPane pane("env -u TARQ_DISPLAY -u TARQ_ADAPTER LC_ALL=C.UTF-8 TARQ_PRINTER=" +
                ShellQuote(fifo) + " " + ShellQuote(TARQ_BINARY));
  EnterFirstOrderAndPlot(pane);
  if (HasFatalFailure()) return;
  pane.SendKeys("p");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(HasBraille(pane.Capture())) << "waiting with the plot up: " << pane.Last();
  const auto pressed = std::chrono::steady_clock::now();
  pane.SendKeys("Escape");
  ASSERT_TRUE(
      pane.WaitFor([](const std::string& s) { return Highlighted(s, "Plot only"); }, true, 5000))
      << pane.Last();
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(5));
  EXPECT_EQ(pane.Last().find("Printer error"), std::string::npos) << pane.Last();
  pane.SendKeys("Escape");
  EXPECT_EQ(pane.WaitForExit(), 0) << pane.Capture();
}

class PlotInTerminal : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PlotInTerminal, BrailleAppearsAndAKeyBringsTheMenuBack) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  auto [cols, rows] = GetParam();
  TmuxPane pane("env -u TARQ_DISPLAY -u TARQ_ADAPTER LC_ALL=C.UTF-8 " + ShellQuote(TARQ_BINARY),
                cols, rows);
  EnterFirstOrderAndPlot(pane);
  if (HasFatalFailure()) return;
  std::string plot = pane.Capture();
  EXPECT_EQ(plot.find("Calculations can take"), std::string::npos) << plot;
  EXPECT_EQ(plot.find("M A I N"), std::string::npos) << plot;

  pane.SendKeys("x");
  ASSERT_TRUE(pane.WaitFor([](const std::string& s) { return Highlighted(s, "Plot only"); }, true))
      << pane.Last();
  EXPECT_FALSE(HasBraille(pane.Last())) << pane.Last();
  pane.SendKeys("Escape");
  EXPECT_EQ(pane.WaitForExit(), 0) << pane.Capture();
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlotInTerminal,
                         testing::Values(std::make_pair(80, 25), std::make_pair(132, 43)));

// The ASCII runs of a braille pane's rows: the labels and marks written
// as text, each run between braille cells or blanks.
std::vector<std::string> TextRuns(const std::string& pane) {
  std::vector<std::string> runs;
  std::string run;
  for (char ch : pane + "\n") {
    const auto c = static_cast<unsigned char>(ch);
    if (c > ' ' && c < 0x80) {
      run += ch;
      continue;
    }
    if (!run.empty()) runs.push_back(run);
    run.clear();
  }
  return runs;
}

// A run that is one text: a tick label such as "-1", "0.5" or "1.0E-3",
// or marks (which may touch).
bool OneText(const std::string& run) {
  if (run.find_first_not_of("xo") == std::string::npos) return true;
  std::size_t at = run[0] == '-' ? 1 : 0;
  auto digits = [&] {
    const std::size_t from = at;
    while (at < run.size() && std::isdigit(static_cast<unsigned char>(run[at]))) ++at;
    return at > from;
  };
  if (!digits()) return false;
  if (at < run.size() && run[at] == '.' && (++at, !digits())) return false;
  if (at < run.size() && run[at] == 'E') {
    ++at;
    if (at < run.size() && (run[at] == '-' || run[at] == '+')) ++at;
    if (!digits()) return false;
  }
  return at == run.size();
}

// Every example's plot at 80x25: no two labels, and no label and a mark,
// run together ("0-1" was the real axis' 0 against the imaginary axis' -1).
TEST(PlotInTmux, ExamplesLabelsKeepACellBetweenThem) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  for (const char* example : {"TYPE1.XFR", "LEAD.XFR", "ZEROPAIR.XFR", "DISCRETE.XFR"}) {
    SCOPED_TRACE(example);
    TmuxPane pane("env -u TARQ_DISPLAY -u TARQ_ADAPTER -u NO_COLOR LC_ALL=C.UTF-8 " +
                  ShellQuote(TARQ_BINARY) + " " +
                  ShellQuote(std::string(TARQ_SOURCE_DIR) + "/examples/" + example));
    ASSERT_TRUE(pane.WaitForText("M A I N")) << pane.Last();
    pane.SendKeys("Enter");  // Calc & Plot, highlighted after the start file
    ASSERT_TRUE(pane.WaitFor(HasBraille)) << pane.Last();
    // The labels are written with the picture; wait until it is whole.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string screen = pane.Capture();
    const std::vector<std::string> runs = TextRuns(screen);
    EXPECT_GE(runs.size(), 6u) << screen;
    for (const std::string& run : runs)
      EXPECT_TRUE(OneText(run)) << "'" << run << "' in\n" << screen;
    pane.SendKeys("x");
    ASSERT_TRUE(pane.WaitForText("M A I N")) << pane.Last();
    pane.SendKeys("Escape");
    EXPECT_EQ(pane.WaitForExit(), 0);
  }
}

}  // namespace
}  // namespace tarq::test
