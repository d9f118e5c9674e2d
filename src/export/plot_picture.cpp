#include "export/plot_picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "formats/xml_text.h"
#include "platform/graphics.h"
#include "platform/graphics_display.h"
#include "platform/png.h"
#include "plot/graphics_start.h"
#include "plot/locus_plot.h"

namespace tarq {

namespace {

// A graphics screen that is never shown anywhere.
class Offscreen : public GraphicsDisplay {
 public:
  bool Open(const Framebuffer&) override { return true; }
  void Show(const Framebuffer&) override {}
  void Close() override {}
};

}  // namespace

// Below 1e5 the shortest form of n / 1000 is its fixed-point decimal with
// the trailing zeros dropped (no other decimal of as few digits lies as
// close), and never longer than the exponent form; written directly, it
// costs a fraction of the general shortest-form search that the plot's
// thousands of coordinates would otherwise each take.
void AppendSvgCoordinate(std::string& out, double v) {
  const double thousandths = std::round(v * 1000);
  const double rounded = thousandths / 1000;
  char buffer[32];
  if (!(std::fabs(rounded) < 1e5)) {
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, rounded);
    out.append(buffer, r.ptr);
    return;
  }
  long long n = static_cast<long long>(thousandths);
  if (n == 0) {
    out += '0';
    return;
  }
  char* end = buffer + sizeof buffer;
  char* p = end;
  const bool negative = n < 0;
  if (negative) n = -n;
  int fraction = static_cast<int>(n % 1000);
  long long whole = n / 1000;
  if (fraction != 0) {
    int digits = 3;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --digits;
    }
    for (int i = 0; i < digits; ++i) {
      *--p = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    *--p = '.';
  }
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (negative) *--p = '-';
  out.append(p, end);
}

std::string SvgCoordinate(double v) {
  std::string text;
  AppendSvgCoordinate(text, v);
  return text;
}

namespace {

std::string Coord(double v) { return SvgCoordinate(v); }

// Pixel centre of a call's coordinate.
std::string At(double v) { return Coord(v + 0.5); }

// stroke-dasharray of a 16-bit dot pattern, the first dot in the top bit:
// the lengths of its runs of dots and gaps. Empty for a solid pattern.
std::string DashArray(unsigned pattern, std::string& offset) {
  pattern &= 0xFFFF;
  if (pattern == 0xFFFF || pattern == 0) return {};
  auto bit = [&](int i) { return ((pattern >> (15 - (i % 16))) & 1u) != 0; };
  // The shortest period of the pattern: 0xCCCC repeats every 4 dots.
  int period = 16;
  for (int p : {1, 2, 4, 8}) {
    bool repeats = true;
    for (int i = 0; i < 16; ++i) repeats = repeats && bit(i) == bit(i + p);
    if (repeats) {
      period = p;
      break;
    }
  }
  int lead = 0;  // gap dots before the first dot
  while (!bit(lead)) ++lead;
  std::vector<int> runs{0};
  bool on = true;
  for (int i = 0; i < period; ++i) {
    if (bit(lead + i) != on) {
      runs.push_back(0);
      on = !on;
    }
    ++runs.back();
  }
  if (runs.size() % 2 != 0) runs.push_back(0);
  std::string dashes;
  for (int r : runs) {
    if (!dashes.empty()) dashes += ' ';
    dashes += std::to_string(r);
  }
  offset = std::to_string((period - lead % period) % period);
  return dashes;
}

std::string Stroke(bool thick) { return thick ? " stroke-width=\"3\"" : ""; }

std::string Arc(const DrawCall& c) {
  // Angles run counter-clockwise from the right with y downwards, so a
  // point at angle a is (cx + rx cos a, cy - ry sin a).
  const double pi = std::acos(-1.0);
  const double a0 = c.StartAngle * pi / 180, a1 = c.EndAngle * pi / 180;
  const double cx = c.X1 + 0.5, cy = c.Y1 + 0.5;
  const int large = std::fmod(c.EndAngle - c.StartAngle + 720, 360) > 180 ? 1 : 0;
  return "<path d=\"M " + Coord(cx + c.X2 * std::cos(a0)) + " " + Coord(cy - c.Y2 * std::sin(a0)) +
         " A " + Coord(c.X2) + " " + Coord(c.Y2) + " 0 " + std::to_string(large) + " 0 " +
         Coord(cx + c.X2 * std::cos(a1)) + " " + Coord(cy - c.Y2 * std::sin(a1)) + "\"" +
         Stroke(c.Thick) + "/>\n";
}

}  // namespace

