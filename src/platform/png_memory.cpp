#include "platform/png_memory.h"

#include <png.h>

#include <cstdint>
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
  png_color palette[2] = {{0, 0, 0}, {255, 255, 255}};
  if (indexed) {
    png_set_PLTE(png, info, palette, 2);
    // A plot is long runs of background, which compress well even with
    // the fastest level and no row filters (a few kilobytes for 640x480).
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  }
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
    for (int x = 0; x < picture.Width; ++x)
      if (picture.At(x, y) != 0) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
  std::string out;
  if (!WritePng(out, picture, rows, indexed)) return {};
  return out;
}

}  // namespace

std::string EncodePngInMemory(const Framebuffer& picture) { return Encode(picture, false); }

std::string EncodeIndexedPngInMemory(const Framebuffer& picture) { return Encode(picture, true); }

}  // namespace tarq
