// Makes the README's pictures of TARQ: the main menu as the PC's text
// screen shows it, and the plot of examples/LEAD.XFR as the graphics
// screen holds it.
//
//   build/tarq_screenshots OUTDIR [FONT]
//
// writes OUTDIR/main-menu.png and OUTDIR/plot.png. The whole program runs
// on a scripted keyboard, as in the tests, and stops at the key wait of the
// screen to be pictured. The text screen is drawn cell by cell in the VGA's
// 9x16 character box with the PC's sixteen colours; the glyphs come from a
// PSF console font with a Unicode table (default: Debian's
// console-setup-linux VGA font), looked up by the Unicode character of
// each CP437 code. The plot is the framebuffer, written by the program's
// own PNG writer.
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/graphics_display.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "platform/printer.h"
#include "platform/terminal/cp437.h"
#include "shell/main_menu.h"
#include "state/program_state.h"

namespace fs = std::filesystem;

namespace {

using tarq::Cell;
using tarq::Console;

constexpr int GlyphHeight = 16;
constexpr int CellWidth = 9;  // the VGA's character box: 8 dots of glyph and a gap

// Thrown when the script has no key left: the screen to picture is shown.
struct ScriptDone {};

class ScriptKeyboard : public tarq::Keyboard {
 public:
  explicit ScriptKeyboard(std::vector<int> codes) : codes_(std::move(codes)) {}
  bool KeyPressed() override { return next_ < codes_.size(); }
  int ReadKey() override {
    if (next_ == codes_.size()) throw ScriptDone{};
    return codes_[next_++];
  }

 private:
  std::vector<int> codes_;
  std::size_t next_ = 0;
};

class NoDelay : public tarq::Clock {
 public:
  void Delay(int) override {}
};

// Keeps the last picture shown.
class KeepingDisplay : public tarq::GraphicsDisplay {
 public:
  bool Open(const tarq::Framebuffer&) override { return true; }
  void Show(const tarq::Framebuffer& screen) override { last = screen; }
  void Close() override {}
  std::optional<tarq::Framebuffer> last;
};

// Nothing is printed while the pictures are made.
class NoPrinter : public tarq::PrinterPort {
 public:
  long Send(std::span<const std::uint8_t>, int) override { return -1; }
  std::string Error() const override { return "no printer"; }
};

struct Shot {
  Console console;
  KeepingDisplay display;
};

// Runs the program in `dir` until the script runs out.
bool RunUntilScriptEnds(const std::vector<int>& keys, const std::string& dir, Shot& shot) {
  ScriptKeyboard keyboard(keys);
  NoDelay clock;
  tarq::MapEnvironment env(std::map<std::string, std::string>{{"TARQ_ADAPTER", "vga"}});
  tarq::PosixFileSystem files(dir);
  NoPrinter printer;
  tarq::Platform platform{shot.console, keyboard, clock, env, shot.display, printer, files};
  tarq::ProgramState state;
  try {
    tarq::RunTarqOn(platform, state);
  } catch (const ScriptDone&) {
    return true;
  }
  return false;  // the program ended before the screen to picture
}

// A PSF console font (version 1 or 2) with its Unicode table.
struct Font {
  int Width = 0, Height = 0, BytesPerRow = 0;
  std::vector<std::vector<std::uint8_t>> Glyphs;
  std::map<char32_t, int> ByUnicode;

