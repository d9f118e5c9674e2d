// The graphics screen as a sixel image, for terminals that show sixel
// graphics (xterm as a VT340, foot, mlterm, WezTerm, Konsole).
//
// The picture has two colours, as the screen: background black and
// everything drawn white. A sixel is a column of six pixels; the image is
// sent as bands of six rows, each band once per colour, with runs of equal
// sixels compressed. Both colours are painted, so nothing of the text
// behind the image shows through.
#pragma once

#include <string>

#include "platform/framebuffer.h"

namespace tarq {

// The whole image, from the device control string's start to its end, one
// image pixel per framebuffer pixel (resample first for another size). It
// is drawn at the cursor.
std::string EncodeSixel(const Framebuffer& picture);

}  // namespace tarq
