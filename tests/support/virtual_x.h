// A virtual X display (Xvfb) for tests of the desktop window and of a real
// xterm, with screenshots and typed keys.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarq::test {

// An RGB screenshot, 8 bits a channel.
struct Screenshot {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Rgb;  // 0xRRGGBB, row after row
  std::uint32_t At(int x, int y) const { return Rgb[static_cast<std::size_t>(y) * Width + x]; }
};

class VirtualX {
 public:
  // Starts Xvfb on a free display number; Started() tells whether it came
  // up within a few seconds. The display is stopped on destruction.
  VirtualX(int width, int height);
  ~VirtualX();
  VirtualX(const VirtualX&) = delete;
  VirtualX& operator=(const VirtualX&) = delete;

  bool Started() const { return !name_.empty(); }
  // ":N", for DISPLAY.
  const std::string& Name() const { return name_; }

  // Runs a shell command with DISPLAY set to this display; its output, or
  // nothing when it fails.
  std::optional<std::string> Run(const std::string& command) const;
  // The window with this exact title (xdotool's id), when there is one.
  std::optional<std::string> FindWindow(const std::string& title) const;
  // A screenshot of one window, or of the whole screen for "root".
  std::optional<Screenshot> Capture(const std::string& windowId) const;
  // Asks the window to close, as a window manager's close button does.
  bool RequestClose(const std::string& windowId) const;
  // Starts a program on this display in the background; it is ended when
  // the display stops. False when it cannot start.
  bool Start(const std::vector<std::string>& argv);

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::vector<pid_t> clients_;
};

}  // namespace tarq::test
