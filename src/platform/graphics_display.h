// Where the graphics screen is shown while it is open.
//
// The graphics kernel draws into its framebuffer and hands it to a display:
// in the terminal as braille cells, a sixel or kitty image, or a desktop
// window; in the tests a double that keeps a copy. Closing gives the screen
// back to the text mode.
#pragma once

#include "platform/framebuffer.h"
#include "platform/pointer_readout.h"

namespace tarq {

class GraphicsDisplay {
 public:
  virtual ~GraphicsDisplay() = default;
  // Takes the screen over for graphics of the framebuffer's size; false when
  // this display cannot show graphics at all.
  [[nodiscard]] virtual bool Open(const Framebuffer& screen) = 0;
  // Shows the framebuffer as it is now.
  virtual void Show(const Framebuffer& screen) = 0;
  // Back to the text screen, which the display restores as it was.
  virtual void Close() = 0;
  // While the screen is shown, what to tell about the point under the
  // pointer (null: nothing); a display without a pointer ignores it. The
  // readout outlives the screen's display, or is set back to null first.
  virtual void SetPointerReadout(const PointerReadout* /*readout*/) {}
};

}  // namespace tarq
