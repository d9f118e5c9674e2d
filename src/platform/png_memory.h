// The graphics screen as a PNG image in memory, for displays that take
// PNG data (the kitty graphics protocol).
#pragma once

#include <string>

#include "platform/framebuffer.h"

namespace tarq {

// A one-bit grey PNG of the picture: background black, everything drawn
// white. Empty when libpng fails (out of memory).
std::string EncodePngInMemory(const Framebuffer& picture);

// The same as a two-colour indexed PNG: palette entry 0 black for the
// background, 1 white for every drawn pixel.
std::string EncodeIndexedPngInMemory(const Framebuffer& picture);

}  // namespace tarq
