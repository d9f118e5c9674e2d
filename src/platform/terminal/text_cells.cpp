#include "platform/terminal/text_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tarq {

namespace {

// How far a text may move from its own place, in rows and columns.
constexpr int kMoveRows = 2, kMoveCols = 12;

struct Offset {
  int Rows, Cols;
};

// Every move within reach, nearest first; a row weighs two columns.
const std::vector<Offset>& Moves() {
  static const std::vector<Offset> moves = [] {
    std::vector<Offset> all;
    for (int dr = -kMoveRows; dr <= kMoveRows; ++dr)
      for (int dc = -kMoveCols; dc <= kMoveCols; ++dc) all.push_back({dr, dc});
    // At equal distance a move along the row comes first.
    std::stable_sort(all.begin(), all.end(), [](Offset a, Offset b) {
      int costA = 4 * a.Rows * a.Rows + a.Cols * a.Cols,
          costB = 4 * b.Rows * b.Rows + b.Cols * b.Cols;
      if (costA != costB) return costA < costB;
      return std::abs(a.Rows) < std::abs(b.Rows);
    });
    return all;
  }();
  return moves;
}

class Cells {
 public:
  explicit Cells(const CellGrid& grid)
      : grid_(grid), taken_(static_cast<std::size_t>(grid.Cols) * grid.Rows, 0) {}
  // Whether `length` cells from `col` are free, with `margin` free cells
  // (or the picture's edge) on either side.
  bool Free(int col, int row, int length, int margin) const {
    if (row < 0 || row >= grid_.Rows || col < 0 || col + length > grid_.Cols) return false;
    for (int c = std::max(0, col - margin); c < std::min(grid_.Cols, col + length + margin); ++c)
      if (taken_[Index(c, row)] != 0) return false;
    return true;
  }
  char At(int col, int row) const { return taken_[Index(col, row)]; }
  void Take(int col, int row, const std::string& text) {
    for (int i = 0; i < static_cast<int>(text.size()); ++i) taken_[Index(col + i, row)] = text[i];
  }

 private:
  std::size_t Index(int col, int row) const {
    return static_cast<std::size_t>(row) * grid_.Cols + col;
  }
  const CellGrid& grid_;
  std::vector<char> taken_;
};

}  // namespace

std::vector<CellText> PlaceTexts(const std::vector<ScreenText>& texts, const CellGrid& grid) {
  std::vector<CellText> placed;
  if (grid.Cols <= 0 || grid.Rows <= 0 || !(grid.CellWidth > 0) || !(grid.CellHeight > 0))
    return placed;
  Cells cells(grid);
  auto place = [&](std::size_t index) {
    const ScreenText& t = texts[index];
    std::string text = t.Text.substr(0, static_cast<std::size_t>(grid.Cols));
    if (text.empty()) return;
    const int length = static_cast<int>(text.size());
    const double cx = t.Left + t.Width / 2.0, cy = t.Top + t.Height / 2.0;
    // Off the picture (a root beyond the window): nothing to write.
    if (!(cx >= 0 && cy >= 0 && cx < grid.Cols * grid.CellWidth &&
          cy < grid.Rows * grid.CellHeight))
      return;
    const int row = std::min(grid.Rows - 1, static_cast<int>(cy / grid.CellHeight));
    const int col =
        std::clamp(static_cast<int>(std::floor(cx / grid.CellWidth - length / 2.0 + 0.5)), 0,
                   grid.Cols - length);
    // A mark on a mark of its own kind (a double pole) is already shown.
    if (t.Mark && length == 1 && cells.At(col, row) == text[0]) return;
    for (Offset move : Moves()) {
      int c = col + move.Cols, r = row + move.Rows;
      if (!cells.Free(c, r, length, t.Mark ? 0 : 1)) continue;
      cells.Take(c, r, text);
      placed.push_back({c, r, text, t.Mark, index});
      return;
    }
  };
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (texts[i].Mark) place(i);
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (!texts[i].Mark) place(i);
  return placed;
}

}  // namespace tarq