  bool Dot(int glyph, int x, int y) const {
    return (Glyphs[glyph][y * BytesPerRow + x / 8] >> (7 - x % 8)) & 1;
  }
};

std::optional<std::vector<std::uint8_t>> ReadGzip(const std::string& path) {
  gzFile in = gzopen(path.c_str(), "rb");
  if (in == nullptr) return std::nullopt;
  std::vector<std::uint8_t> data;
  std::array<std::uint8_t, 4096> buf;
  int n;
  while ((n = gzread(in, buf.data(), buf.size())) > 0)
    data.insert(data.end(), buf.begin(), buf.begin() + n);
  const bool ok = n == 0;
  gzclose(in);
  if (!ok) return std::nullopt;
  return data;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// Decodes one UTF-8 character at `at`, moving past it.
char32_t NextUtf8(const std::vector<std::uint8_t>& d, std::size_t& at) {
  const std::uint8_t b = d[at++];
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t cp = more == 0 ? b : b & (0x3F >> more);
  while (more-- > 0 && at < d.size()) cp = cp << 6 | (d[at++] & 0x3F);
  return cp;
}

std::optional<Font> LoadFont(const std::string& path, std::string& error) {
  const auto data = ReadGzip(path);
  if (!data) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  const std::vector<std::uint8_t>& d = *data;
  Font font;
  std::size_t glyphs = 0, glyphBytes = 0, offset = 0;
  bool psf2 = false, table = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    glyphs = (d[2] & 1) ? 512 : 256;
    table = (d[2] & 6) != 0;
    font.Width = 8;
    font.Height = d[3];
    glyphBytes = d[3];
    offset = 4;
  } else if (d.size() >= 32 && Le32(d, 0) == 0x864AB572u) {
    psf2 = true;
    offset = Le32(d, 8);
    table = (Le32(d, 12) & 1) != 0;
    glyphs = Le32(d, 16);
    glyphBytes = Le32(d, 20);
    font.Height = static_cast<int>(Le32(d, 24));
    font.Width = static_cast<int>(Le32(d, 28));
  } else {
    error = path + " is not a PSF font";
    return std::nullopt;
  }
  font.BytesPerRow = (font.Width + 7) / 8;
  if (!table || font.Height != GlyphHeight || font.Width != 8 ||
      d.size() < offset + glyphs * glyphBytes) {
    error = path + ": an 8x16 font with a Unicode table is needed";
    return std::nullopt;
  }
  for (std::size_t g = 0; g < glyphs; ++g) {
    const auto first = d.begin() + static_cast<long>(offset + g * glyphBytes);
    font.Glyphs.emplace_back(first, first + static_cast<long>(glyphBytes));
  }
  // The table lists, glyph after glyph, the characters it shows; sequences
  // of combining characters (after the sequence mark) are not needed here.
  std::size_t at = offset + glyphs * glyphBytes;
  for (std::size_t g = 0; g < glyphs && at < d.size(); ++g) {
    bool inSequence = false;
    while (at < d.size()) {
      char32_t cp;
      if (psf2) {
        if (d[at] == 0xFF) {
          ++at;
          break;
        }
        if (d[at] == 0xFE) {
          ++at;
          inSequence = true;
          continue;
        }
        cp = NextUtf8(d, at);
      } else {
        if (at + 1 >= d.size()) {
          at = d.size();
          break;
        }
        cp = d[at] | d[at + 1] << 8;
        at += 2;
        if (cp == 0xFFFF) break;
        if (cp == 0xFFFE) {
          inSequence = true;
          continue;
        }
      }
      if (!inSequence) font.ByUnicode.emplace(cp, static_cast<int>(g));
    }
  }
  return font;
}

struct Rgb {
  std::uint8_t R, G, B;
};

// The PC's sixteen text colours.
constexpr std::array<Rgb, 16> Palette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

struct RgbImage {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Pixels;  // R, G, B a pixel, row after row
  void Set(int x, int y, Rgb c) {
    std::uint8_t* p = &Pixels[(static_cast<std::size_t>(y) * Width + x) * 3];
    p[0] = c.R;
    p[1] = c.G;
    p[2] = c.B;
  }
};

// The text screen with the VGA's glyph box: the line-drawing codes C0h..DFh
// carry their eighth column into the gap, so that lines join.
RgbImage RenderText(const Console& console, const Font& font, std::vector<int>& missing) {
  RgbImage image;
  image.Width = tarq::ScreenCols * CellWidth;
  image.Height = tarq::ScreenRows * GlyphHeight;
  image.Pixels.assign(static_cast<std::size_t>(image.Width) * image.Height * 3, 0);
  const auto blank = font.ByUnicode.find(U' ');
  for (int row = 1; row <= tarq::ScreenRows; ++row) {
    for (int col = 1; col <= tarq::ScreenCols; ++col) {
      const Cell& cell = console.At(col, row);
      const char32_t cp = tarq::terminal::Cp437ToUnicode(cell.Ch);
      auto glyph = font.ByUnicode.find(cp);
      if (glyph == font.ByUnicode.end()) {
        missing.push_back(cell.Ch);
        glyph = blank;
      }
      const Rgb fore = Palette[cell.Attr & 0x0F];
      const Rgb back = Palette[(cell.Attr >> 4) & 0x07];
      const bool extend = cell.Ch >= 0xC0 && cell.Ch <= 0xDF;
      for (int y = 0; y < GlyphHeight; ++y) {
        for (int x = 0; x < CellWidth; ++x) {
          const int dotX = x < 8 ? x : (extend ? 7 : -1);
          const bool on =
              glyph != font.ByUnicode.end() && dotX >= 0 && font.Dot(glyph->second, dotX, y);
          image.Set((col - 1) * CellWidth + x, (row - 1) * GlyphHeight + y, on ? fore : back);
        }
      }
    }
  }
  return image;
}

bool WriteRgbPng(const std::string& path, const RgbImage& image, std::string& error) {
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = static_cast<png_uint_32>(image.Width);
  out.height = static_cast<png_uint_32>(image.Height);
  out.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&out, path.c_str(), 0, image.Pixels.data(), 0, nullptr) == 0) {
    error = out.message;
    return false;
  }
  return true;
}