std::optional<PlotPicture> DrawPlotPicture(const LocusResult& loci, const Settings& set,
                                           const Environment& env, std::string& error,
                                           const PlotOverlay* overlay) {
  Offscreen display;
  Graphics g(env, &display);
  PlotPicture picture;
  // A call a locus point, two a pole, and some hundred for the frame, the
  // axes and their labels.
  const std::size_t points = static_cast<std::size_t>(std::max(0, set.NumberOfLoci) + 3) *
                             static_cast<std::size_t>(std::max(0, loci.BranchCount));
  picture.Drawing.reserve(points + static_cast<std::size_t>(std::max(0, loci.ZeroCount)) + 256);
  g.RecordInto(&picture.Drawing);
  if (GraphicsStart start = OpenPlotScreen(g); !start) {
    error = start.Failure;
    return std::nullopt;
  }
  DrawPlot(g, loci, set, overlay);
  g.RecordInto(nullptr);
  picture.Pixels = g.TakeScreen();
  return picture;
}

std::string PlotPng(const PlotPicture& picture) { return EncodeIndexedPngInMemory(picture.Pixels); }

std::string PlotSvg(const PlotPicture& picture) {
  const std::string w = std::to_string(picture.Pixels.Width),
                    h = std::to_string(picture.Pixels.Height);
  // Shown at the monitor's proportions: the CGA's 200 lines fill the
  // height of a 4:3 screen, as 480 square pixels would.
  const double aspect = picture.Pixels.PixelAspect > 0 ? picture.Pixels.PixelAspect : 1;
  const std::string shownHeight =
      std::to_string(static_cast<long>(std::lround(picture.Pixels.Height / aspect)));
  std::string svg;
  svg.reserve(picture.Drawing.size() * 64 + 512);
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + shownHeight +
         "\" viewBox=\"0 0 " + w + " " + h + "\" preserveAspectRatio=\"none\">\n";
  svg += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"black\"/>\n";
  svg +=
      "<g fill=\"none\" stroke=\"white\" stroke-width=\"1\" stroke-linecap=\"square\" "
      "font-family=\"monospace\">\n";
  for (const DrawCall& c : picture.Drawing) {
    switch (c.What) {
      case DrawCall::Kind::Line: {
        std::string offset;
        const std::string dashes = DashArray(c.Pattern, offset);
        svg += "<line x1=\"" + At(c.X1) + "\" y1=\"" + At(c.Y1) + "\" x2=\"" + At(c.X2) +
               "\" y2=\"" + At(c.Y2) + "\"" + Stroke(c.Thick);
        if (!dashes.empty())
          svg += " stroke-linecap=\"butt\" stroke-dasharray=\"" + dashes +
                 "\" stroke-dashoffset=\"" + offset + "\"";
        svg += "/>\n";
        break;
      }
      case DrawCall::Kind::Ellipse:
        // Appended piece by piece: a plot has thousands of them.
        if (c.EndAngle - c.StartAngle >= 360) {
          svg += "<ellipse cx=\"";
          AppendSvgCoordinate(svg, c.X1 + 0.5);
          svg += "\" cy=\"";
          AppendSvgCoordinate(svg, c.Y1 + 0.5);
          svg += "\" rx=\"";
          AppendSvgCoordinate(svg, c.X2);
          svg += "\" ry=\"";
          AppendSvgCoordinate(svg, c.Y2);
          svg += c.Thick ? "\" stroke-width=\"3\"/>\n" : "\"/>\n";
        } else {
          svg += Arc(c);
        }
        break;
      case DrawCall::Kind::Text: {
        // The stroked font's capitals are 6 grid units high, a unit being
        // Size / 2 pixels, and advance 6 units a character.
        const double unit = c.Size / 2.0;
        svg += "<text x=\"" + Coord(c.X1) + "\" y=\"" + Coord(c.Y1 + 6 * unit + 1) +
               "\" font-size=\"" + Coord(8.5 * unit) + "\" fill=\"white\" stroke=\"none\">" +
               XmlText(c.Text) + "</text>\n";
        break;
      }
    }
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace tarq
