/*
 * Puts characters, boxes and saved rectangles on the text screen by moving the console's cursor
 * and writing there. FillCells and the region routines write or read cells directly, while WriteAt
 * goes through the console's text output; DrawBox combines both. The one piece of state kept
 * between calls is the active page, which is refreshed whenever the video mode is read.
 */
#include "screen/toolkit.h"

#include <string>

namespace tarq {

namespace {

std::uint8_t activePage = 0;

// Counts from 1 and accepts empty rectangles. Row 25 with height 1 ends at 25 + 1 - 1 = 25 and
// passes; height 2 ends at 26 and fails.
bool OnScreen(int row, int col, int height, int width) {
  return row >= 1 && col >= 1 && height >= 0 && width >= 0 && row + height - 1 <= ScreenRows &&
         col + width - 1 <= ScreenCols;
}

}  // namespace

void InitScreenToolkit(Console& console) { GetVideoMode(console); }

std::uint8_t GetVideoMode(Console& console) {
  activePage = static_cast<std::uint8_t>(console.ActivePage());
  return static_cast<std::uint8_t>(console.VideoMode());
}

std::uint8_t ActivePage() { return activePage; }

CursorShape NormalCursorShape(int mode) {
  if (mode >= 0 && mode <= 3) return CursorShape{6, 7, false};
  if (mode == 7) return CursorShape{12, 13, false};
  return CursorShape{1, 13, false};
}

// Reads the mode anew on each call, so the recorded page is refreshed too. The cursor gets the
// mode's normal lines, not the shape it had before HideCursor.
void ShowCursor(Console& console) {
  console.SetCursorShape(NormalCursorShape(GetVideoMode(console)));
}

void HideCursor(Console& console) {
  // Starting from the current shape keeps its scan lines; only the hidden flag changes.
  CursorShape shape = console.GetCursorShape();
  shape.Hidden = true;
  console.SetCursorShape(shape);
}

void FillCells(Console& console, int row, int col, int height, int width, std::uint8_t ch,
               std::uint8_t attr) {
  // DrawBox passes width - 2, which is 0 for a box two columns wide. A height of zero or less
  // needs no test because the loop then does not run.
  if (width <= 0) return;
  for (int r = row; r < row + height; ++r) {
    console.GotoXY(col, r);
    console.WriteCellsAtCursor(ch, attr, width);
  }
}

void WriteAt(Console& console, int row, int col, std::uint8_t attr, std::string_view s) {
  std::uint8_t saved = console.TextAttr();
  console.SetTextAttr(attr);
  console.GotoXY(col, row);
  console.Write(s);
  console.SetTextAttr(saved);
}

bool SaveRegion(Console& console, int row, int col, int height, int width,
                std::span<std::uint8_t> buffer) {
  // OnScreen must come first: it rules out negative sizes, which RegionBytes would turn into huge
  // unsigned numbers. Passing both tests also guarantees room for the four header bytes.
  if (!OnScreen(row, col, height, width) || RegionBytes(height, width) > buffer.size())
    return false;
  buffer[0] = static_cast<std::uint8_t>(row);
  buffer[1] = static_cast<std::uint8_t>(col);
  buffer[2] = static_cast<std::uint8_t>(height);
  buffer[3] = static_cast<std::uint8_t>(width);
  std::size_t at = 4;
  for (int r = row; r < row + height; ++r)
    for (int c = col; c < col + width; ++c) {
      // Reading a cell does not advance the cursor, so each cell is addressed separately. The
      // cursor is left on the last cell read, not put back.
      console.GotoXY(c, r);
      Cell cell = console.ReadCellAtCursor();
      buffer[at++] = cell.Ch;
      buffer[at++] = cell.Attr;
    }
  return true;
}

void RestoreRegion(Console& console, std::span<const std::uint8_t> buffer) {
  // The header itself must be present before its four bytes can be read.
  if (buffer.size() < 4) return;
  int row = buffer[0], col = buffer[1], height = buffer[2], width = buffer[3];
  if (!OnScreen(row, col, height, width) || RegionBytes(height, width) > buffer.size()) return;
  std::size_t at = 4;
  for (int r = row; r < row + height; ++r)
    for (int c = col; c < col + width; ++c) {
      console.GotoXY(c, r);
      console.WriteCellsAtCursor(buffer[at], buffer[at + 1], 1);
      at += 2;
    }
}

void DrawBox(Console& console, int row, int col, int height, int width, std::uint8_t frameAttr,
             std::uint8_t fillAttr, const FrameChars& frame, bool fill) {
  if (height < 2 || width < 2 || !OnScreen(row, col, height, width)) return;
  auto glyph = [&](int i) { return std::string(1, static_cast<char>(frame[i])); };
  // With the window's bottom edge one row below the screen, the corner in
  // the last cell of row 25 moves the cursor to row 26 instead of scrolling.
  Window saved = console.GetWindow();
  Window tall = saved;
  tall.Bottom = ScreenRows + 1;
  console.SetWindow(tall);

  int bottom = row + height - 1, right = col + width - 1;
  WriteAt(console, row, col, frameAttr, glyph(0));
  FillCells(console, row, col + 1, 1, width - 2, frame[4], frameAttr);
  WriteAt(console, row, right, frameAttr, glyph(1));
  // Only the rows between the corners get side edges: row 5 with height 4 gives bottom 8, so the
  // sides are drawn on rows 6 and 7.
  for (int r = row + 1; r < bottom; ++r) {
    WriteAt(console, r, col, frameAttr, glyph(5));
    WriteAt(console, r, right, frameAttr, glyph(5));
  }
  WriteAt(console, bottom, col, frameAttr, glyph(2));
  FillCells(console, bottom, col + 1, 1, width - 2, frame[4], frameAttr);
  WriteAt(console, bottom, right, frameAttr, glyph(3));
  if (fill) FillCells(console, row + 1, col + 1, height - 2, width - 2, ' ', fillAttr);

  console.SetWindow(saved);  // also puts the cursor at the window's top-left cell
}

}  // namespace tarq
