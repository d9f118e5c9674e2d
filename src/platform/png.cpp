#include "platform/png.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/temporary_file.h"

namespace tarq {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// What the libpng callbacks share: the file or the string the bytes go
// to, and the reason for a failure in the system's words where the system
// gave one.
struct PngIo {
  std::FILE* File = nullptr;
  std::string* Error = nullptr;
  int WriteErrno = 0;
  std::string* Memory = nullptr;  // instead of the file
};

void OnPngError(png_structp png, png_const_charp message) {
  // Null while reading, since ReadRows registers no PngIo; the reason is then dropped.
  auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
  if (io != nullptr && io->Error != nullptr)
    *io->Error = io->WriteErrno != 0 ? std::strerror(io->WriteErrno) : message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void WriteData(png_structp png, png_bytep data, png_size_t length) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  if (io->Memory != nullptr) {
    io->Memory->append(reinterpret_cast<const char*>(data), length);
    return;
  }
  if (std::fwrite(data, 1, length, io->File) != length) {
    io->WriteErrno = errno != 0 ? errno : EIO;
    png_error(png, "write failed");
  }
}

void FlushData(png_structp png) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  if (io->Memory != nullptr) return;
  if (std::fflush(io->File) != 0) {
    io->WriteErrno = errno != 0 ? errno : EIO;
    png_error(png, "write failed");
  }
}

// The rows to write: `height` rows of `bitDepth`-bit grey, `stride` bytes
// apart. Indexed, the one bit is an index into the palette black, white.
// Fast pictures go straight to a terminal or into a report: the fastest
// compression is worth more than the last bytes (a plot is mostly black
// either way).
struct Rows {
  int Width = 0, Height = 0, BitDepth = 8;
  const std::uint8_t* Data = nullptr;
  std::size_t Stride = 0;
  double DpiX = 0, DpiY = 0;
  bool Indexed = false;
  bool Fast = false;
};

