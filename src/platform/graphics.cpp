#include "platform/graphics.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "build.h"

namespace tarq {

namespace {

struct AdapterInfo {
  const char* Name;
  int Number;
  gfx::Driver Needs;
  int Width, Height;
  int AspectX;  // pixel width over height on a 4:3 monitor, in parts of 10000
};

// What detection can find; the first is what a machine without
// TARQ_ADAPTER has.
constexpr AdapterInfo kAdapters[] = {
    {"vga", gfx::Vga, gfx::Driver::EgaVga, 640, 480, 10000},
    {"cga", gfx::Cga, gfx::Driver::CgaMcga, 640, 200, 4167},
    {"mcga", gfx::Mcga, gfx::Driver::CgaMcga, 640, 480, 10000},
    {"ega", gfx::Ega, gfx::Driver::EgaVga, 640, 350, 7292},
    {"herc", gfx::Herc, gfx::Driver::HercDriver, 720, 348, 6444},
    {"att", gfx::Att, gfx::Driver::AttDriver, 640, 400, 8333},
    {"pc3270", gfx::Pc3270, gfx::Driver::Pc3270Driver, 720, 350, 6481},
};

// Bit patterns of the line styles, the first dot in the top bit.
constexpr unsigned kStylePatterns[] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

// The small stroked font: each glyph is polylines on a grid 4 units wide
// and 6 high (y downwards from the top of the capitals), and an advance.
struct Glyph {
  char Ch;
  int Advance;
  std::initializer_list<std::initializer_list<std::array<int, 2>>> Strokes;
};

const Glyph kGlyphs[] = {
    {'0', 6, {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
    {'1', 6, {{{1, 1}, {2, 0}, {2, 6}}, {{1, 6}, {3, 6}}}},
    {'2', 6, {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {0, 6}, {4, 6}}}},
    {'3', 6, {{{0, 0}, {4, 0}, {2, 2}, {3, 2}, {4, 3}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
    {'4', 6, {{{3, 6}, {3, 0}, {0, 4}, {4, 4}}}},
    {'5', 6, {{{4, 0}, {0, 0}, {0, 2}, {3, 2}, {4, 3}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
    {'6', 6, {{{3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}}},
    {'7', 6, {{{0, 0}, {4, 0}, {1, 6}}}},
    {'8',
     6,
     {{{1, 3},
       {0, 2},
       {0, 1},
       {1, 0},
       {3, 0},
       {4, 1},
       {4, 2},
       {3, 3},
       {1, 3},
       {0, 4},
       {0, 5},
       {1, 6},
       {3, 6},
       {4, 5},
       {4, 4},
       {3, 3}}}},
    {'9', 6, {{{4, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}}}},
    {'-', 5, {{{0, 3}, {3, 3}}}},
    {'+', 6, {{{0, 3}, {4, 3}}, {{2, 1}, {2, 5}}}},
    {'.', 3, {{{1, 5}, {1, 6}}}},
    {'E', 6, {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
    {' ', 4, {}},
};

const Glyph* FindGlyph(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.Ch == c) return &g;
  return nullptr;
}

constexpr int kUnknownAdvance = 6;

const AdapterInfo* FindAdapter(int number) {
  for (const AdapterInfo& a : kAdapters)
    if (a.Number == number) return &a;
  return nullptr;
}

}  // namespace

std::string_view AdapterNames() {
  return "vga (the default), cga, mcga, ega, herc, att, pc3270, none";
}

Graphics::~Graphics() { Close(); }

int Graphics::RegisterDriver(gfx::Driver driver) {
  registered_ |= 1u << static_cast<unsigned>(driver);
  return static_cast<int>(driver);
}

int Graphics::RegisterSmallFont() {
  fontRegistered_ = true;
  return gfx::SmallFont;
}

void Graphics::Init(int& adapter, int& mode, std::string_view) {
  Close();
  result_ = gfx::Ok;
  if (adapter == gfx::Detect) {
    std::string name = env_.Get("TARQ_ADAPTER").value_or("vga");
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "none") {
      result_ = gfx::NotDetected;
      return;
    }
    const AdapterInfo* found = nullptr;
    for (const AdapterInfo& a : kAdapters)
      if (name == a.Name) found = &a;
    if (found == nullptr) {
      result_ = gfx::UnknownAdapter;
      return;
    }
    adapter = found->Number;
  }
  const AdapterInfo* info = FindAdapter(adapter);
  if (info == nullptr) {
    result_ = gfx::UnknownAdapter;
    return;
  }
  if ((registered_ & (1u << static_cast<unsigned>(info->Needs))) == 0) {
    result_ = gfx::InvalidDriver;
    return;
  }
  mode = 0;
  screen_.Resize(info->Width, info->Height);
  screen_.PixelAspect = info->AspectX / 10000.0;
  aspectX_ = info->AspectX;
  if (display_ == nullptr || !display_->Open(screen_)) {
    result_ = gfx::NotDetected;
    return;
  }
  open_ = true;
  line_ = LineSettings{};
  textSize_ = 1;
  curX_ = curY_ = 0;
}

int Graphics::Result() {
  int r = result_;
  result_ = gfx::Ok;
  return r;
}

std::string Graphics::ErrorText(int code) {
  switch (code) {
    case gfx::Ok:
      return "No error";
    case gfx::NotDetected:
      return "Graphics hardware not detected";
    case gfx::InvalidDriver:
      return "Invalid device driver file";
    case gfx::UnknownAdapter:
      return "Unknown graphics adapter (TARQ_ADAPTER)";
    case gfx::InvalidFont:
      return "Invalid font file";
    default:
      return "Graphics error (" + std::to_string(code) + ")";
  }
}

void Graphics::Clear() {
  std::fill(screen_.Pixels.begin(), screen_.Pixels.end(), 0);
  screen_.Texts.clear();
  curX_ = curY_ = 0;
}

void Graphics::Close() {
  if (!open_) return;
  open_ = false;
  if (display_ != nullptr) {
    display_->SetPointerReadout(nullptr);
    display_->Close();
  }
}

Framebuffer Graphics::TakeScreen() {
  Close();
  Framebuffer taken = std::move(screen_);
  screen_ = Framebuffer{};
  return taken;
}

void Graphics::SetPointerReadout(const PointerReadout* readout) {
  if (open_ && display_ != nullptr) display_->SetPointerReadout(readout);
}

void Graphics::Show() {
  if (open_ && display_ != nullptr) display_->Show(screen_);
}

void Graphics::SetLineStyle(int style, unsigned pattern, int thickness) {
  line_.Style = std::clamp(style, 0, 4);
  line_.Pattern = pattern & 0xFFFF;
  line_.Thickness = thickness == gfx::ThickWidth ? gfx::ThickWidth : gfx::NormalWidth;
}

unsigned Graphics::Pattern() const {
  return line_.Style < 4 ? kStylePatterns[line_.Style] : line_.Pattern;
}

void Graphics::SetTextStyle(int font, int, int size) {
  if (font == gfx::SmallFont && !fontRegistered_) result_ = gfx::InvalidFont;
  textSize_ = std::clamp(size, 1, 10);
}

void Graphics::Plot(long long x, long long y) { screen_.Set(x, y, colour_); }

// A thick line is three pixels wide across its major direction.
void Graphics::Brush(long long x, long long y, bool xMajor) {
  Plot(x, y);
  if (!thick_) return;
  if (xMajor) {
    Plot(x, y - 1);
    Plot(x, y + 1);
  } else {
    Plot(x - 1, y);
    Plot(x + 1, y);
  }
}

// The minor offset of step i of n on a line rising by `rise`: i * rise / n
// rounded, exactly in integers while that cannot overflow; lines longer
// than that lie almost wholly off the screen and take the extended type.
namespace {
long long MinorStep(long long i, long long rise, long long n) {
  if (n == 0) return 0;
  if (n < (1LL << 30)) return (2 * i * rise + n) / (2 * n);
  return static_cast<long long>(std::floor(static_cast<long double>(i) * rise / n + 0.5L));
}
}  // namespace

// Steps along the major axis; point i has the minor coordinate rounded from
// the exact line. Only the steps whose major coordinate lies on the screen
// are visited, and the pattern keeps its phase from the line's start.
void Graphics::StrokeLine(long long x1, long long y1, long long x2, long long y2, unsigned pattern,
                          bool thick) {
  thick_ = thick;
  const long long dx = x2 - x1, dy = y2 - y1;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const long long a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  const long long da = xMajor ? dx : dy, db = xMajor ? dy : dx;
  const long long n = std::llabs(da);
  const long long sa = da < 0 ? -1 : 1;
  const long long limit = (xMajor ? screen_.Width : screen_.Height) - 1;
  // Steps i with 0 <= a1 + sa*i <= limit.
  long long lo = 0, hi = n;
  if (sa > 0) {
    lo = std::max(lo, -a1);
    hi = std::min(hi, limit - a1);
  } else {
    lo = std::max(lo, a1 - limit);
    hi = std::min(hi, a1);
  }
  const long long adb = std::llabs(db), sb = db < 0 ? -1 : 1;
  for (long long i = lo; i <= hi; ++i) {
    if (((pattern >> (15 - (i & 15))) & 1u) == 0) continue;
    long long minor = MinorStep(i, adb, n);
    long long a = a1 + sa * i, b = b1 + sb * minor;
    if (xMajor)
      Brush(a, b, true);
    else
      Brush(b, a, false);
  }
  thick_ = false;
}

void Graphics::Line(int x1, int y1, int x2, int y2) {
  if (record_ != nullptr)
    record_->push_back(
        DrawCall::Line(x1, y1, x2, y2, Pattern(), line_.Thickness == gfx::ThickWidth));
  StrokeLine(x1, y1, x2, y2, Pattern(), line_.Thickness == gfx::ThickWidth);
}

void Graphics::Rectangle(int x1, int y1, int x2, int y2) {
  Line(x1, y1, x2, y1);
  Line(x2, y1, x2, y2);
  Line(x2, y2, x1, y2);
  Line(x1, y2, x1, y1);
}

namespace {

bool AngleInArc(double dx, double dy, int startAngle, int endAngle) {
  if (endAngle - startAngle >= 360) return true;
  double a = std::atan2(-dy, dx) * 180.0 / M_PI;  // screen y runs downwards
  if (a < 0) a += 360;
  double s = std::fmod(startAngle, 360.0), e = std::fmod(endAngle, 360.0);
  if (s < 0) s += 360;
  if (e < 0) e += 360;
  return s <= e ? (a >= s && a <= e) : (a >= s || a <= e);
}

}  // namespace

// Rounds to the nearest pixel by the program's rule for halves.
double RoundPixel(double v) { return HalvesToEven ? std::nearbyint(v) : std::round(v); }

// The outline is found column by column and row by row over the screen
// only, which leaves no gaps on either the flat or the steep parts and
// takes time bounded by the screen's size for any radius. The four ends of
// the axes are the centre plus or minus the radii, rounded.
void Graphics::Outline(double cx, double cy, double rx, double ry, int startAngle, int endAngle) {
  if (!(rx >= 0 && ry >= 0) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rx) ||
      !std::isfinite(ry))
    return;
  auto plotIf = [&](double x, double y) {
    if (x >= 0 && y >= 0 && x < screen_.Width && y < screen_.Height &&
        AngleInArc(x - cx, y - cy, startAngle, endAngle))
      Plot(static_cast<long long>(x), static_cast<long long>(y));
  };
  const double x0 = std::max(0.0, std::ceil(cx - rx)),
               x1 = std::min(screen_.Width - 1.0, std::floor(cx + rx));
  for (double x = x0; x <= x1; ++x) {
    double t = rx == 0 ? 0.0 : (x - cx) / rx;
    double h = ry * std::sqrt(std::max(0.0, 1.0 - t * t));
    plotIf(x, RoundPixel(cy - h));
    plotIf(x, RoundPixel(cy + h));
  }
  const double y0 = std::max(0.0, std::ceil(cy - ry)),
               y1 = std::min(screen_.Height - 1.0, std::floor(cy + ry));
  for (double y = y0; y <= y1; ++y) {
    double t = ry == 0 ? 0.0 : (y - cy) / ry;
    double w = rx * std::sqrt(std::max(0.0, 1.0 - t * t));
    plotIf(RoundPixel(cx - w), y);
    plotIf(RoundPixel(cx + w), y);
  }
  plotIf(RoundPixel(cx + rx), RoundPixel(cy));
  plotIf(RoundPixel(cx - rx), RoundPixel(cy));
  plotIf(RoundPixel(cx), RoundPixel(cy - ry));
  plotIf(RoundPixel(cx), RoundPixel(cy + ry));
}

void Graphics::EllipseAt(double x, double y, double xRadius, double yRadius) {
  if (record_ != nullptr)
    record_->push_back(
        DrawCall::Ellipse(x, y, xRadius, yRadius, line_.Thickness == gfx::ThickWidth));
  if (line_.Thickness == gfx::ThickWidth) {
    for (int d = -1; d <= 1; ++d)
      Outline(x, y, std::max(0.0, xRadius + d), std::max(0.0, yRadius + d), 0, 360);
  } else {
    Outline(x, y, xRadius, yRadius, 0, 360);
  }
}

void Graphics::Ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius) {
  if (record_ != nullptr)
    record_->push_back(DrawCall::Ellipse(x, y, xRadius, yRadius, line_.Thickness == gfx::ThickWidth,
                                         startAngle, endAngle));
  if (line_.Thickness == gfx::ThickWidth) {
    for (int d = -1; d <= 1; ++d)
      Outline(x, y, std::max(0.0, double(xRadius) + d), std::max(0.0, double(yRadius) + d),
              startAngle, endAngle);
  } else {
    Outline(x, y, xRadius, yRadius, startAngle, endAngle);
  }
}

namespace {

// The largest radius whose outline offsets are kept.
constexpr int kMaxKeptRadius = 2048;

// The whole number nearest v, where no rounding of v by the centre it is
// added to can change it: about a centre below 2^31 the sum is exact to
// 2^-22, so v must not lie within a millionth of a half.
bool NearestWhole(double v, int& n) {
  if (std::fabs(v - std::floor(v) - 0.5) < 1e-6) return false;
  n = static_cast<int>(std::lround(v));
  return true;
}

// The pixels Outline plots for the full ellipse with whole radii about a
// whole centre, as offsets from that centre: its steps are offsets from
// the centre already, so each rounded point is the centre plus the
// rounded offset. False where a point lies too near a half for that.
bool AddOutlineOffsets(int rx, int ry, std::vector<std::pair<int, int>>& points) {
  const double drx = rx, dry = ry;
  for (int k = -rx; k <= rx; ++k) {
    const double t = rx == 0 ? 0.0 : k / drx;
    int n = 0;
    if (!NearestWhole(dry * std::sqrt(std::max(0.0, 1.0 - t * t)), n)) return false;
    points.push_back({k, -n});
    points.push_back({k, n});
  }
  for (int k = -ry; k <= ry; ++k) {
    const double t = ry == 0 ? 0.0 : k / dry;
    int n = 0;
    if (!NearestWhole(drx * std::sqrt(std::max(0.0, 1.0 - t * t)), n)) return false;
    points.push_back({-n, k});
    points.push_back({n, k});
  }
  points.insert(points.end(), {{rx, 0}, {-rx, 0}, {0, -ry}, {0, ry}});
  return true;
}

}  // namespace

// A plot draws thousands of small circles of one or two sizes: their
// outlines are worked out once, as offsets from the centre.
const Graphics::CircleOffsets& Graphics::CircleOf(int r, bool thick) {
  for (const CircleOffsets& c : circles_)
    if (c.R == r && c.AspectX == aspectX_ && c.Thick == thick) return c;
  CircleOffsets c;
  c.R = r;
  c.AspectX = aspectX_;
  c.Thick = thick;
  c.Ry = RoundPixel(static_cast<double>(r) * aspectX_ / 10000);
  const int ry = static_cast<int>(c.Ry);
  if (r >= 0 && ry >= 0 && r <= kMaxKeptRadius && ry <= kMaxKeptRadius) {
    bool exact = true;
    for (int d = thick ? -1 : 0; d <= (thick ? 1 : 0) && exact; ++d)
      exact = AddOutlineOffsets(std::max(0, r + d), std::max(0, ry + d), c.Points);
    std::sort(c.Points.begin(), c.Points.end());
    c.Points.erase(std::unique(c.Points.begin(), c.Points.end()), c.Points.end());
    if (!exact) c.Points.clear();
    for (const auto& [dx, dy] : c.Points) {
      c.ReachX = std::max(c.ReachX, std::abs(dx));
      c.ReachY = std::max(c.ReachY, std::abs(dy));
    }
  }
  circles_.push_back(std::move(c));
  return circles_.back();
}

void Graphics::Circle(int x, int y, int r) {
  const bool thick = line_.Thickness == gfx::ThickWidth;
  const CircleOffsets& c = CircleOf(r, thick);
  if (c.Points.empty()) {
    EllipseAt(x, y, r, c.Ry);
    return;
  }
  if (record_ != nullptr) record_->push_back(DrawCall::Ellipse(x, y, r, c.Ry, thick));
  if (x >= c.ReachX && y >= c.ReachY && x < screen_.Width - c.ReachX &&
      y < screen_.Height - c.ReachY) {
    // Wholly on the screen: no pixel needs its own test.
    std::uint8_t* centre = screen_.Pixels.data() + static_cast<std::size_t>(y) * screen_.Width + x;
    for (const auto& [dx, dy] : c.Points)
      centre[static_cast<std::ptrdiff_t>(dy) * screen_.Width + dx] =
          static_cast<std::uint8_t>(colour_);
    return;
  }
  for (const auto& [dx, dy] : c.Points)
    Plot(static_cast<long long>(x) + dx, static_cast<long long>(y) + dy);
}

// The stroked font scales its grid by size / 2 pixels a unit.
void Graphics::OutText(std::string_view text) {
  if (record_ != nullptr)
    record_->push_back(DrawCall::Label(curX_, curY_, std::string(text), textSize_));
  if (!text.empty())
    screen_.Texts.push_back({curX_, curY_, TextWidth(text), TextHeight(), std::string(text)});
  const double scale = textSize_ / 2.0;
  for (char c : text) {
    const Glyph* g = FindGlyph(c);
    if (g != nullptr) {
      for (const auto& stroke : g->Strokes) {
        const std::array<int, 2>* prev = nullptr;
        for (const auto& pt : stroke) {
          if (prev != nullptr)
            StrokeLine(curX_ + std::lround((*prev)[0] * scale),
                       curY_ + std::lround((*prev)[1] * scale), curX_ + std::lround(pt[0] * scale),
                       curY_ + std::lround(pt[1] * scale), 0xFFFF, false);
          prev = &pt;
        }
        if (stroke.size() == 1)
          Plot(curX_ + std::lround(prev[0][0] * scale), curY_ + std::lround(prev[0][1] * scale));
      }
    }
    curX_ += static_cast<int>(std::lround((g != nullptr ? g->Advance : kUnknownAdvance) * scale));
  }
}

int Graphics::TextWidth(std::string_view text) const {
  const double scale = textSize_ / 2.0;
  int w = 0;
  for (char c : text) {
    const Glyph* g = FindGlyph(c);
    w += static_cast<int>(std::lround((g != nullptr ? g->Advance : kUnknownAdvance) * scale));
  }
  return w;
}

void Graphics::NoteMark(int x, int y, int radius, char symbol) {
  radius = std::max(radius, 0);
  screen_.Texts.push_back(
      {x - radius, y - radius, 2 * radius + 1, 2 * radius + 1, std::string(1, symbol), true});
}

int Graphics::TextHeight() const { return static_cast<int>(std::lround(6 * textSize_ / 2.0)) + 1; }

}  // namespace tarq
