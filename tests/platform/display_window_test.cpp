// The desktop window on a virtual X display: its picture, its keys, its
// close button.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/picture_scale.h"
#include "platform/window/window_display.h"
#include "support/virtual_x.h"

namespace tarq {
namespace {

using test::Screenshot;
using test::VirtualX;

// Runs a real desktop window on a virtual X server and checks it from outside, by screenshots and
// xdotool. The fixture gives each test a new server and a new window object; the tests open a
// known picture and compare pixels, title or key codes with what they expect. They call PollKey
// while they wait for a resize or a new title to take effect. Where the build has no window or
// Xvfb cannot start, the fixture's tests are skipped.
class WindowOnX : public testing::Test {
 protected:
  void SetUp() override {
    if (!WindowDisplay::BuiltIn()) GTEST_SKIP() << "this build has no desktop window";
    x_ = std::make_unique<VirtualX>(1280, 1024);
    if (!x_->Started()) GTEST_SKIP() << "Xvfb cannot start here";
    // DISPLAY has to name the virtual server before the window is created, and WAYLAND_DISPLAY
    // goes so that a Wayland session cannot draw the window elsewhere.
    setenv("DISPLAY", x_->Name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    window_ = WindowDisplay::Create();
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // This runs after a skipped SetUp too, when the window may still be null, and it closes once
    // more after tests that closed the window themselves.
    if (window_) window_->Close();
    unsetenv("DISPLAY");
  }

  // Polls the window's keys for up to two seconds until `count` arrive.
  std::vector<int> Keys(std::size_t count) {
    std::vector<int> keys;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // When time runs out the short list is returned, so a missing key fails the caller's
    // comparison instead of hanging the test.
    while (keys.size() < count && std::chrono::steady_clock::now() < until) {
      if (std::optional<int> code = window_->PollKey()) {
        keys.push_back(*code);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    return keys;
  }

  // Declared before the window so that it is destroyed after it: the server outlives its client.
  std::unique_ptr<VirtualX> x_;
  std::unique_ptr<WindowDisplay> window_;
};

// A picture that shows a swapped or shifted pixel: a frame, a diagonal and
// a small block off the centre.
Framebuffer KnownPicture() {
  Framebuffer screen;
  screen.Resize(200, 150);
  for (int x = 0; x < 200; ++x) {
    screen.Set(x, 0, 15);
    screen.Set(x, 149, 15);
  }
  for (int y = 0; y < 150; ++y) {
    screen.Set(0, y, 15);
    screen.Set(199, y, 15);
    screen.Set(y * 4 / 3, y, 15);
  }
  for (int y = 30; y < 36; ++y)
    for (int x = 150; x < 160; ++x) screen.Set(x, y, 15);
  return screen;
}

TEST_F(WindowOnX, ShowsTheFramebufferByAWholeFactor) {
  Framebuffer screen = KnownPicture();
  ASSERT_TRUE(window_->Open(screen));
  EXPECT_TRUE(window_->Active());
  Keys(0);  // lets the window map and draw
  std::optional<std::string> id;
  for (int i = 0; i < 100 && !id; ++i) {
    id = x_->FindWindow(WindowDisplay::Title);
    if (!id) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(id) << "no window titled " << WindowDisplay::Title;
  window_->PollKey();
  std::optional<Screenshot> shot = x_->Capture(*id);
  ASSERT_TRUE(shot);
  // 90% of 1280x1024 leaves room for five times 200x150.
  ASSERT_EQ(shot->Width, 1000);
  // The width decides the factor: 90% of 1280 is 1152, which holds five times 200 but not six,
  // while the height of 921 would hold 6 * 150.
  ASSERT_EQ(shot->Height, 750);
  int wrong = 0;
  for (int y = 0; y < shot->Height; ++y)
    for (int x = 0; x < shot->Width; ++x) {
      std::uint32_t expected = screen.At(x / 5, y / 5) != 0 ? 0xFFFFFF : 0x000000;
      if (shot->At(x, y) != expected && wrong++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << shot->At(x, y);
    }
  EXPECT_EQ(wrong, 0);

  window_->Close();
  EXPECT_FALSE(window_->Active());
  EXPECT_FALSE(x_->FindWindow(WindowDisplay::Title))
      << "the window goes when the graphics screen closes";
}

TEST_F(WindowOnX, AResizedWindowShowsThePictureScaledAndCentred) {
  Framebuffer screen = KnownPicture();
  ASSERT_TRUE(window_->Open(screen));
  Keys(0);
  std::optional<std::string> id;
  for (int i = 0; i < 100 && !id; ++i) {
    id = x_->FindWindow(WindowDisplay::Title);
    if (!id) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(id);
  // 600x600 holds the 4:3 picture at 600x450, 75 rows from the top.
  ASSERT_TRUE(x_->Run("xdotool windowsize " + *id + " 600 600"));
  const PictureSize size{600, 450};
  const Framebuffer expected = ResamplePicture(screen, size);
  // -1 stands for no screenshot of the new size yet, so a window that never resizes fails the last
  // check too.
  int wrong = -1;
  for (int attempt = 0; attempt < 100 && wrong != 0; ++attempt) {
    window_->PollKey();  // the window sees its new size
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::optional<Screenshot> shot = x_->Capture(*id);
    if (!shot || shot->Width != 600 || shot->Height != 600) continue;
    wrong = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 600; ++x) {
        // The rows left over are split evenly, (600 - 450) / 2 = 75, so the picture takes rows 75
        // to 524 and the rest must be black.
        const bool inside = y >= 75 && y < 75 + size.Height;
        const std::uint32_t want = inside && expected.At(x, y - 75) != 0 ? 0xFFFFFF : 0x000000;
        // The attempt is tested last so that mismatches are counted in every round; otherwise the
        // loop would take a half-drawn window for a match.
        if (shot->At(x, y) != want && wrong++ < 3 && attempt == 99)
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << shot->At(x, y);
      }
  }
  EXPECT_EQ(wrong, 0) << "pixels off the scaled, centred picture";
}

// A readout that names the screen point it is asked about.
class EchoReadout : public PointerReadout {
 public:
  std::string Describe(double x, double y, double) const override {
    return std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
  }
};

TEST_F(WindowOnX, TheMouseOverThePictureSetsTheReadingInTheTitle) {
  EchoReadout readout;
  ASSERT_TRUE(window_->Open(KnownPicture()));
  window_->SetPointerReadout(&readout);
  Keys(0);
  std::optional<std::string> id;
  for (int i = 0; i < 100 && !id; ++i) {
    id = x_->FindWindow(WindowDisplay::Title);
    if (!id) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(id);
  // The window shows the 200x150 screen five times enlarged.
  ASSERT_TRUE(x_->Run("xdotool mousemove --window " + *id + " 100 60"));
  std::string title;
  // The pointer at 100,60 in the window lies over screen point 100 / 5, 60 / 5, which the readout
  // writes as 20,12.
  for (int i = 0; i < 100 && title != "TARQ plot: 20,12"; ++i) {
    window_->PollKey();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    title = x_->Run("xdotool getwindowname " + *id).value_or("");
    while (!title.empty() && title.back() == '\n') title.pop_back();
  }
  EXPECT_EQ(title, "TARQ plot: 20,12");
  EXPECT_EQ(window_->PollKey(), std::nullopt) << "the mouse is no key";
  // The readout is a local that dies with this test body, before TearDown closes the window, so
  // the window must let go of it here.
  window_->SetPointerReadout(nullptr);
}

TEST_F(WindowOnX, KeysArriveAsPcKeyCodesAndClosingCountsAsEsc) {
  ASSERT_TRUE(window_->Open(KnownPicture()));
  Keys(0);
  std::optional<std::string> id = x_->FindWindow(WindowDisplay::Title);
  ASSERT_TRUE(id);
  ASSERT_TRUE(x_->Run("xdotool windowfocus " + *id + " key p Up Return"));
  // Three keys give four codes, since Up arrives as the pair 0, 72.
  EXPECT_EQ(Keys(4), (std::vector<int>{'p', 0, 72, 13}));
  ASSERT_TRUE(x_->RequestClose(*id));
  EXPECT_EQ(Keys(1), std::vector<int>{27});
}

TEST_F(WindowOnX, OpensAgainAfterClosing) {
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(window_->Open(KnownPicture())) << "round " << i;
    window_->Close();
  }
}

// Needs no virtual server, so it stands outside the fixture and runs even where Xvfb is missing.
TEST(WindowDisplay, CannotOpenWithoutADesktop) {
  std::unique_ptr<WindowDisplay> window = WindowDisplay::Create();
  if (!window) GTEST_SKIP() << "this build has no desktop window";
  setenv("DISPLAY", ":9999", 1);
  EXPECT_FALSE(window->Open(KnownPicture()));
  EXPECT_FALSE(window->Active());
  unsetenv("DISPLAY");
}

}  // namespace
}  // namespace tarq