// The libpng calls live in functions without C++ objects that need
// destructors, because an error leaves them by longjmp.
bool WriteRows(PngIo& io, const Rows& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, OnPngError, OnPngWarning);
  if (png == nullptr) {
    if (io.Error != nullptr) *io.Error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &io, WriteData, FlushData);
  png_set_IHDR(png, info, static_cast<png_uint_32>(rows.Width),
               static_cast<png_uint_32>(rows.Height), rows.BitDepth,
               rows.Indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (rows.Fast) {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
  }
  png_color palette[2] = {{0, 0, 0}, {255, 255, 255}};
  if (rows.Indexed) png_set_PLTE(png, info, palette, 2);
  if (rows.DpiX > 0 && rows.DpiY > 0)
    png_set_pHYs(png, info, static_cast<png_uint_32>(std::lround(rows.DpiX / 0.0254)),
                 static_cast<png_uint_32>(std::lround(rows.DpiY / 0.0254)), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int y = 0; y < rows.Height; ++y)
    png_write_row(png, rows.Data + static_cast<std::size_t>(y) * rows.Stride);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Writes the rows into the open file and closes it.
bool WriteFile(File f, const Rows& rows, std::string& error) {
  PngIo io{f.get(), &error};
  if (!WriteRows(io, rows)) return false;
  if (std::fflush(f.get()) != 0 || std::ferror(f.get())) {
    error = std::strerror(errno);
    return false;
  }
  // Released first so that FileCloser does not close it a second time; closed by hand because
  // FileCloser ignores the result, and a late write error may show only here.
  if (std::fclose(f.release()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

// The picture packed eight pixels a byte, the leftmost in the high bit, a
// set bit for a drawn pixel, and encoded in memory.
std::string EncodeInMemory(const Framebuffer& picture, bool indexed) {
  if (picture.Width <= 0 || picture.Height <= 0) return {};
  const std::size_t stride = (static_cast<std::size_t>(picture.Width) + 7) / 8;
  std::vector<std::uint8_t> packed(stride * picture.Height, 0);
  for (int y = 0; y < picture.Height; ++y) {
    std::uint8_t* row = packed.data() + stride * y;
    const std::uint8_t* pixels =
        picture.Pixels.data() + static_cast<std::size_t>(y) * picture.Width;
    // Eight at once while whole groups remain, each byte made 0 or 1 and
    // the eight gathered into the top byte by one multiplication.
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
  PngIo io;
  io.Memory = &out;
  Rows rows{picture.Width, picture.Height, 1, packed.data(), stride, 0, 0, indexed, true};
  if (!WriteRows(io, rows)) return {};
  return out;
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
  // Taken before the conversions below, so it is the file's own depth, such as 1 for a picture
  // from WriteNewPng.
  image.FileBitDepth = png_get_bit_depth(png, info);
  // These conversions help bring each pixel to one byte: 16-bit samples lose their low byte,
  // palettes and shallow greys are expanded, so a 1-bit 1 reads as 255, and alpha is dropped.
  png_set_strip_16(png);
  png_set_expand(png);
  png_set_strip_alpha(png);
  int colour = png_get_color_type(png, info);
  // The palette type is listed because png_set_expand turns it into RGB.
  if (colour == PNG_COLOR_TYPE_RGB || colour == PNG_COLOR_TYPE_RGB_ALPHA ||
      colour == PNG_COLOR_TYPE_PALETTE)
    png_set_rgb_to_gray_fixed(png, 1, -1, -1);
  png_read_update_info(png, info);
  image.Width = static_cast<int>(png_get_image_width(png, info));
  image.Height = static_cast<int>(png_get_image_height(png, info));
  png_uint_32 resX = 0, resY = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
    // 11811 pixels per metre comes back as 299.9994, not exactly 300.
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
  const Rows rows{image.Width,
                  image.Height,
                  8,
                  image.Grey.data(),
                  static_cast<std::size_t>(image.Width),
                  image.DpiX,
                  image.DpiY,
                  false,
                  false};
  return WriteFile(std::move(f), rows, error);
}

// The page goes to a marked temporary file beside its name first, so that
// a write that fails or is cut short by a signal leaves no file there; it
// then takes the name only if no file has it meanwhile.
bool WriteNewPng(const std::string& path, const BitImage& image, std::string& error) {
  std::string temp;
  const int fd = MakeMarkedTemporaryFile(path, temp);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  auto drop = [&temp] {
    HeldSignals held;
    ::unlink(temp.c_str());
    UnmarkTemporaryFile(temp);
  };
  File f(::fchmod(fd, CreationMode()) == 0 ? ::fdopen(fd, "wb") : nullptr);
  if (!f) {
    error = std::strerror(errno);
    ::close(fd);
    drop();
    return false;
  }
  const Rows rows{image.Width, image.Height, 1,    image.Bits.data(), image.RowBytes(), image.DpiX,
                  image.DpiY,  false,        false};
  if (!WriteFile(std::move(f), rows, error)) {
    drop();
    return false;
  }
  HeldSignals held;
  int moved = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
  if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without the no-replace rename: a hard link takes the
    // name on the same condition.
    moved = ::link(temp.c_str(), path.c_str());
    if (moved == 0) ::unlink(temp.c_str());
  }
  if (moved != 0) {
    error = std::strerror(errno);
    ::unlink(temp.c_str());
  }
  UnmarkTemporaryFile(temp);
  return moved == 0;
}

std::optional<GreyImage> ReadPng(const std::string& path) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return std::nullopt;
  GreyImage image;
  if (!ReadRows(f.get(), image)) return std::nullopt;
  return image;
}

std::string EncodePngInMemory(const Framebuffer& picture) { return EncodeInMemory(picture, false); }

std::string EncodeIndexedPngInMemory(const Framebuffer& picture) {
  return EncodeInMemory(picture, true);
}

// Any colour but the background 0 becomes 255, white, so the drawing is light on black.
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
