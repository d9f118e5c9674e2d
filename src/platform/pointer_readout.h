// What the plot says about the point under the pointer.
//
// While the graphics screen is shown, a display that can follow a pointer
// (the terminal's mouse reports, the window's mouse) asks the readout for a
// line of text about a point of the screen, in framebuffer pixels, and
// shows it where it covers nothing of the picture. The plot fills the
// readout in from its own data; the displays know nothing of loci.
//
// `PointerReading` is the displays' side: it remembers a click's reading
// (the reading is pinned until the next click) and tells when the text to
// show changes.
#pragma once

#include <optional>
#include <string>

namespace tarq {

class PointerReadout {
 public:
  virtual ~PointerReadout() = default;
  // The text for the screen point (x, y); `radius` is how far in pixels the
  // pointer's position may be off (a terminal cell is coarse).
  virtual std::string Describe(double x, double y, double radius) const = 0;
  // What a click that pins the reading adds after it, asked once per pin
  // (it may take a moment to work out); nothing by default.
  virtual std::string PinNote(double, double, double) const { return {}; }
};

class PointerReading {
 public:
  void SetReadout(const PointerReadout* readout) {
    readout_ = readout;
    pinned_ = false;
    shown_.clear();
  }
  bool Active() const { return readout_ != nullptr; }

  // The pointer is at (x, y); `click` when a button went down there. The
  // text to show when it differs from the one shown, else nothing.
  std::optional<std::string> Pointer(double x, double y, double radius, bool click) {
    if (readout_ == nullptr) return std::nullopt;
    if (click)
      pinned_ = !pinned_;
    else if (pinned_)
      return std::nullopt;
    std::string text = readout_->Describe(x, y, radius);
    if (pinned_) text += " [pinned]" + readout_->PinNote(x, y, radius);
    if (text == shown_) return std::nullopt;
    shown_ = text;
    return text;
  }

 private:
  const PointerReadout* readout_ = nullptr;
  bool pinned_ = false;
  std::string shown_;
};

}  // namespace tarq
