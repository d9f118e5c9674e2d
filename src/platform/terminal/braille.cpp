#include "platform/terminal/braille.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/terminal/text_cells.h"

namespace tarq {

namespace {

// The pixel range [first, last) under each of `dots` dots along an axis of
// `pixels` pixels; every dot covers at least one pixel.
std::vector<std::pair<int, int>> DotRanges(int pixels, int dots) {
  std::vector<std::pair<int, int>> ranges(dots);
  for (int d = 0; d < dots; ++d) {
    int first = static_cast<int>(static_cast<long long>(d) * pixels / dots);
    int last = static_cast<int>(static_cast<long long>(d + 1) * pixels / dots);
    ranges[d] = {first, std::max(last, first + 1)};
  }
  return ranges;
}

// Braille dot bits in a cell, column then row: the Unicode block numbers
// dots 1-2-3-7 down the left and 4-5-6-8 down the right.
constexpr std::uint8_t kBrailleBit[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

void AppendBraille(std::string& out, std::uint8_t bits) {
  if (bits == 0) {
    out += ' ';
    return;
  }
  const unsigned code = 0x2800u + bits;
  out += static_cast<char>(0xE0 | (code >> 12));
  out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (code & 0x3F));
}

char AsciiCell(bool top, bool bottom) {
  if (top && bottom) return ':';
  if (top) return '\'';
  if (bottom) return '.';
  return ' ';
}

}  // namespace

TextPicture RenderBraille(const Framebuffer& screen, int cols, int rows, bool utf8) {
  TextPicture picture;
  if (screen.Width <= 0 || screen.Height <= 0 || cols <= 0 || rows <= 0) return picture;
  const int cellDotsX = utf8 ? 2 : 1, cellDotsY = utf8 ? 4 : 2;
  // Dots are square: a cell is twice as high as wide.
  const double aspect = screen.Width * screen.PixelAspect / screen.Height;  // width over height
  int dotsX = cols * cellDotsX;
  int dotsY = static_cast<int>(std::lround(dotsX / aspect));
  if (dotsY > rows * cellDotsY) {
    dotsY = rows * cellDotsY;
    dotsX = std::max(1, static_cast<int>(std::lround(dotsY * aspect)));
  }
  dotsY = std::max(1, dotsY);
  const auto xs = DotRanges(screen.Width, dotsX), ys = DotRanges(screen.Height, dotsY);
  const int cellCols = (dotsX + cellDotsX - 1) / cellDotsX,
            cellRows = (dotsY + cellDotsY - 1) / cellDotsY;

  // The texts go into cells as characters; their pixel letters are left
  // out of the dots.
  const CellGrid grid{cellCols, cellRows, static_cast<double>(screen.Width) * cellDotsX / dotsX,
                      static_cast<double>(screen.Height) * cellDotsY / dotsY};
  const std::vector<CellText> texts = PlaceTexts(screen.Texts, grid);
  const Framebuffer* source = &screen;
  Framebuffer withoutTexts;
  if (!texts.empty()) {
    withoutTexts.Resize(screen.Width, screen.Height);
    withoutTexts.Pixels = screen.Pixels;
    for (const CellText& t : texts) {
      const ScreenText& box = screen.Texts[t.Source];
      for (int y = std::max(0, box.Top); y < std::min(screen.Height, box.Top + box.Height); ++y)
        for (int x = std::max(0, box.Left); x < std::min(screen.Width, box.Left + box.Width); ++x)
          withoutTexts.Pixels[static_cast<std::size_t>(y) * screen.Width + x] = 0;
    }
    source = &withoutTexts;
  }

  // Which dots are set, a row of dots at a time.
  std::vector<std::vector<bool>> dots(dotsY, std::vector<bool>(dotsX));
  for (int dy = 0; dy < dotsY; ++dy) {
    for (int y = ys[dy].first; y < ys[dy].second; ++y) {
      const std::uint8_t* row = source->Pixels.data() + static_cast<std::size_t>(y) * screen.Width;
      for (int dx = 0; dx < dotsX; ++dx) {
        if (dots[dy][dx]) continue;
        for (int x = xs[dx].first; x < xs[dx].second; ++x)
          if (row[x] != 0) {
            dots[dy][dx] = true;
            break;
          }
      }
    }
  }

  picture.Left = (cols - cellCols) / 2;
  picture.Top = (rows - cellRows) / 2;
  auto dot = [&](int dx, int dy) { return dx < dotsX && dy < dotsY && dots[dy][dx]; };
  // Each cell's bytes, then the texts over them.
  std::vector<std::vector<std::string>> cells(cellRows, std::vector<std::string>(cellCols));
  for (int cy = 0; cy < cellRows; ++cy) {
    for (int cx = 0; cx < cellCols; ++cx) {
      std::string& cell = cells[cy][cx];
      if (utf8) {
        std::uint8_t bits = 0;
        for (int i = 0; i < 2; ++i)
          for (int j = 0; j < 4; ++j)
            if (dot(cx * 2 + i, cy * 4 + j)) bits |= kBrailleBit[i][j];
        AppendBraille(cell, bits);
      } else {
        cell = AsciiCell(dot(cx, cy * 2), dot(cx, cy * 2 + 1));
      }
    }
  }
  for (const CellText& t : texts)
    for (std::size_t i = 0; i < t.Text.size(); ++i) {
      std::string& cell = cells[t.Row][t.Col + static_cast<int>(i)];
      cell.assign(1, t.Text[i]);
      if (t.Bold) cell = "\x1b[1m" + cell + "\x1b[22m";
    }
  for (const auto& row : cells) {
    std::string line;
    for (const std::string& cell : row) line += cell;
    picture.Lines.push_back(std::move(line));
  }
  picture.Texts = texts;
  picture.CellWidth = grid.CellWidth;
  picture.CellHeight = grid.CellHeight;
  return picture;
}

}  // namespace tarq
