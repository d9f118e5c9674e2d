#include "platform/png.h"

#include <png.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tarq {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  if (error != nullptr) *error = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The libpng calls live in functions without C++ objects that need
// destructors, because an error leaves them by longjmp.
bool WriteRows(std::FILE* f, const GreyImage& image, std::string& error) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  if (png == nullptr) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width),
               static_cast<png_uint_32>(image.Height), 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (image.DpiX > 0 && image.DpiY > 0)
    png_set_pHYs(png, info, static_cast<png_uint_32>(std::lround(image.DpiX / 0.0254)),
                 static_cast<png_uint_32>(std::lround(image.DpiY / 0.0254)), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int y = 0; y < image.Height; ++y)
    png_write_row(png, image.Grey.data() + static_cast<std::size_t>(y) * image.Width);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadRows(std::FILE* f, GreyImage& image) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  png_set_strip_16(png);
  png_set_expand(png);
  png_set_strip_alpha(png);
  int colour = png_get_color_type(png, info);
  if (colour == PNG_COLOR_TYPE_RGB || colour == PNG_COLOR_TYPE_RGB_ALPHA ||
      colour == PNG_COLOR_TYPE_PALETTE)
    png_set_rgb_to_gray_fixed(png, 1, -1, -1);
  png_read_update_info(png, info);
  image.Width = static_cast<int>(png_get_image_width(png, info));
  image.Height = static_cast<int>(png_get_image_height(png, info));
  png_uint_32 resX = 0, resY = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
    image.DpiX = resX * 0.0254;
    image.DpiY = resY * 0.0254;
  }
  image.Grey.resize(static_cast<std::size_t>(image.Width) * image.Height);
  for (int y = 0; y < image.Height; ++y)
    png_read_row(png, image.Grey.data() + static_cast<std::size_t>(y) * image.Width, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const GreyImage& image, std::string& error) {
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  if (!WriteRows(f.get(), image, error)) return false;
  if (std::fflush(f.get()) != 0 || std::ferror(f.get())) {
    error = std::strerror(errno);
    return false;
  }
  std::FILE* raw = f.release();
  if (std::fclose(raw) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

std::optional<GreyImage> ReadPng(const std::string& path) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return std::nullopt;
  GreyImage image;
  if (!ReadRows(f.get(), image)) return std::nullopt;
  return image;
}

GreyImage ScreenImage(const Framebuffer& screen) {
  GreyImage image;
  image.Width = screen.Width;
  image.Height = screen.Height;
  image.Grey.resize(screen.Pixels.size());
  for (std::size_t i = 0; i < screen.Pixels.size(); ++i)
    image.Grey[i] = screen.Pixels[i] != 0 ? 255 : 0;
  return image;
}

}  // namespace tarq
