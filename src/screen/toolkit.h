// Cell-level access to the text screen: cursor shape, filled rectangles,
// strings at a position, saved regions and framed boxes.
//
// Positions are column and row counted from 1 and are handed to the
// console's cursor positioning, which counts inside the console window; the
// window is the whole screen except while a box is drawn. Cell writes go
// straight into the screen at the cursor and do not move it, as the video
// BIOS did; strings go through the console and leave the cursor after them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/console.h"

namespace tarq {

// Six CP437 characters: top-left, top-right, bottom-left and bottom-right
// corner, horizontal edge, vertical edge.
using FrameChars = std::array<std::uint8_t, 6>;

// The five frame styles; style n is BoxStyles[n - 1].
inline constexpr std::array<FrameChars, 5> BoxStyles = {{
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},  // 1: double line
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},  // 2: double horizontal, single vertical
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},  // 3: single line
    {0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0},  // 4: light shade
    {0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2},  // 5: dark shade
}};

// A saved rectangle of cells, as SaveRegion fills it:
//   byte 0 row, 1 column, 2 height, 3 width of the rectangle, then for each
//   cell row by row from the top, left to right: character, attribute.
// The whole 80x25 screen takes 4 + 2 * 25 * 80 = 4004 bytes, the size of
// the one buffer the picker uses.
inline constexpr std::size_t RegionBufferSize = 4 + 2 * ScreenRows * ScreenCols;
using RegionBuffer = std::array<std::uint8_t, RegionBufferSize>;

// Bytes a region of the given size needs.
constexpr std::size_t RegionBytes(int height, int width) {
  return 4 + 2 * static_cast<std::size_t>(height) * static_cast<std::size_t>(width);
}

// Start-up: the console writes directly into the screen model already, so
// this only reads the video mode and records the active page.
void InitScreenToolkit(Console& console);

// The current video mode; records the active page as a side effect.
std::uint8_t GetVideoMode(Console& console);
// The page GetVideoMode recorded last.
std::uint8_t ActivePage();

// The normal cursor lines of a video mode: 6..7 for the colour text modes
// 0..3, 12..13 for the monochrome mode 7, 1..13 otherwise.
CursorShape NormalCursorShape(int mode);
void ShowCursor(Console& console);
void HideCursor(Console& console);

// Width copies of ch in attr from (col, row) on, for each of height rows.
void FillCells(Console& console, int row, int col, int height, int width, std::uint8_t ch,
               std::uint8_t attr);

// Writes s at (col, row) in attr and gives the console its attribute back.
void WriteAt(Console& console, int row, int col, std::uint8_t attr, std::string_view s);

// Saves the rectangle's cells into buffer. A rectangle that leaves the
// screen or does not fit the buffer is refused: false, nothing stored.
[[nodiscard]] bool SaveRegion(Console& console, int row, int col, int height, int width,
                              std::span<std::uint8_t> buffer);
// Puts back what SaveRegion stored; a header that does not describe a
// rectangle on the screen within the buffer is ignored.
void RestoreRegion(Console& console, std::span<const std::uint8_t> buffer);

// A frame of height rows and width columns with its top-left corner at
// (col, row), inside cleared to blanks in fillAttr when fill is set. Boxes
// smaller than 2x2, or reaching beyond the screen, are not drawn. A corner
// in the last cell of row 25 does not scroll the screen. Afterwards the
// window is as before and the cursor at its top-left cell.
void DrawBox(Console& console, int row, int col, int height, int width, std::uint8_t frameAttr,
             std::uint8_t fillAttr, const FrameChars& frame, bool fill);

}  // namespace tarq