// Key codes of the PC keyboard, for the scripts.
std::vector<int> Down(int times) {
  std::vector<int> keys;
  for (int i = 0; i < times; ++i) keys.insert(keys.end(), {tarq::key::Extended, tarq::key::Down});
  return keys;
}

std::vector<int> Up(int times) {
  std::vector<int> keys;
  for (int i = 0; i < times; ++i) keys.insert(keys.end(), {tarq::key::Extended, tarq::key::Up});
  return keys;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

int Fail(const std::string& message) {
  std::cerr << "tarq_screenshots: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: tarq_screenshots OUTDIR [FONT.psf.gz]\n";
    return 2;
  }
  const fs::path outDir = argv[1];
  const std::string fontPath = argc == 3 ? argv[2] : "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
  std::string error;
  const std::optional<Font> font = LoadFont(fontPath, error);
  if (!font) return Fail(error + " (Debian's console-setup-linux has the default font)");

  // The main menu, as it stands at start-up.
  {
    Shot shot;
    if (!RunUntilScriptEnds({}, ".", shot)) return Fail("the program ended before the main menu");
    std::vector<int> missing;
    const RgbImage image = RenderText(shot.console, *font, missing);
    for (int code : missing) std::cerr << "tarq_screenshots: no glyph for code " << code << "\n";
    if (!WriteRgbPng((outDir / "main-menu.png").string(), image, error)) return Fail(error);
  }

  // The plot of the lead compensator: read from the File menu, then
  // "Calc & Plot", stopping at the plot's key wait.
  {
    const fs::path dir = fs::temp_directory_path() / ("tarq-shots-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(fs::path(TARQ_SOURCE_DIR) / "examples" / "LEAD.XFR", dir / "LEAD.XFR",
                  fs::copy_options::overwrite_existing);
    const int enter = tarq::key::Enter;
    const std::vector<int> keys = Down(6) + std::vector<int>{enter} +                     // File
                                  Up(3) + std::vector<int>{enter, enter, enter, enter} +  // read it
                                  std::vector<int>{enter};  // Calc & Plot
    Shot shot;
    const bool stopped = RunUntilScriptEnds(keys, dir.string(), shot);
    fs::remove_all(dir);
    if (!stopped || !shot.display.last) return Fail("no plot was shown");
    if (!tarq::WritePng((outDir / "plot.png").string(), tarq::ScreenImage(*shot.display.last),
                        error))
      return Fail(error);
  }
  std::cout << "wrote " << (outDir / "main-menu.png").string() << " and "
            << (outDir / "plot.png").string() << "\n";
  return 0;
}
