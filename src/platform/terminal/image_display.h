// The graphics screen shown in the terminal as an image, dot for dot:
// sixel graphics or the kitty graphics protocol.
//
// Opening takes the terminal over: the text is cleared and the picture is
// drawn at the top left, as large as the terminal's pixel area above the
// last row allows (that row is kept for the pointer's readout), by any
// factor with the screen's shape kept (see picture_scale.h); at its natural
// size when the terminal does not tell its cell size.
// Closing removes the image, clears the terminal and has the text screen
// drawn again in full, so nothing of the plot stays over the menu.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/graphics_display.h"
#include "platform/picture_scale.h"
#include "platform/terminal/terminal_pointer.h"

namespace tarq {

enum class ImageProtocol { Sixel, Kitty };

// The terminal's size in cells and, when known, a cell's size in pixels
// and the largest sixel image it takes.
struct TerminalGeometry {
  int Cols = 80, Rows = 25;
  int CellWidth = 0, CellHeight = 0;
  int SixelMaxWidth = 0, SixelMaxHeight = 0;
};

// The sixel image size assumed when the terminal does not tell its limit:
// xterm's default. xterm shows nothing at all of a larger image.
inline constexpr PictureSize AssumedSixelLimit{1000, 1000};

class TerminalImageDisplay : public GraphicsDisplay, public terminal::CellMapping {
 public:
  using Writer = std::function<void(std::string_view)>;
  using GeometrySource = std::function<TerminalGeometry()>;

  // `write` sends bytes to the terminal, `geometry` measures it now,
  // `restoreText` has the text screen drawn again in full.
  TerminalImageDisplay(ImageProtocol protocol, Writer write, GeometrySource geometry,
                       std::function<void()> restoreText)
      : protocol_(protocol),
        write_(std::move(write)),
        geometry_(std::move(geometry)),
        restoreText_(std::move(restoreText)) {}

  bool Open(const Framebuffer& screen) override;
  void Show(const Framebuffer& screen) override;
  void Close() override;

  // The room the picture may take on a terminal of this geometry; 0 where
  // the pixel size is unknown. The picture ends above the last row, which
  // keeps the readout (and a sixel image reaching the last row would
  // scroll the terminal when the cursor moves below it); a sixel image
  // stays within the terminal's sixel limit.
  static PictureSize Room(ImageProtocol protocol, const TerminalGeometry& geometry);
  // The size the picture of `screen` is drawn at on a terminal of this
  // geometry.
  static PictureSize PictureFor(ImageProtocol protocol, const Framebuffer& screen,
                                const TerminalGeometry& geometry);
  // The bytes that replace the terminal's contents by the picture.
  static std::string Frame(ImageProtocol protocol, const Framebuffer& screen,
                           const TerminalGeometry& geometry);

  bool ScreenPoint(int col, int row, double& x, double& y, double& radius) const override;
  int SpareRow() const override;

 private:
  ImageProtocol protocol_;
  Writer write_;
  GeometrySource geometry_;
  std::function<void()> restoreText_;
  bool open_ = false;
  // What the last frame showed: the screen's size, the picture's and the
  // terminal's geometry then.
  int screenWidth_ = 0, screenHeight_ = 0;
  PictureSize picture_;
  TerminalGeometry shownGeometry_;
};

// A display that falls back on another when it cannot open: a window
// without a desktop, say, gives way to the braille view.
class FallbackDisplay : public GraphicsDisplay {
 public:
  FallbackDisplay(GraphicsDisplay& preferred, GraphicsDisplay& fallback)
      : preferred_(preferred), fallback_(fallback) {}
  bool Open(const Framebuffer& screen) override;
  void Show(const Framebuffer& screen) override;
  void Close() override;
  void SetPointerReadout(const PointerReadout* readout) override;
  // The display that opened, or null.
  GraphicsDisplay* Current() const { return current_; }

 private:
  GraphicsDisplay& preferred_;
  GraphicsDisplay& fallback_;
  GraphicsDisplay* current_ = nullptr;
};

}  // namespace tarq
