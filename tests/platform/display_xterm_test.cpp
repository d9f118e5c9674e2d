// The sixel image in a real terminal: xterm as a VT340 on a virtual X
// display shows the framebuffer's pixels exactly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/terminal/sixel.h"
#include "support/virtual_x.h"

namespace tarq {
namespace {

TEST(SixelInXterm, ShowsTheFramebufferDotForDot) {
  if (system("command -v xterm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xterm";
  test::VirtualX x(1024, 768);
  if (!x.Started()) GTEST_SKIP() << "Xvfb cannot start here";

  Framebuffer screen;
  screen.Resize(200, 150);
  auto inked = [](int px, int py) {
    return px == 0 || px == 199 || py == 0 || py == 149 || px == py * 4 / 3 ||
           (py >= 30 && py < 36 && px >= 150 && px < 160);
  };
  for (int py = 0; py < 150; ++py)
    for (int px = 0; px < 200; ++px)
      if (inked(px, py)) screen.Set(px, py, 15);
  std::string path = "/tmp/tarq-xterm-" + std::to_string(getpid()) + ".six";
  {
    std::ofstream out(path, std::ios::binary);
    out << "\x1b[?25l\x1b[H" << EncodeSixel(screen);  // as the display sends it, cursor hidden
  }
  // A red background and yellow text tell the terminal's own pixels from
  // the image's black and white.
  const std::string title = "tarq-sixel-test";
  ASSERT_TRUE(x.Start({"xterm", "-ti", "vt340", "-bg", "red", "-fg", "yellow", "-geometry",
                       "80x30+0+0", "-T", title, "-e", "sh", "-c", "cat " + path + "; sleep 60"}));
  // Wait until the image is there: its white frame appears.
  std::optional<test::Screenshot> shot;
  int left = -1, top = -1;
  for (int attempt = 0; attempt < 100 && left < 0; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::optional<std::string> id = x.FindWindow(title);
    if (!id) continue;
    shot = x.Capture(*id);
    if (!shot) continue;
    for (int py = 0; py < shot->Height && left < 0; ++py)
      for (int px = 0; px < shot->Width; ++px)
        if (shot->At(px, py) == 0xFFFFFF) {
          left = px;
          top = py;
          break;
        }
  }
  std::remove(path.c_str());
  ASSERT_GE(left, 0) << "no image in the xterm";
  ASSERT_LE(left + 200, shot->Width);
  ASSERT_LE(top + 150, shot->Height);
  int wrong = 0;
  for (int py = 0; py < 150; ++py)
    for (int px = 0; px < 200; ++px) {
      std::uint32_t expected = inked(px, py) ? 0xFFFFFF : 0x000000;
      if (shot->At(left + px, top + py) != expected && wrong++ < 5)
        ADD_FAILURE() << "pixel " << px << "," << py << " is " << std::hex
                      << shot->At(left + px, top + py);
    }
  EXPECT_EQ(wrong, 0);
  // Nothing of the image beyond its edges.
  EXPECT_NE(shot->At(left + 200, top + 10), 0xFFFFFFu);
  EXPECT_NE(shot->At(left + 10, top + 150), 0x000000u);
}

}  // namespace
}  // namespace tarq
