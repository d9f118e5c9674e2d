// The graphics screen in a desktop window titled "TARQ plot".
//
// The window opens with the graphics screen and goes when it closes. Its
// picture is the framebuffer enlarged by the largest whole factor that fits
// the desktop, with the adapter's pixel aspect kept. Keys typed in the
// window come out as PC key codes through `PollKey`; closing the window
// counts as the Esc key.
//
// The window needs SDL2 at build time; a build without it has no window
// (`Create` gives null) and every other display still works.
#pragma once

#include <memory>

#include "platform/graphics_display.h"
#include "platform/shared_keyboard.h"

namespace tarq {

class WindowDisplay : public GraphicsDisplay, public KeySource {
 public:
  inline static constexpr const char* Title = "TARQ plot";

  // Whether this build has the window at all.
  static bool BuiltIn();
  // A closed window, or null in a build without one. Opening fails (false)
  // when no desktop can be reached.
  static std::unique_ptr<WindowDisplay> Create();
};

}  // namespace tarq
