// The real program's plot on a virtual X display: a sixel image in a real
// xterm, and the desktop window, each compared pixel for pixel with the
// framebuffer that the same keys draw on the doubles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/picture_scale.h"
#include "platform/window/window_display.h"
#include "support/harness.h"
#include "support/tmux.h"
#include "support/virtual_x.h"

namespace tarq::test {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t White = 0xFFFFFF, Black = 0x000000;
// The terminal's own colours, told apart from the picture's black and white.
constexpr std::uint32_t Red = 0xFF0000;

// 1/(s + 1) typed in through the polynomial entry, K = 5, then Calc & Plot.
Keys FirstOrderThenPlot() { return Keys().Enter(6).Key('y').Line("5").Enter(); }

// The framebuffer the program draws for those keys, from a run on the doubles.
Framebuffer ExpectedPlot() {
  ProgramRun run(FirstOrderThenPlot().Key('x'), StopAtKeyWait());
  run.Run();
  EXPECT_EQ(run.display.shown.size(), 1u);
  if (run.display.shown.empty()) return {};
  return run.display.Last();
}

int Ink(const Framebuffer& fb) {
  int n = 0;
  for (auto p : fb.Pixels) n += p != 0;
  return n;
}

struct Box {
  int Left = -1, Top = -1, Right = -1, Bottom = -1;  // inclusive
  bool Empty() const { return Left < 0; }
  int Width() const { return Right - Left + 1; }
  int Height() const { return Bottom - Top + 1; }
};

// The smallest rectangle holding every pixel of colour `a` or `b`.
// `inset` pixels at the edges are left out.
Box BoundsOf(const Screenshot& shot, std::uint32_t a, std::uint32_t b, int inset = 0) {
  Box box;
  for (int y = inset; y < shot.Height - inset; ++y)
    for (int x = inset; x < shot.Width - inset; ++x) {
      std::uint32_t c = shot.At(x, y);
      if (c != a && c != b) continue;
      if (box.Empty()) {
        box = {x, y, x, y};
      } else {
        box.Left = std::min(box.Left, x);
        box.Right = std::max(box.Right, x);
        box.Top = std::min(box.Top, y);
        box.Bottom = std::max(box.Bottom, y);
      }
    }
  return box;
}

// The pixels of `shot` from (left, top) that differ from `screen` shown at
// `size` (white where the framebuffer is set, else black), with the first
// few described in `where`.
int Mismatches(const Screenshot& shot, int left, int top, const Framebuffer& screen,
               PictureSize size, std::string& where) {
  if (left + size.Width > shot.Width || top + size.Height > shot.Height)
    return size.Width * size.Height;
  Framebuffer picture = ResamplePicture(screen, size);
  int wrong = 0;
  for (int y = 0; y < size.Height; ++y)
    for (int x = 0; x < size.Width; ++x) {
      std::uint32_t expected = picture.At(x, y) != 0 ? White : Black;
      std::uint32_t seen = shot.At(left + x, top + y);
      if (seen != expected && wrong++ < 5) {
        char buf[80];
        std::snprintf(buf, sizeof buf, " (%d,%d) is %06X;", x, y, seen);
        where += buf;
      }
    }
  return wrong;
}

// A whole factor up or down from the framebuffer's size, as the displays
// scale it (the VGA's pixels are square, so both directions alike).
bool WholeFactorOf(const Framebuffer& screen, int width, int height) {
  auto whole = [](int a, int b) { return a > 0 && b > 0 && (a % b == 0 || b % a == 0); };
  return whole(width, screen.Width) && whole(height, screen.Height) &&
         static_cast<long>(width) * screen.Height == static_cast<long>(height) * screen.Width;
}

// The framebuffer's shape at any size, to the pixel (the VGA's pixels are
// square): the terminal images fill the room by any factor.
bool SameShape(const Framebuffer& screen, int width, int height) {
  return width > 0 && height > 0 &&
         std::abs(static_cast<long>(width) * screen.Height -
                  static_cast<long>(height) * screen.Width) <=
             std::max(screen.Width, screen.Height);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The real program in an xterm acting as a VT340, on a virtual display.
// The xterm logs what the program writes, which tells when each screen is
// up; keys go to the xterm through the X server's test extension.
class ProgramInXterm : public testing::Test {
 protected:
  void Start(const std::string& environment, int rows = 25) {
    if (system("command -v xterm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xterm";
    x_ = std::make_unique<VirtualX>(1600, 1200);
    if (!x_->Started()) GTEST_SKIP() << "Xvfb cannot start here";
    log_ = "/tmp/tarq-xterm-log-" + std::to_string(getpid());
    std::remove(log_.c_str());
    // A 10x20 cell: 80x24 cells hold the VGA's 640x480 at its own size.
    if (!x_->Start(
            {"xterm",
             "-ti",
             "vt340",
             "-fa",
             "DejaVu Sans Mono",
             "-fs",
             "12",
             "-bg",
             "red",
             "-fg",
             "yellow",
             "-geometry",
             "80x" + std::to_string(rows) + "+0+0",
             "-T",
             Title,
             "-l",
             "-lf",
             log_,
             "-e",
             "sh",
             "-c",
             "env -u TARQ_DISPLAY -u TARQ_ADAPTER " + environment + " " + ShellQuote(TARQ_BINARY)}))
      GTEST_SKIP() << "xterm cannot start";
    for (int i = 0; i < 200 && !window_; ++i) {
      window_ = x_->FindWindow(Title);
      if (!window_) std::this_thread::sleep_for(50ms);
    }
    if (!window_) GTEST_SKIP() << "xterm does not come up on the virtual display";
    ASSERT_TRUE(WaitForOutput("M A I N")) << Output();
    std::optional<Screenshot> shot = Shot();
    ASSERT_TRUE(shot);
    cellHeight_ = (shot->Height - 2 * (XtermBorder + 2)) / rows;
  }
  void TearDown() override {
    x_.reset();
    if (!log_.empty()) std::remove(log_.c_str());
  }

  std::string Output() const { return ReadFile(log_); }
  // Waits until the program has written `text` after what it had written
  // when the last keys went out.
  bool WaitForOutput(const std::string& text, int timeoutMs = 10000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
      std::string out = Output();
      if (out.size() > sent_ && out.find(text, sent_) != std::string::npos) return true;
      std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < until);
    return false;
  }
  // Types keys (xdotool's names) into the xterm; xdotool gets 10 seconds.
  void Type(const std::string& keys) {
    sent_ = Output().size();
    ASSERT_TRUE(
        x_->Run("timeout 10 xdotool windowfocus --sync " + *window_ + " key --delay 20 " + keys));
  }
  void EnterFirstOrderAndPlot() {
    Type("Return");
    ASSERT_TRUE(WaitForOutput("degree")) << Output();
    Type("Return Return");
    ASSERT_TRUE(WaitForOutput("denominator")) << Output();
    Type("Return Return Return");
    ASSERT_TRUE(WaitForOutput("ok?")) << Output();
    Type("y");
    ASSERT_TRUE(WaitForOutput("limit")) << Output();
    Type("5 Return");
    ASSERT_TRUE(WaitForOutput("M A I N")) << Output();
    Type("Return");
  }
  std::optional<Screenshot> Shot() const { return x_->Capture(*window_); }
  // Starts the program, enters 1/(s + 1) and plots it; the framebuffer the
  // doubles draw for it in `expected`. The caller stops on a fatal
  // failure or a skip.
  void StartAndPlot(const std::string& environment, int rows, Framebuffer& expected) {
    Start(environment, rows);
    if (HasFatalFailure() || IsSkipped()) return;
    expected = ExpectedPlot();
    ASSERT_GT(Ink(expected), 2000);
    EnterFirstOrderAndPlot();
  }

  // Polls the xterm until it shows `expected` whole, at its shape (the
  // picture is the only place with pure black and white); where it is.
  Box WaitForImage(const Framebuffer& expected, std::optional<Screenshot>& shot) {
    Box image;
    int wrong = -1;
    std::string where;
    for (auto until = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < until;) {
      std::this_thread::sleep_for(50ms);
      shot = Shot();
      if (!shot) continue;
      image = BoundsOf(*shot, White, Black, XtermBorder);
      if (image.Empty() || !SameShape(expected, image.Width(), image.Height())) continue;
      where.clear();
      wrong = Mismatches(*shot, image.Left, image.Top, expected, {image.Width(), image.Height()},
                         where);
      if (wrong == 0) break;
    }
    [&] {
      ASSERT_TRUE(shot);
      ASSERT_FALSE(image.Empty()) << "no image in the xterm";
      ASSERT_TRUE(SameShape(expected, image.Width(), image.Height()))
          << image.Width() << "x" << image.Height();
      ASSERT_EQ(wrong, 0) << where;
    }();
    return image;
  }

  static constexpr const char* Title = "tarq-program-test";
  // The xterm widget's own black border around the terminal's area.
  static constexpr int XtermBorder = 1;
  std::unique_ptr<VirtualX> x_;
  std::optional<std::string> window_;
  std::string log_;
  std::size_t sent_ = 0;
  int cellHeight_ = 0;
};

TEST_F(ProgramInXterm, SixelPlotShowsTheFramebufferThenTheMenuComesBack) {
  // The terminal's own colours, so that its red background tells the menu
  // from what the image leaves.
  Framebuffer expected;
  StartAndPlot("NO_COLOR=1", 25, expected);
  if (HasFatalFailure() || IsSkipped()) return;

  std::optional<Screenshot> shot;
  Box image = WaitForImage(expected, shot);
  if (HasFatalFailure()) return;
  // The 10x20 cells leave room for the VGA picture at its own size, at the
  // top left cell, inside the widget's border and the xterm's own 2-pixel
  // margin.
  EXPECT_EQ(image.Width(), expected.Width);
  EXPECT_EQ(image.Left, XtermBorder + 2);
  EXPECT_EQ(image.Top, XtermBorder + 2);

  // Made large enough for twice the picture (149x54 cells): xterm takes no
  // sixel image wider than 1000 pixels, so it is drawn again 1000 wide,
  // not twice its size, which xterm would not show at all.
  // Noted before the resize: the new picture may be out before xdotool returns.
  sent_ = Output().size();
  ASSERT_TRUE(x_->Run("timeout 10 xdotool windowsize --sync " + *window_ + " 1496 1086"));
  ASSERT_TRUE(WaitForOutput("\x1bP")) << "no picture after the resize";
  image = WaitForImage(expected, shot);
  if (HasFatalFailure()) return;
  EXPECT_EQ(image.Width(), 1000);
  EXPECT_EQ(image.Height(), 750);
  EXPECT_GE(shot->Width, 1400) << "the xterm did not grow";

  Type("x");
  ASSERT_TRUE(WaitForOutput("M A I N")) << Output();
  // The menu's text over the terminal's own background, and nothing left
  // of the image.
  int background = 0, imageLeft = 0, total = 0;
  for (auto until = std::chrono::steady_clock::now() + 5s;
       std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(50ms);
    shot = Shot();
    if (!shot) continue;
    background = imageLeft = total = 0;
    for (int y = image.Top; y <= image.Bottom; ++y)
      for (int x = image.Left; x <= image.Right; ++x) {
        std::uint32_t c = shot->At(x, y);
        ++total;
        background += c == Red;
        imageLeft += c == White || c == Black;
      }
    if (imageLeft == 0) break;
  }
  ASSERT_TRUE(shot);
  EXPECT_EQ(imageLeft, 0) << "pixels of the plot over the menu";
  EXPECT_GT(background, total * 9 / 10);
  // "M A I N   M E N U" on row 5: text pixels (not the background) there.
  const int margin = XtermBorder + 2;
  const int cellHeight = cellHeight_;
  int text = 0;
  for (int y = margin + 4 * cellHeight; y < margin + 5 * cellHeight; ++y)
    for (int x = margin; x < shot->Width - margin; ++x) text += shot->At(x, y) != Red;
  EXPECT_GT(text, 100) << "no menu heading on row 5";

  Type("Escape");
}

// At 80x24, the size terminals open at, the 10x20 cells leave 23 rows
// above the readout's: the picture fills their 800x460 pixels at its shape,
// 613x460, every pixel as the resampled framebuffer has it.
TEST_F(ProgramInXterm, SixelPlotFillsAnEightyByTwentyFourTerminal) {
  Framebuffer expected;
  StartAndPlot("", 24, expected);
  if (HasFatalFailure() || IsSkipped()) return;
  std::optional<Screenshot> shot;
  Box image = WaitForImage(expected, shot);
  if (HasFatalFailure()) return;
  EXPECT_GT(image.Width(), 600);
  EXPECT_EQ(image.Width(), 613);
  EXPECT_EQ(image.Height(), 460);
  EXPECT_EQ(image.Left, XtermBorder + 2);
  EXPECT_EQ(image.Top, XtermBorder + 2);
  Type("x");
  ASSERT_TRUE(WaitForOutput("M A I N")) << Output();
  Type("Escape");
}

TEST_F(ProgramInXterm, WindowShowsTheFramebufferAndAKeyInItReturnsToTheMenu) {
  if (!WindowDisplay::BuiltIn()) GTEST_SKIP() << "this build has no desktop window";
  Framebuffer expected;
  StartAndPlot("TARQ_DISPLAY=window", 25, expected);
  if (HasFatalFailure() || IsSkipped()) return;

  std::optional<std::string> plot;
  std::optional<Screenshot> shot;
  int wrong = -1;
  std::string where;
  // Slow builds (the sanitizers) may take a while to map the window; a
  // window that cannot be captured yet is looked up again.
  for (auto until = std::chrono::steady_clock::now() + 30s;
       std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(50ms);
    if (!plot) plot = x_->FindWindow(WindowDisplay::Title);
    if (!plot) continue;
    shot = x_->Capture(*plot);
    if (!shot) plot.reset();
    if (!shot || !WholeFactorOf(expected, shot->Width, shot->Height)) continue;
    where.clear();
    wrong = Mismatches(*shot, 0, 0, expected, {shot->Width, shot->Height}, where);
    if (wrong == 0) break;
  }
  ASSERT_TRUE(plot) << "no window titled " << WindowDisplay::Title;
  ASSERT_TRUE(shot);
  EXPECT_TRUE(WholeFactorOf(expected, shot->Width, shot->Height))
      << shot->Width << "x" << shot->Height;
  EXPECT_EQ(wrong, 0) << where;

  sent_ = Output().size();
  ASSERT_TRUE(x_->Run("timeout 10 xdotool windowfocus --sync " + *plot + " key x"));
  ASSERT_TRUE(WaitForOutput("M A I N")) << "no menu after a key in the window: " << Output();
  bool gone = false;
  for (auto until = std::chrono::steady_clock::now() + 5s;
       !gone && std::chrono::steady_clock::now() < until;) {
    gone = !x_->FindWindow(WindowDisplay::Title);
    if (!gone) std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(gone) << "the window stays after the plot";
  Type("Escape");
}

}  // namespace
}  // namespace tarq::test
