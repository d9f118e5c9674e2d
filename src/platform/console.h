// The 80x25 text screen as the DOS console and the PC video BIOS gave it.
//
// The screen is plain data: 25 rows of 80 cells, each a CP437 character
// byte and a PC attribute byte (low nibble foreground, bit 3 intensity,
// high nibble background). Positions are column, row counted from 1.
// Console output works inside a window (the whole screen unless moved):
// the cursor is kept relative to the window's top-left cell, text wraps at
// its right edge and scrolls it at its bottom. The cell-level calls work on
// absolute screen positions, as the video BIOS did. The terminal front end
// only ever reads this model.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tarq {

inline constexpr int ScreenCols = 80;
inline constexpr int ScreenRows = 25;
inline constexpr std::uint8_t NormalAttr = 0x07;

struct Cell {
  std::uint8_t Ch = ' ';
  std::uint8_t Attr = NormalAttr;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Window {
  int Left = 1, Top = 1, Right = ScreenCols, Bottom = ScreenRows;
};

struct CursorShape {
  int Start = 6, End = 7;
  bool Hidden = false;
};

class Console {
 public:
  Console();

  // --- console output at the cursor, in the current attribute ---
  void Write(std::string_view text);
  void WriteLn(std::string_view text = {});
  void ClrScr();
  void ClrEol();
  // Position inside the window, counted from 1.
  void GotoXY(int col, int row);
  int WhereX() const { return cursorCol_ - window_.Left + 1; }
  int WhereY() const { return cursorRow_ - window_.Top + 1; }
  void SetWindow(const Window& w);
  const Window& GetWindow() const { return window_; }

  std::uint8_t TextAttr() const { return attr_; }
  void SetTextAttr(std::uint8_t attr) { attr_ = attr; }
  void HighVideo() { attr_ |= 0x08; }
  void LowVideo() { attr_ &= 0xF7; }
  void NormVideo() { attr_ = startAttr_; }

  // --- cell-level access, absolute screen positions ---
  // Cursor as the BIOS sees it: absolute column and row.
  int CursorCol() const { return cursorCol_; }
  int CursorRow() const { return cursorRow_; }
  Cell ReadCellAtCursor() const;
  // Writes `count` copies from the cursor on without moving the cursor.
  void WriteCellsAtCursor(std::uint8_t ch, std::uint8_t attr, int count);
  void SetCursorShape(CursorShape shape) { shape_ = shape; }
  CursorShape GetCursorShape() const { return shape_; }
  int VideoMode() const { return 3; }
  int ActivePage() const { return 0; }

  // --- the model, for front ends and tests ---
  const Cell& At(int col, int row) const { return cells_[row - 1][col - 1]; }
  std::string RowText(int row) const;  // the 80 characters of a row
  int BellCount() const { return bells_; }
  // Called for each bell, so that a real front end can beep.
  void OnBell(std::function<void()> f) { onBell_ = std::move(f); }

 private:
  void PutChar(std::uint8_t ch);
  void LineFeed();
  void ScrollWindowUp();

  std::array<std::array<Cell, ScreenCols>, ScreenRows> cells_{};
  Window window_{};
  int cursorCol_ = 1, cursorRow_ = 1;  // absolute
  std::uint8_t attr_ = NormalAttr;
  std::uint8_t startAttr_ = NormalAttr;
  CursorShape shape_{};
  int bells_ = 0;
  std::function<void()> onBell_;
};

}  // namespace tarq
