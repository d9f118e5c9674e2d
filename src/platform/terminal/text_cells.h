// Where the graphics screen's texts go when the picture is shown in
// terminal cells.
//
// A braille or ASCII cell is far coarser than the plot's pixel letters, so
// the texts the plot wrote (tick labels, the marks of poles and zeros) are
// written as real characters in the cells where they fall instead. Each
// text is centred on the cells under its pixel box; marks come first, then
// the labels in the order they were written, and a text whose cells are
// taken moves to the nearest free ones (a cell counts twice as high as it
// is wide). A label keeps a cell without text on either side of it in its
// row, so that it never runs into another label or a mark ("0 -1", not
// "0-1"); marks may touch marks. A text with no free place within a few
// cells is left as its pixels.
#pragma once

#include <string>
#include <vector>

#include "platform/framebuffer.h"

namespace tarq {

// The cells a picture is shown in: `Cols` by `Rows`, each covering
// `CellWidth` by `CellHeight` screen pixels from the screen's top left.
struct CellGrid {
  int Cols = 0, Rows = 0;
  double CellWidth = 1, CellHeight = 1;
};

struct CellText {
  int Col = 0, Row = 0;  // of the first character, from 0
  std::string Text;
  bool Bold = false;       // a mark
  std::size_t Source = 0;  // its index in the screen's texts
  friend bool operator==(const CellText&, const CellText&) = default;
};

std::vector<CellText> PlaceTexts(const std::vector<ScreenText>& texts, const CellGrid& grid);

}  // namespace tarq
