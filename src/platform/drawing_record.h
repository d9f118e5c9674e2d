// A record of what was drawn on the graphics screen, call by call, beside
// the pixels: for outputs that redraw the picture as shapes and text
// (vector graphics) instead of copying dots.
//
// Coordinates are those of the calls, pixels from the top left corner.
// A line goes from (X1, Y1) to (X2, Y2) with the 16-bit dot pattern of its
// style (the first dot in the top bit, 0xFFFF solid); an ellipse has its
// centre at (X1, Y1) and the radii X2 and Y2, from StartAngle to EndAngle
// degrees counter-clockwise from the right (0 to 360 the whole outline);
// a text has its top left corner at (X1, Y1) and the text size of the
// stroked font (a unit of its grid is Size / 2 pixels).
#pragma once

#include <string>
#include <vector>

namespace tarq {

struct DrawCall {
  enum class Kind { Line, Ellipse, Text };
  Kind What = Kind::Line;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  unsigned Pattern = 0xFFFF;
  bool Thick = false;
  int StartAngle = 0, EndAngle = 360;
  std::string Text;
  int Size = 1;

  static DrawCall Line(double x1, double y1, double x2, double y2, unsigned pattern, bool thick) {
    DrawCall c;
    c.X1 = x1, c.Y1 = y1, c.X2 = x2, c.Y2 = y2, c.Pattern = pattern, c.Thick = thick;
    return c;
  }
  static DrawCall Ellipse(double x, double y, double rx, double ry, bool thick, int start = 0,
                          int end = 360) {
    DrawCall c = Line(x, y, rx, ry, 0xFFFF, thick);
    c.What = Kind::Ellipse;
    c.StartAngle = start, c.EndAngle = end;
    return c;
  }
  static DrawCall Label(double x, double y, std::string text, int size) {
    DrawCall c = Line(x, y, x, y, 0xFFFF, false);
    c.What = Kind::Text;
    c.Text = std::move(text), c.Size = size;
    return c;
  }
};

using DrawingRecord = std::vector<DrawCall>;

}  // namespace tarq
