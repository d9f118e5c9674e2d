#include "platform/png_memory.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tarq {

namespace {

void AppendData(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// The libpng calls stay in a function without objects that need
// destructors, because an error leaves it by longjmp. `rows` holds the
// packed rows, eight pixels a byte, the leftmost in the high bit.
// With `indexed`, the one bit is an index into the palette black, white.
bool WritePng(std::string& out, const Framebuffer& picture, std::vector<png_bytep>& rows,
              bool indexed) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, AppendData, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width),
               static_cast<png_uint_32>(picture.Height), 1,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The picture goes straight to a terminal or into a report: the fastest
  // compression is worth more than the last bytes (a plot is mostly black
  // either way).
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  png_color palette[2] = {{0, 0, 0}, {255, 255, 255}};
  if (indexed) png_set_PLTE(png, info, palette, 2);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::string Encode(const Framebuffer& picture, bool indexed) {
  if (picture.Width <= 0 || picture.Height <= 0) return {};
  std::size_t stride = (static_cast<std::size_t>(picture.Width) + 7) / 8;
  std::vector<std::uint8_t> packed(stride * picture.Height, 0);
  std::vector<png_bytep> rows(picture.Height);
  for (int y = 0; y < picture.Height; ++y) {
    std::uint8_t* row = packed.data() + stride * y;
    rows[y] = row;
    const std::uint8_t* pixels =
        picture.Pixels.data() + static_cast<std::size_t>(y) * picture.Width;
    // Eight pixels a byte, the leftmost in the high bit: eight at once
    // while whole groups remain, each byte made 0 or 1 and the eight
    // gathered into the top byte by one multiplication.
    int x = 0;
    for (; x + 8 <= picture.Width; x += 8) {
      std::uint64_t v;
      std::memcpy(&v, pixels + x, 8);
      v |= v >> 4;
      v |= v >> 2;
      v |= v >> 1;
      v &= 0x0101010101010101ull;
      if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
      row[x / 8] = static_cast<std::uint8_t>((v * 0x8040201008040201ull) >> 56);
    }
    for (; x < picture.Width; x += 8) {
      const int n = std::min(8, picture.Width - x);
      unsigned bits = 0;
      for (int k = 0; k < n; ++k) bits |= (pixels[x + k] != 0 ? 0x80u : 0u) >> k;
      row[x / 8] = static_cast<std::uint8_t>(bits);
    }
  }
  std::string out;
  if (!WritePng(out, picture, rows, indexed)) return {};
  return out;
}

}  // namespace

std::string EncodePngInMemory(const Framebuffer& picture) { return Encode(picture, false); }

std::string EncodeIndexedPngInMemory(const Framebuffer& picture) { return Encode(picture, true); }

}  // namespace tarq
