// The terminal's answers to the capability query, in any bytes split at
// any point, and the picture sizes made from them: the parser keeps every
// byte that is no answer, believes only sane cell sizes, and no picture
// it leads to is larger than the cap.
#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "platform/picture_scale.h"
#include "platform/terminal/display_choice.h"
#include "platform/terminal/image_display.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "terminal_replies: %s\n", what);
  std::abort();
}

void CheckSize(tarq::PictureSize size) {
  if (size.Width < 0 || size.Height < 0 || size.Width > tarq::MaxPictureSide ||
      size.Height > tarq::MaxPictureSide)
    Fail("picture size outside 0..MaxPictureSide");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // The geometry the display would combine with the answers.
  tarq::TerminalGeometry geometry;
  geometry.Cols = in.ConsumeIntegral<int>();
  geometry.Rows = in.ConsumeIntegral<int>();
  const int adapter = in.ConsumeIntegralInRange<int>(0, 2);
  tarq::TerminalReplies replies;
  std::string fed;
  while (in.remaining_bytes() > 0) {
    std::string piece = in.ConsumeRandomLengthString(64);
    fed += piece;
    replies.Add(piece);
  }
  replies.Finish();
  if (replies.Leftover().size() > fed.size()) Fail("more left over than was fed");
  for (int side : {replies.CellWidth(), replies.CellHeight()})
    if (side != 0 && !tarq::SaneCellPixels(side)) Fail("cell size outside the sane range");
  for (int side : {replies.SixelMaxWidth(), replies.SixelMaxHeight()})
    if (side < 0 || side > tarq::MaxSixelLimit) Fail("sixel limit outside the sane range");

  geometry.CellWidth = replies.CellWidth();
  geometry.CellHeight = replies.CellHeight();
  geometry.SixelMaxWidth = replies.SixelMaxWidth();
  geometry.SixelMaxHeight = replies.SixelMaxHeight();
  tarq::Framebuffer screen;
  constexpr int kWidths[] = {640, 640, 720}, kHeights[] = {480, 200, 348};
  constexpr double kAspects[] = {1.0, 0.4167, 0.6444};
  screen.Resize(kWidths[adapter], kHeights[adapter]);
  screen.PixelAspect = kAspects[adapter];
  for (tarq::ImageProtocol protocol : {tarq::ImageProtocol::Sixel, tarq::ImageProtocol::Kitty}) {
    tarq::PictureSize room = tarq::TerminalImageDisplay::Room(protocol, geometry);
    CheckSize(room);
    tarq::PictureSize picture = tarq::FitPicture(screen, room);
    CheckSize(picture);
    if (picture.Width < 1 || picture.Height < 1) Fail("an empty picture for a real screen");
  }
  return 0;
}
