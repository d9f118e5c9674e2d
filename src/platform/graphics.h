// Our graphics kernel: a software framebuffer with the operations of a
// BGI-style kernel that the plot and the hardcopy use.
//
// Coordinates are pixels, origin top left, x to the right, y downwards, on
// the whole screen 0..MaxX() by 0..MaxY(); everything is clipped at the
// screen's edges, and coordinates far outside it cost nothing (drawing time
// is bounded by the screen's size). Everything is drawn in colour 15 on the
// background 0.
//
// The adapter is "detected" from the environment variable TARQ_ADAPTER
// (see `AdapterNames`); unset, it is the VGA at 640x480 with square pixels.
// The kernel shows its framebuffer on a `GraphicsDisplay`; without one it
// cannot open, as a PC without a graphics adapter.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/drawing_record.h"
#include "platform/environment.h"
#include "platform/framebuffer.h"
#include "platform/graphics_display.h"

namespace tarq {

namespace gfx {
// Results, 0 for success as the kernel's last result reports them.
inline constexpr int Ok = 0;
inline constexpr int NotDetected = -2;
inline constexpr int InvalidDriver = -4;
inline constexpr int UnknownAdapter = -10;
inline constexpr int InvalidFont = -13;

// Adapter numbers; the plot tells only the CGA apart.
inline constexpr int Detect = 0, Cga = 1, Mcga = 2, Ega = 3, Herc = 7, Att = 8, Vga = 9,
                     Pc3270 = 10;

// Line styles and thicknesses.
inline constexpr int SolidLine = 0, DottedLine = 1, CenterLine = 2, DashedLine = 3;
inline constexpr int NormalWidth = 1, ThickWidth = 3;

inline constexpr int SmallFont = 2;
inline constexpr int HorizDir = 0;

// The drivers a program registers.
enum class Driver { CgaMcga, EgaVga, HercDriver, AttDriver, Pc3270Driver };
}  // namespace gfx

// The TARQ_ADAPTER values the kernel emulates, for help texts.
std::string_view AdapterNames();

struct LineSettings {
  int Style = gfx::SolidLine;
  unsigned Pattern = 0xFFFF;  // used by a user-defined style only
  int Thickness = gfx::NormalWidth;
  friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

class Graphics {
 public:
  Graphics(const Environment& env, GraphicsDisplay* display) : env_(env), display_(display) {}
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // Registration of the built-in drivers and the font: 0 or more on
  // success, negative on failure (also the last result).
  int RegisterDriver(gfx::Driver driver);
  int RegisterSmallFont();
  // Opens the graphics screen. `adapter` 0 detects; on return it is the
  // adapter found. The outcome is the last result.
  void Init(int& adapter, int& mode, std::string_view driverPath);
  // The last result, and reset to Ok.
  int Result();
  static std::string ErrorText(int code);
  bool IsOpen() const { return open_; }

  void Clear();
  // Back to the text screen; the framebuffer keeps its last picture.
  void Close();
  // Hands the picture as it is now to the display.
  void Show();
  // What the display may tell about the point under the pointer while the
  // screen is open; null for nothing. Closing the screen drops it.
  void SetPointerReadout(const PointerReadout* readout);

  int MaxX() const { return screen_.Width - 1; }
  int MaxY() const { return screen_.Height - 1; }
  // Width over height of a pixel, as x and y parts of 10000.
  int AspectX() const { return aspectX_; }
  int AspectY() const { return 10000; }

  void Line(int x1, int y1, int x2, int y2);
  void Rectangle(int x1, int y1, int x2, int y2);
  // The vertical radius is r corrected by the pixel aspect, so that the
  // circle looks round on the monitor.
  void Circle(int x, int y, int r);
  // An outline from startAngle to endAngle (degrees, counter-clockwise from
  // the right); 0 to 360 is the full ellipse with exactly these radii.
  void Ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius);
  // A full ellipse whose centre and radii need not be whole pixels (or
  // fit an int): each outline point is rounded on its own, so the ends of
  // the axes fall on the rounded centre plus or minus the radii.
  void EllipseAt(double x, double y, double xRadius, double yRadius);

  LineSettings GetLineSettings() const { return line_; }
  void SetLineStyle(int style, unsigned pattern, int thickness);
  void SetTextStyle(int font, int direction, int size);
  int TextSize() const { return textSize_; }
  void MoveTo(int x, int y) {
    curX_ = x;
    curY_ = y;
  }
  int GetX() const { return curX_; }
  int GetY() const { return curY_; }
  // Text with its top left corner at the current position, which moves on
  // to the text's end.
  void OutText(std::string_view text);
  int TextWidth(std::string_view text) const;
  int TextHeight() const;
  // Notes a mark drawn round (x, y), `radius` pixels each way, that a
  // coarse display may show as the character `symbol`; draws nothing.
  void NoteMark(int x, int y, int radius, char symbol);
  int GetPixel(int x, int y) const { return screen_.At(x, y); }
  void PutPixel(int x, int y, int colour) { screen_.Set(x, y, colour); }

  const Framebuffer& Screen() const { return screen_; }
  // Closes the screen and hands its framebuffer over, the kernel keeping
  // none: for a picture drawn only to be kept.
  Framebuffer TakeScreen();

  // Every line, ellipse and text drawn from now on is also appended to
  // `record` (nullptr stops recording). The pixels are the same either way.
  void RecordInto(DrawingRecord* record) { record_ = record; }

 private:
  void Plot(long long x, long long y);
  void Brush(long long x, long long y, bool xMajor);
  void StrokeLine(long long x1, long long y1, long long x2, long long y2, unsigned pattern,
                  bool thick);
  void Outline(double cx, double cy, double rx, double ry, int startAngle, int endAngle);
  // A circle of radius R as Circle draws it: its vertical radius, and the
  // pixels of Outline's full ellipse as offsets from the centre, which
  // reach at most ReachX and ReachY from it. No points where they do not
  // follow from the radii alone.
  struct CircleOffsets {
    int R = 0, AspectX = 0;
    bool Thick = false;
    double Ry = 0;
    int ReachX = 0, ReachY = 0;
    std::vector<std::pair<int, int>> Points;
  };
  const CircleOffsets& CircleOf(int r, bool thick);
  unsigned Pattern() const;

  const Environment& env_;
  GraphicsDisplay* display_;
  Framebuffer screen_;
  bool open_ = false;
  int result_ = gfx::Ok;
  int aspectX_ = 10000;
  LineSettings line_;
  int textSize_ = 1;
  int curX_ = 0, curY_ = 0;
  int colour_ = 15;
  unsigned registered_ = 0;  // bit per gfx::Driver
  bool fontRegistered_ = false;
  bool thick_ = false;  // the brush of the line being drawn
  DrawingRecord* record_ = nullptr;
  std::vector<CircleOffsets> circles_;  // the few radii a plot uses
};

}  // namespace tarq
