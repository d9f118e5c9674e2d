// The graphics screen in a desktop window titled "TARQ plot".
//
// The window opens with the graphics screen and goes when it closes. It
// opens at the framebuffer enlarged by the largest whole factor that fits
// the desktop, with the adapter's pixel aspect kept; it can be resized,
// and the picture then fills it as far as its shape allows, centred, each
// pixel sharp. Keys typed in the window come out as PC key codes through
// `PollKey`; closing the window counts as the Esc key. The mouse over the
// plot puts the pointer readout in the window's title.
//
// The window needs SDL2's headers at build time and its library at run
// time, loaded only when a window is made; without either `Create` gives
// null and every other display still works.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics_display.h"
#include "platform/shared_keyboard.h"

namespace tarq {

class WindowDisplay : public GraphicsDisplay, public KeySource {
 public:
  inline static constexpr const char* Title = "TARQ plot";

  // Whether this build has the window at all.
  static bool BuiltIn();
  // A closed window, or null (the reason in `whyNot`) when this build has
  // none or SDL2 cannot be loaded. Opening fails (false) when no desktop
  // can be reached.
  static std::unique_ptr<WindowDisplay> Create(std::string* whyNot = nullptr);
};

}  // namespace tarq
