// An emulated Epson-compatible 9-pin dot-matrix printer that prints onto
// PNG page images.
//
// It understands what TARQ sends: the bit-image commands ESC K, L, Y and Z
// (60, 120, 120 and 240 dots per inch across) with nL nH and the data, CAN,
// CR, LF, ESC J n (paper advance n/216 inch), FF, and printable text in a
// built-in 5x7 dot font at 10 characters per inch. A bit-image byte fires
// the 8 upper pins of the head, bit 7 the top one; pins are 1/72 inch
// apart. The page is a wide-carriage sheet 13.6 by 11 inches, rastered at
// 240 dots per inch across and 216 down, so that every density and every
// paper advance lands on whole raster dots; dots beyond the sheet are lost.
// Each form feed writes the page as a 1-bit PNG: "name.png", then
// "name-2.png", and so on, never overwriting an earlier page. A page that
// cannot be written is a fault that leaves no file and uses up no number.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/png.h"
#include "platform/printer.h"

namespace tarq {

class VirtualPrinter : public PrinterPort {
 public:
  static constexpr int RasterDpiX = 240;
  static constexpr int RasterDpiY = 216;
  static constexpr int PageWidth = 3264;   // 13.6 inches
  static constexpr int PageHeight = 2376;  // 11 inches
  static constexpr int PinPitch = 3;       // raster rows between pins, 1/72 inch

  explicit VirtualPrinter(std::string path);
  long Send(std::span<const std::uint8_t> bytes, int waitMs) override;
  std::string Error() const override { return error_; }
  // The file the next page goes to.
  std::string NextPageName() const;

 private:
  enum class State { Text, Escape, CountLow, CountHigh, Image, Advance };
  void Take(std::uint8_t b);
  void Dot(int x, int y, int width, int height);
  void ImageColumn(std::uint8_t b);
  void Character(std::uint8_t c);
  bool EndPage();
  void NewPage();

  std::string base_;  // the name without ".png"
  std::string error_;
  BitImage page_;
  int x_ = 0, y_ = 0;  // head position in raster dots
  State state_ = State::Text;
  int imageDotWidth_ = 1;
  int count_ = 0;
  int nextPage_ = 1;
};

}  // namespace tarq
