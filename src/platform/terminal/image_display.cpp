#include "platform/terminal/image_display.h"

#include <algorithm>
#include <cmath>

#include "platform/terminal/kitty.h"
#include "platform/terminal/sixel.h"

namespace tarq {

namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
// Attributes are reset before clearing because many terminals fill erased cells with the current
// background colour. The cursor ends at the top left, where the image is then drawn.
constexpr std::string_view kClearHome = "\x1b[0m\x1b[2J\x1b[H";

}  // namespace

PictureSize TerminalImageDisplay::Room(ImageProtocol protocol, const TerminalGeometry& geometry) {
  if (geometry.CellWidth <= 0 || geometry.CellHeight <= 0) return {};
  const PictureSize above = {RoomPixels(geometry.Cols, geometry.CellWidth),
                             RoomPixels(std::max(1LL, geometry.Rows - 1LL), geometry.CellHeight)};
  if (protocol == ImageProtocol::Kitty) return above;
  PictureSize limit = AssumedSixelLimit;
  if (geometry.SixelMaxWidth > 0 && geometry.SixelMaxHeight > 0)
    limit = {geometry.SixelMaxWidth, geometry.SixelMaxHeight};
  return {std::min(above.Width, limit.Width), std::min(above.Height, limit.Height)};
}

PictureSize TerminalImageDisplay::PictureFor(ImageProtocol protocol, const Framebuffer& screen,
                                             const TerminalGeometry& geometry) {
  const PictureSize room = Room(protocol, geometry);
  if (room.Width <= 0 || room.Height <= 0) return FitPicture(screen, room);
  return FillPicture(screen, room);
}

std::string TerminalImageDisplay::Frame(ImageProtocol protocol, const Framebuffer& screen,
                                        const TerminalGeometry& geometry) {
  Framebuffer picture = ResamplePicture(screen, PictureFor(protocol, screen, geometry));
  std::string out(kHideCursor);
  if (protocol == ImageProtocol::Kitty) out += KittyDelete();
  out += kClearHome;
  out += protocol == ImageProtocol::Kitty ? EncodeKitty(picture) : EncodeSixel(picture);
  return out;
}

bool TerminalImageDisplay::Open(const Framebuffer& screen) {
  // Must come before Show, which does nothing while the display is closed.
  open_ = true;
  Show(screen);
  return true;
}

void TerminalImageDisplay::Show(const Framebuffer& screen) {
  if (!open_) return;
  shownGeometry_ = geometry_();
  screenWidth_ = screen.Width;
  screenHeight_ = screen.Height;
  picture_ = PictureFor(protocol_, screen, shownGeometry_);
  write_(Frame(protocol_, screen, shownGeometry_));
}

bool TerminalImageDisplay::ScreenPoint(int col, int row, double& x, double& y,
                                       double& radius) const {
  const TerminalGeometry& g = shownGeometry_;
  if (!open_ || g.CellWidth <= 0 || g.CellHeight <= 0 || picture_.Width <= 0 ||
      picture_.Height <= 0)
    return false;
  // The picture starts at the top left cell; its pixels to the screen's.
  const double px = (col - 0.5) * g.CellWidth, py = (row - 0.5) * g.CellHeight;
  // Screen pixels per picture pixel: a 320-wide screen shown 640 wide gives 0.5. With cells 10
  // wide, column 1 has its centre at picture pixel 5, which is x = 2.5.
  const double sx = static_cast<double>(screenWidth_) / picture_.Width,
               sy = static_cast<double>(screenHeight_) / picture_.Height;
  x = px * sx;
  y = py * sy;
  if (col < 1 || row < 1 || x >= screenWidth_ || y >= screenHeight_) return false;
  radius = 0.5 * std::hypot(g.CellWidth * sx, g.CellHeight * sy) + 3;
  return true;
}

int TerminalImageDisplay::SpareRow() const {
  const TerminalGeometry& g = shownGeometry_;
  if (!open_ || g.CellHeight <= 0) return 0;
  // Rounds up, so a partly covered row counts as used: 470 pixels in rows of 20 take 24 rows, and
  // row 25 is spare if the terminal has it.
  const int used = (picture_.Height + g.CellHeight - 1) / g.CellHeight;
  return used < g.Rows ? used + 1 : 0;
}

void TerminalImageDisplay::Close() {
  if (!open_) return;
  open_ = false;
  std::string out;
  if (protocol_ == ImageProtocol::Kitty) out += KittyDelete();
  // A sixel image lives in the cells it covers; clearing them removes it.
  out += kClearHome;
  write_(out);
  // Comes after the clearing bytes, which would otherwise wipe the repainted text.
  restoreText_();
}

bool FallbackDisplay::Open(const Framebuffer& screen) {
  current_ = nullptr;
  if (preferred_.Open(screen)) {
    current_ = &preferred_;
  } else if (fallback_.Open(screen)) {
    current_ = &fallback_;
  }
  return current_ != nullptr;
}

void FallbackDisplay::Show(const Framebuffer& screen) {
  if (current_ != nullptr) current_->Show(screen);
}

// Reaches only the display that is open now; a readout set before Open or after Close is not kept
// for later.
void FallbackDisplay::SetPointerReadout(const PointerReadout* readout) {
  if (current_ != nullptr) current_->SetPointerReadout(readout);
}

void FallbackDisplay::Close() {
  if (current_ != nullptr) current_->Close();
  current_ = nullptr;
}

}  // namespace tarq
