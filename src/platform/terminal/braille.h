// The framebuffer as text for a terminal: Unicode braille cells (2x4 dots a
// cell) or, without UTF-8, ASCII cells of 1x2 dots.
//
// The whole picture is scaled to fit `cols` by `rows` cells, keeping its
// proportions on the monitor it was made for (the framebuffer's pixel
// aspect, and terminal cells twice as high as wide), and centred. A dot is
// set when any pixel under it is set, so one-pixel lines stay visible when
// the picture is scaled down. The screen's texts are written in the cells
// as characters (see text_cells.h), marks in bold.
#pragma once

#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/terminal/text_cells.h"

namespace tarq {

struct TextPicture {
  int Left = 0, Top = 0;                 // cells before the picture, from 0
  std::vector<std::string> Lines;        // the picture's rows, UTF-8 or ASCII
  std::vector<CellText> Texts;           // the texts written in them, in picture cells
  double CellWidth = 0, CellHeight = 0;  // screen pixels a cell covers
};

TextPicture RenderBraille(const Framebuffer& screen, int cols, int rows, bool utf8);

}  // namespace tarq
