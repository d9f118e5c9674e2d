#include "figure/figure_draw.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <type_traits>
#include <vector>

#include "formats/xml_text.h"

namespace tarq {

namespace {

// cairo and fontconfig are loaded with dlopen when the first figure is
// laid out or drawn: a run that draws none (the interactive program, a
// batch run without --figure) never maps them and the dozen libraries
// they bring (X11, pixman, freetype, ...), which would take about a
// millisecond of every start. Their headers give each function's type.
#define TARQ_CAIRO_FUNCTIONS(X)          \
  X(cairo_arc)                           \
  X(cairo_clip)                          \
  X(cairo_close_path)                    \
  X(cairo_create)                        \
  X(cairo_debug_reset_static_data)       \
  X(cairo_destroy)                       \
  X(cairo_device_to_user)                \
  X(cairo_fill)                          \
  X(cairo_font_options_create)           \
  X(cairo_font_options_destroy)          \
  X(cairo_font_options_set_hint_metrics) \
  X(cairo_font_options_set_hint_style)   \
  X(cairo_image_surface_create)          \
  X(cairo_image_surface_get_data)        \
  X(cairo_image_surface_get_height)      \
  X(cairo_image_surface_get_stride)      \
  X(cairo_image_surface_get_width)       \
  X(cairo_line_to)                       \
  X(cairo_move_to)                       \
  X(cairo_new_path)                      \
  X(cairo_paint)                         \
  X(cairo_pdf_surface_create_for_stream) \
  X(cairo_pdf_surface_set_metadata)      \
  X(cairo_rectangle)                     \
  X(cairo_restore)                       \
  X(cairo_rotate)                        \
  X(cairo_save)                          \
  X(cairo_scale)                         \
  X(cairo_select_font_face)              \
  X(cairo_set_dash)                      \
  X(cairo_set_font_options)              \
  X(cairo_set_font_size)                 \
  X(cairo_set_line_cap)                  \
  X(cairo_set_line_join)                 \
  X(cairo_set_line_width)                \
  X(cairo_set_source_rgb)                \
  X(cairo_set_source_rgba)               \
  X(cairo_show_text)                     \
  X(cairo_status)                        \
  X(cairo_stroke)                        \
  X(cairo_surface_destroy)               \
  X(cairo_surface_finish)                \
  X(cairo_surface_flush)                 \
  X(cairo_surface_status)                \
  X(cairo_svg_surface_create_for_stream) \
  X(cairo_text_extents)                  \
  X(cairo_translate)                     \
  X(cairo_user_to_device)
#define TARQ_FONTCONFIG_FUNCTIONS(X) \
  X(FcConfigSubstitute)              \
  X(FcDefaultSubstitute)             \
  X(FcFini)                          \
  X(FcFontMatch)                     \
  X(FcNameParse)                     \
  X(FcPatternDestroy)                \
  X(FcPatternGetString)

struct DrawingLibraries {
#define TARQ_POINTER(name) decltype(&::name) name = nullptr;
  TARQ_CAIRO_FUNCTIONS(TARQ_POINTER)
  TARQ_FONTCONFIG_FUNCTIONS(TARQ_POINTER)
#undef TARQ_POINTER
  bool Loaded = false;  // every function found
};

// The functions of `library` named in the list, into `d`; false when the
// library or one of them is missing.
template <class Load>
bool LoadFrom(const char* library, Load load) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return false;
  bool all = true;
  load([&](auto& pointer, const char* name) {
    pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(dlsym(handle, name));
    all = all && pointer != nullptr;
  });
  return all;  // never closed: the functions are used until the end
}

// The libraries, loaded at the first call (from any thread).
const DrawingLibraries& Drawing() {
  static const DrawingLibraries libraries = [] {
    DrawingLibraries d;
#define TARQ_LOAD(name) set(d.name, #name);
    const bool cairo = LoadFrom("libcairo.so.2", [&](auto set) { TARQ_CAIRO_FUNCTIONS(TARQ_LOAD) });
    const bool fontconfig =
        LoadFrom("libfontconfig.so.1", [&](auto set) { TARQ_FONTCONFIG_FUNCTIONS(TARQ_LOAD) });
#undef TARQ_LOAD
    d.Loaded = cairo && fontconfig;
    return d;
  }();
  return libraries;
}

}  // namespace

namespace {

// Sizes in points.
constexpr double kTitleSize = 11, kAxisTitleSize = 9.5, kTickSize = 8, kLegendSize = 8,
                 kNoteSize = 7.5, kTickLength = 3.5, kPad = 6;

struct Colour {
  double R, G, B;
};
// The Okabe-Ito colours without their black, which the poles and zeros
// keep; yellow, the faintest on white, last.
constexpr Colour kBranchColours[] = {
    {0.000, 0.447, 0.698},  // blue
    {0.835, 0.369, 0.000},  // vermillion
    {0.000, 0.620, 0.451},  // bluish green
    {0.800, 0.475, 0.655},  // reddish purple
    {0.902, 0.624, 0.000},  // orange
    {0.337, 0.706, 0.914},  // sky blue
    {0.941, 0.894, 0.259},  // yellow
};
constexpr Colour kBlack{0, 0, 0}, kAxisGrey{0.74, 0.74, 0.74}, kGuideGrey{0.35, 0.35, 0.35};

Colour BranchColour(std::size_t j) { return kBranchColours[j % std::size(kBranchColours)]; }

enum class Anchor { Start, Middle, End };

struct PlacedText {
  std::string Text;
  double X, Y, Size;
  Anchor Align;
  bool Vertical;
};

// The cairo context with the figure's font, and the text that the SVG
// takes as elements instead of glyph outlines.
class Page {
 public:
  Page(cairo_t* cr, FigureFormat format) : cr_(cr), format_(format) {
    Drawing().cairo_select_font_face(cr_, FigureFontFace().Family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                                     CAIRO_FONT_WEIGHT_NORMAL);
    // Unhinted metrics, so that text measures the same on every surface
    // and the three formats share one layout.
    cairo_font_options_t* options = Drawing().cairo_font_options_create();
    Drawing().cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    Drawing().cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    Drawing().cairo_set_font_options(cr_, options);
    Drawing().cairo_font_options_destroy(options);
  }
  cairo_t* Cr() const { return cr_; }
  bool Pixels() const { return format_ == FigureFormat::Png; }

  double Width(const std::string& text, double size) const {
    Drawing().cairo_set_font_size(cr_, size);
    cairo_text_extents_t e;
    Drawing().cairo_text_extents(cr_, text.c_str(), &e);
    return e.x_advance;
  }

  // Text with its baseline at y, aligned on x.
  void Show(const std::string& text, double x, double y, double size, Anchor align,
            bool vertical = false) {
    if (text.empty()) return;
    if (format_ == FigureFormat::Svg) {
      texts_.push_back({text, x, y, size, align, vertical});
      return;
    }
    const double w = Width(text, size);
    const double shift = align == Anchor::Start ? 0 : align == Anchor::Middle ? w / 2 : w;
    Drawing().cairo_save(cr_);
    Drawing().cairo_set_source_rgb(cr_, 0, 0, 0);
    Drawing().cairo_translate(cr_, x, y);
    if (vertical) Drawing().cairo_rotate(cr_, -std::numbers::pi / 2);
    Drawing().cairo_move_to(cr_, -shift, 0);
    Drawing().cairo_show_text(cr_, text.c_str());
    Drawing().cairo_restore(cr_);
  }

  // The SVG text elements, as the last layer of the drawing.
  std::string SvgTexts() const {
    std::string out;
    const std::string family = XmlText(FigureFontFace().Family);
    for (const PlacedText& t : texts_) {
      char head[256];
      std::snprintf(head, sizeof head, "<text x=\"%.3f\" y=\"%.3f\" font-size=\"%.2f\"", t.X, t.Y,
                    t.Size);
      out += head;
      out += " font-family=\"";
      out += family;
      out += "\" fill=\"#000000\"";
      if (t.Align != Anchor::Start)
        out += t.Align == Anchor::Middle ? " text-anchor=\"middle\"" : " text-anchor=\"end\"";
      if (t.Vertical) {
        std::snprintf(head, sizeof head, " transform=\"rotate(-90 %.3f %.3f)\"", t.X, t.Y);
        out += head;
      }
      out += '>';
      out += XmlText(t.Text);
      out += "</text>\n";
    }
    return out;
  }

  // A point of the page moved to the centre of its device pixel, so that a
  // marker is symmetric in the PNG's pixels.
  FigurePoint Snapped(FigurePoint p) const {
    if (!Pixels()) return p;
    double x = p.X, y = p.Y;
    Drawing().cairo_user_to_device(cr_, &x, &y);
    x = std::floor(x) + 0.5;
    y = std::floor(y) + 0.5;
    Drawing().cairo_device_to_user(cr_, &x, &y);
    return {x, y};
  }

 private:
  cairo_t* cr_;
  FigureFormat format_;
  std::vector<PlacedText> texts_;
};

void SetColour(cairo_t* cr, Colour c) { Drawing().cairo_set_source_rgb(cr, c.R, c.G, c.B); }

// The legend's entries, in the order they are listed.
struct LegendEntry {
  enum class Key { Line, Dashed, Dotted, Shaded, Cross, Circle, Diamond, Dot, Square };
  Key Shape;
  Colour Tint;
  std::string Text;
};

std::vector<LegendEntry> LegendOf(const FigureModel& m) {
  using Key = LegendEntry::Key;
  std::vector<LegendEntry> entries;
  for (std::size_t j = 0; j < m.Branches.size(); ++j)
    entries.push_back(
        {Key::Line, BranchColour(j),
         j < m.LineNames.size() ? m.LineNames[j] : "Branch " + std::to_string(j + 1)});
  if (!m.Poles.empty()) entries.push_back({Key::Cross, kBlack, "Open-loop pole"});
  if (!m.Zeros.empty()) entries.push_back({Key::Circle, kBlack, "Open-loop zero"});
  if (!m.AsymptoteDegrees.empty()) entries.push_back({Key::Dashed, kGuideGrey, "Asymptote"});
  if (!m.Breakaways.empty()) entries.push_back({Key::Diamond, kBlack, "Breakaway point"});
  if (!m.Crossings.empty())
    entries.push_back({Key::Dot, kBlack,
                       !m.CrossingName.empty() ? m.CrossingName
                       : m.UnitCircle          ? "Unit-circle crossing"
                                               : "Imaginary-axis crossing"});
  for (const FigureOverlay& o : m.Overlays) {
    if (o.Legend.empty()) continue;
    const Key key = o.Kind == FigureOverlay::Style::Dotted   ? Key::Dotted
                    : o.Kind == FigureOverlay::Style::Dashed ? Key::Dashed
                    : o.Kind == FigureOverlay::Style::Shaded ? Key::Shaded
                                                             : Key::Square;
    entries.push_back({key, kGuideGrey, o.Legend});
  }
  return entries;
}

constexpr double kLegendRow = kLegendSize * 1.45, kLegendKey = 16, kCompactKey = 10;

// The legend laid out: each entry's place from the top left of its box,
// and whether it shows only its branch number.
struct LegendShape {
  struct Item {
    LegendEntry Entry;
    double X, Y;
    bool Compact;
  };
  std::vector<Item> Items;
  double Width = 0, Height = 0;
};

// One column while it fits the height; else the branches, by number only,
// in a grid as wide as the other entries.
LegendShape ShapeLegend(const Page& page, const std::vector<LegendEntry>& entries, double height) {
  LegendShape s;
  if (entries.empty()) return s;
  std::size_t branches = 0;
  double widest = 0, widestOther = 0;
  for (const LegendEntry& e : entries) {
    const double w = kLegendKey + 4 + page.Width(e.Text, kLegendSize);
    widest = std::max(widest, w);
    if (e.Text.rfind("Branch ", 0) == 0)
      ++branches;
    else
      widestOther = std::max(widestOther, w);
  }
  const bool compact = (static_cast<double>(entries.size()) * kLegendRow + kPad > height);
  const double cell = kCompactKey + 3 + page.Width(std::to_string(branches), kLegendSize) + kPad;
  const int columns =
      compact ? std::max(1, static_cast<int>(std::max(widestOther, 3 * cell) / cell)) : 1;
  double y = kPad / 2;
  std::size_t b = 0;
  for (const LegendEntry& e : entries) {
    const bool isBranch = e.Text.rfind("Branch ", 0) == 0;
    if (compact && isBranch) {
      const double x = kPad / 2 + static_cast<double>(b % columns) * cell;
      s.Items.push_back({e, x, y + (static_cast<double>(b / columns) + 0.5) * kLegendRow, true});
      ++b;
      if (b == branches) y += static_cast<double>((b + columns - 1) / columns) * kLegendRow;
      continue;
    }
    s.Items.push_back({e, kPad / 2, y + 0.5 * kLegendRow, false});
    y += kLegendRow;
  }
  s.Width = (compact ? std::max(widestOther, columns * cell) : widest) + kPad;
  s.Height = y + kPad / 2;
  return s;
}

// The window widened on one side so that a unit is as long on both axes.
void EqualScales(const FigureModel& m, FigureLayout& l) {
  if (!m.EqualAspect || (m.XGiven && m.YGiven) || l.Width <= 0 || l.Height <= 0) return;
  const double perX = (l.X1 - l.X0) / l.Width, perY = (l.Y1 - l.Y0) / l.Height;
  if (perX > perY && !m.YGiven) {
    const double half = perX * l.Height / 2, c = (l.Y0 + l.Y1) / 2;
    l.Y0 = c - half;
    l.Y1 = c + half;
  } else if (perY > perX && !m.XGiven) {
    const double half = perY * l.Width / 2, c = (l.X0 + l.X1) / 2;
    l.X0 = c - half;
    l.X1 = c + half;
  }
}

double WidestLabel(const Page& page, const TickSet& ticks) {
  double w = 0;
  for (double v : ticks.Values) w = std::max(w, page.Width(TickLabel(v, ticks.Step), kTickSize));
  return w;
}

FigureLayout LayOut(const FigureModel& m, const Page& page) {
  FigureLayout l;
  const double top = (m.Title.empty() ? kPad : kTitleSize * 1.9) + kPad;
  const double bottom = kTickLength + kTickSize * 1.5 + kAxisTitleSize * 1.6 + kPad;
  const double plotHeight = std::max(10.0, m.HeightPoints - top - bottom);
  const LegendShape legend = ShapeLegend(page, LegendOf(m), plotHeight);
  double left = 48;
  for (int pass = 0; pass < 3; ++pass) {
    l.Left = left;
    l.Top = top;
    l.Height = plotHeight;
    l.Width = std::max(10.0, m.WidthPoints - left - legend.Width - kPad * 2);
    l.X0 = m.X0;
    l.X1 = m.X1;
    l.Y0 = m.Y0;
    l.Y1 = m.Y1;
    EqualScales(m, l);
    // Room on the right for the crossings' notes, which are set beside
    // them; the scale may change with the room, so the check is repeated.
    for (int widen = 0; widen < 4 && !m.XGiven; ++widen) {
      const double perPoint = (l.X1 - l.X0) / l.Width;
      double reach = l.X1;
      for (const FigureCrossing& c : m.Crossings)
        if (!c.Note.empty() && c.At.Y >= l.Y0 && c.At.Y <= l.Y1)
          reach = std::max(reach, c.At.X + (10 + page.Width(c.Note, kNoteSize)) * perPoint);
      if (reach <= l.X1) break;
      l.X1 = reach;
      EqualScales(m, l);
    }
    l.YTicks = RoundTicks(l.Y0, l.Y1, std::max(2, static_cast<int>(l.Height / (kTickSize * 3))));
    left = kPad + kAxisTitleSize * 1.6 + WidestLabel(page, l.YTicks) + kTickLength + 3;
  }
  // As many x ticks as their labels leave room for.
  for (int most = std::max(2, static_cast<int>(l.Width / 30)); most >= 2; --most) {
    l.XTicks = RoundTicks(l.X0, l.X1, most);
    if (l.XTicks.Values.size() < 2 ||
        (WidestLabel(page, l.XTicks) + 8) * static_cast<double>(l.XTicks.Values.size()) <= l.Width)
      break;
  }
  return l;
}

void Polyline(cairo_t* cr, const FigureLayout& l, const std::vector<FigurePoint>& points,
              bool closed) {
  Drawing().cairo_new_path(cr);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const FigurePoint p = l.ToPage(points[i]);
    if (i == 0)
      Drawing().cairo_move_to(cr, p.X, p.Y);
    else
      Drawing().cairo_line_to(cr, p.X, p.Y);
  }
  if (closed) Drawing().cairo_close_path(cr);
}

void Dashes(cairo_t* cr, LegendEntry::Key key) {
  static const double dashed[] = {4.5, 3}, dotted[] = {0.1, 2.4};
  if (key == LegendEntry::Key::Dashed) Drawing().cairo_set_dash(cr, dashed, 2, 0);
  if (key == LegendEntry::Key::Dotted) {
    Drawing().cairo_set_dash(cr, dotted, 2, 0);
    Drawing().cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  }
}

void Marker(cairo_t* cr, LegendEntry::Key key, FigurePoint c, double scale = 1) {
  using Key = LegendEntry::Key;
  Drawing().cairo_new_path(cr);
  switch (key) {
    case Key::Cross: {
      const double h = 3.6 * scale;
      Drawing().cairo_set_line_width(cr, 1.3);
      Drawing().cairo_move_to(cr, c.X - h, c.Y - h);
      Drawing().cairo_line_to(cr, c.X + h, c.Y + h);
      Drawing().cairo_move_to(cr, c.X - h, c.Y + h);
      Drawing().cairo_line_to(cr, c.X + h, c.Y - h);
      Drawing().cairo_stroke(cr);
      break;
    }
    case Key::Circle:
      Drawing().cairo_set_line_width(cr, 1.2);
      Drawing().cairo_arc(cr, c.X, c.Y, 3.6 * scale, 0, 2 * std::numbers::pi);
      Drawing().cairo_stroke(cr);
      break;
    case Key::Diamond: {
      const double h = 3.2 * scale;
      Drawing().cairo_move_to(cr, c.X, c.Y - h);
      Drawing().cairo_line_to(cr, c.X + h, c.Y);
      Drawing().cairo_line_to(cr, c.X, c.Y + h);
      Drawing().cairo_line_to(cr, c.X - h, c.Y);
      Drawing().cairo_close_path(cr);
      Drawing().cairo_fill(cr);
      break;
    }
    case Key::Dot:
      Drawing().cairo_arc(cr, c.X, c.Y, 2.4 * scale, 0, 2 * std::numbers::pi);
      Drawing().cairo_fill(cr);
      break;
    case Key::Square: {
      const double h = 2.6 * scale;
      Drawing().cairo_rectangle(cr, c.X - h, c.Y - h, 2 * h, 2 * h);
      Drawing().cairo_fill(cr);
      break;
    }
    default:
      break;
  }
}

void DrawOverlays(Page& page, const FigureLayout& l, const std::vector<FigureOverlay>& overlays,
                  FigureOverlay::Style style) {
  cairo_t* cr = page.Cr();
  if (style == FigureOverlay::Style::Shaded) {
    // The region inside every shaded polygon: each one clips the next.
    bool any = false;
    Drawing().cairo_save(cr);
    for (const FigureOverlay& o : overlays) {
      if (o.Kind != style) continue;
      Polyline(cr, l, o.Points, true);
      Drawing().cairo_clip(cr);
      any = true;
    }
    if (any) {
      Drawing().cairo_set_source_rgba(cr, 0.0, 0.45, 0.70, 0.10);
      Drawing().cairo_paint(cr);
    }
    Drawing().cairo_restore(cr);
    return;
  }
  for (const FigureOverlay& o : overlays) {
    if (o.Kind != style) continue;
    Drawing().cairo_save(cr);
    SetColour(cr, kGuideGrey);
    switch (style) {
      case FigureOverlay::Style::Shaded:
        break;  // all of them at once, below
      case FigureOverlay::Style::Dotted:
      case FigureOverlay::Style::Dashed:
        Drawing().cairo_set_line_width(cr, style == FigureOverlay::Style::Dotted ? 0.9 : 1.0);
        Dashes(cr, style == FigureOverlay::Style::Dotted ? LegendEntry::Key::Dotted
                                                         : LegendEntry::Key::Dashed);
        Polyline(cr, l, o.Points, o.Closed);
        Drawing().cairo_stroke(cr);
        break;
      case FigureOverlay::Style::Marks:
        SetColour(cr, kBlack);
        for (const FigurePoint& p : o.Points)
          Marker(cr, LegendEntry::Key::Square, page.Snapped(l.ToPage(p)));
        break;
    }
    Drawing().cairo_restore(cr);
  }
}

// Everything inside the frame, clipped to it: guides beneath, the branches,
// then the marks on top.
void DrawPlane(Page& page, const FigureModel& m, const FigureLayout& l) {
  cairo_t* cr = page.Cr();
  Drawing().cairo_save(cr);
  Drawing().cairo_rectangle(cr, l.Left, l.Top, l.Width, l.Height);
  Drawing().cairo_clip(cr);
  DrawOverlays(page, l, m.Overlays, FigureOverlay::Style::Shaded);

  Drawing().cairo_set_line_width(cr, 0.6);
  SetColour(cr, kAxisGrey);
  const FigurePoint origin = l.ToPage({0, 0});
  Drawing().cairo_move_to(cr, l.Left, origin.Y);
  Drawing().cairo_line_to(cr, l.Left + l.Width, origin.Y);
  Drawing().cairo_move_to(cr, origin.X, l.Top);
  Drawing().cairo_line_to(cr, origin.X, l.Top + l.Height);
  Drawing().cairo_stroke(cr);
  if (m.UnitCircle) {
    // The circle as the plane has it, round with equal scales: a polygon
    // of fine chords, which stays cheap however far the circle reaches
    // past the frame (cairo's arc would be cut finer the larger it is).
    std::vector<FigurePoint> circle;
    for (int i = 0; i < 720; ++i) {
      const double a = i * std::numbers::pi / 360;
      circle.push_back({std::cos(a), std::sin(a)});
    }
    Polyline(cr, l, circle, true);
    SetColour(cr, kGuideGrey);
    Drawing().cairo_set_line_width(cr, 0.8);
    Drawing().cairo_stroke(cr);
  }
  DrawOverlays(page, l, m.Overlays, FigureOverlay::Style::Dotted);
  DrawOverlays(page, l, m.Overlays, FigureOverlay::Style::Dashed);
  if (m.Centroid) {
    Drawing().cairo_save(cr);
    SetColour(cr, kGuideGrey);
    Drawing().cairo_set_line_width(cr, 0.9);
    Dashes(cr, LegendEntry::Key::Dashed);
    const double reach =
        4 * std::max(l.X1 - l.X0, l.Y1 - l.Y0) + std::fabs(m.Centroid->X - (l.X0 + l.X1) / 2);
    for (double deg : m.AsymptoteDegrees) {
      const double a = deg * std::numbers::pi / 180;
      Polyline(cr, l, {*m.Centroid, {m.Centroid->X + reach * std::cos(a), reach * std::sin(a)}},
               false);
      Drawing().cairo_stroke(cr);
    }
    Drawing().cairo_restore(cr);
  }

  Drawing().cairo_set_line_width(cr, 1.5);
  Drawing().cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Drawing().cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (std::size_t j = 0; j < m.Branches.size(); ++j) {
    SetColour(cr, BranchColour(j));
    for (const auto& run : m.Branches[j]) {
      Polyline(cr, l, run, false);
      Drawing().cairo_stroke(cr);
    }
  }

  SetColour(cr, kBlack);
  using Key = LegendEntry::Key;
  for (const FigurePoint& p : m.Breakaways) Marker(cr, Key::Diamond, page.Snapped(l.ToPage(p)));
  for (const FigureCrossing& c : m.Crossings) Marker(cr, Key::Dot, page.Snapped(l.ToPage(c.At)));
  DrawOverlays(page, l, m.Overlays, FigureOverlay::Style::Marks);
  Drawing().cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (const FigurePoint& p : m.Poles) Marker(cr, Key::Cross, page.Snapped(l.ToPage(p)));
  for (const FigurePoint& p : m.Zeros) Marker(cr, Key::Circle, page.Snapped(l.ToPage(p)));
  Drawing().cairo_restore(cr);

  // The crossings' gains beside them, on the side with room.
  for (const FigureCrossing& c : m.Crossings) {
    if (c.Note.empty()) continue;
    const FigurePoint p = l.ToPage(c.At);
    if (p.X < l.Left || p.X > l.Left + l.Width || p.Y < l.Top || p.Y > l.Top + l.Height) continue;
    const bool right = p.X + 5 + page.Width(c.Note, kNoteSize) < l.Left + l.Width;
    const double y = std::max(p.Y - 4, l.Top + kNoteSize);
    const double w = page.Width(c.Note, kNoteSize), x = right ? p.X + 5 : p.X - 5 - w;
    // A light backing keeps the note readable over the lines.
    Drawing().cairo_set_source_rgba(page.Cr(), 1, 1, 1, 0.8);
    Drawing().cairo_rectangle(page.Cr(), x - 1, y - kNoteSize * 0.8, w + 2, kNoteSize * 1.05);
    Drawing().cairo_fill(page.Cr());
    page.Show(c.Note, x, y, kNoteSize, Anchor::Start);
  }
}

void DrawAxes(Page& page, const FigureModel& m, const FigureLayout& l) {
  cairo_t* cr = page.Cr();
  SetColour(cr, kBlack);
  Drawing().cairo_set_line_width(cr, 0.8);
  Drawing().cairo_rectangle(cr, l.Left, l.Top, l.Width, l.Height);
  Drawing().cairo_stroke(cr);
  const double bottom = l.Top + l.Height;
  for (double v : l.XTicks.Values) {
    const double x = l.ToPage({v, 0}).X;
    Drawing().cairo_move_to(cr, x, bottom);
    Drawing().cairo_line_to(cr, x, bottom + kTickLength);
    page.Show(TickLabel(v, l.XTicks.Step), x, bottom + kTickLength + kTickSize * 1.05, kTickSize,
              Anchor::Middle);
  }
  for (double v : l.YTicks.Values) {
    const double y = l.ToPage({0, v}).Y;
    Drawing().cairo_move_to(cr, l.Left, y);
    Drawing().cairo_line_to(cr, l.Left - kTickLength, y);
    page.Show(TickLabel(v, l.YTicks.Step), l.Left - kTickLength - 2.5, y + kTickSize * 0.36,
              kTickSize, Anchor::End);
  }
  Drawing().cairo_stroke(cr);
  page.Show(m.XTitle, l.Left + l.Width / 2, m.HeightPoints - kPad - kAxisTitleSize * 0.3,
            kAxisTitleSize, Anchor::Middle);
  page.Show(m.YTitle, kPad + kAxisTitleSize * 0.8, l.Top + l.Height / 2, kAxisTitleSize,
            Anchor::Middle, true);
  if (m.Title.empty()) return;
  // A title wider than the page is set smaller, down to the tick size,
  // then in its short form.
  const double room = m.WidthPoints - 2 * kPad;
  std::string title = m.Title;
  double size = kTitleSize;
  while (size > kTickSize && page.Width(title, size) > room) size -= 0.5;
  if (page.Width(title, size) > room) {
    title = m.ShortTitle;
    for (size = kTitleSize; size > kTickSize && page.Width(title, size) > room;) size -= 0.5;
  }
  const double centre =
      page.Width(title, size) > l.Width ? m.WidthPoints / 2 : l.Left + l.Width / 2;
  page.Show(title, centre, kPad + kTitleSize * 1.05, size, Anchor::Middle);
}

void DrawLegend(Page& page, const FigureModel& m, const FigureLayout& l) {
  const LegendShape shape = ShapeLegend(page, LegendOf(m), l.Height);
  if (shape.Items.empty()) return;
  cairo_t* cr = page.Cr();
  const double x0 = l.Left + l.Width + kPad, y0 = l.Top;
  Drawing().cairo_set_line_width(cr, 0.6);
  SetColour(cr, kAxisGrey);
  Drawing().cairo_rectangle(cr, x0, y0, shape.Width, shape.Height);
  Drawing().cairo_stroke(cr);
  using Key = LegendEntry::Key;
  for (const LegendShape::Item& item : shape.Items) {
    const LegendEntry& e = item.Entry;
    const double x = x0 + item.X, y = y0 + item.Y;
    const double key = item.Compact ? kCompactKey : kLegendKey;
    Drawing().cairo_save(cr);
    SetColour(cr, e.Tint);
    switch (e.Shape) {
      case Key::Line:
      case Key::Dashed:
      case Key::Dotted:
        Drawing().cairo_set_line_width(cr, e.Shape == Key::Line ? 1.5 : 1.0);
        Dashes(cr, e.Shape);
        Drawing().cairo_move_to(cr, x, y);
        Drawing().cairo_line_to(cr, x + key, y);
        Drawing().cairo_stroke(cr);
        break;
      case Key::Shaded:
        Drawing().cairo_set_source_rgba(cr, 0.0, 0.45, 0.70, 0.18);
        Drawing().cairo_rectangle(cr, x, y - 3.5, key, 7);
        Drawing().cairo_fill(cr);
        break;
      default:
        SetColour(cr, kBlack);
        Marker(cr, e.Shape, {x + key / 2, y}, 0.85);
    }
    Drawing().cairo_restore(cr);
    const std::string text = item.Compact ? e.Text.substr(7) : e.Text;
    page.Show(text, x + key + (item.Compact ? 3 : 4), y + kLegendSize * 0.36, kLegendSize,
              Anchor::Start);
  }
}

void DrawAll(Page& page, const FigureModel& m) {
  cairo_t* cr = page.Cr();
  Drawing().cairo_set_source_rgb(cr, 1, 1, 1);
  Drawing().cairo_paint(cr);
  const FigureLayout l = LayOut(m, page);
  DrawPlane(page, m, l);
  DrawAxes(page, m, l);
  DrawLegend(page, m, l);
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void PngAppend(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

// The image's pixels as an 8-bit RGB PNG with its resolution.
std::string EncodePng(cairo_surface_t* image, int dpi) {
  Drawing().cairo_surface_flush(image);
  const int w = Drawing().cairo_image_surface_get_width(image),
            h = Drawing().cairo_image_surface_get_height(image);
  const int stride = Drawing().cairo_image_surface_get_stride(image);
  const unsigned char* data = Drawing().cairo_image_surface_get_data(image);
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, PngAppend, nullptr);
  // A figure is mostly white: a light compression keeps it small and quick.
  png_set_compression_level(png, 3);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  const auto perMetre = static_cast<png_uint_32>(std::lround(dpi / 0.0254));
  png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    // CAIRO_FORMAT_RGB24 keeps each pixel as a native 32-bit 0x00RRGGBB.
    const auto* pixels =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      row[3 * x] = static_cast<png_byte>(pixels[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(pixels[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(pixels[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Draws on the surface and finishes it; false when cairo reports an error.
// The SVG's text elements go to `svgTexts`.
bool DrawOn(cairo_surface_t* surface, const FigureModel& m, FigureFormat format, double scale,
            std::string* svgTexts = nullptr) {
  cairo_t* cr = Drawing().cairo_create(surface);
  Drawing().cairo_scale(cr, scale, scale);
  Page page(cr, format);
  DrawAll(page, m);
  const bool ok = Drawing().cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  if (svgTexts != nullptr) *svgTexts = page.SvgTexts();
  Drawing().cairo_destroy(cr);
  return ok;
}

}  // namespace

std::optional<FigureFormat> FigureFormatOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "png") return FigureFormat::Png;
  if (ext == "svg") return FigureFormat::Svg;
  if (ext == "pdf") return FigureFormat::Pdf;
  return std::nullopt;
}

const FigureFont& FigureFontFace() {
  static const FigureFont font = [] {
    FigureFont f{"DejaVu Sans", false};
    if (!Drawing().Loaded) return FigureFont{"sans-serif", true};
    // The current configuration, the one cairo draws with.
    FcPattern* pattern = Drawing().FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    Drawing().FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    Drawing().FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = Drawing().FcFontMatch(nullptr, pattern, &result);
    FcChar8* family = nullptr;
    if (match == nullptr ||
        Drawing().FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch ||
        std::string(reinterpret_cast<const char*>(family)) != "DejaVu Sans")
      f = {"sans-serif", true};
    if (match != nullptr) Drawing().FcPatternDestroy(match);
    Drawing().FcPatternDestroy(pattern);
    // cairo keeps the fonts it opened until the end, and loses a few bytes
    // of fontconfig's unless told to let them go: done at exit, so that
    // the leak checkers of the tests and the fuzzers see none.
    std::atexit([] {
      Drawing().cairo_debug_reset_static_data();
      Drawing().FcFini();
    });
    return f;
  }();
  return font;
}

FigureLayout LayOutFigure(const FigureModel& model) {
  if (!Drawing().Loaded) return {};
  cairo_surface_t* surface = Drawing().cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = Drawing().cairo_create(surface);
  Page page(cr, FigureFormat::Pdf);
  const FigureLayout l = LayOut(model, page);
  Drawing().cairo_destroy(cr);
  Drawing().cairo_surface_destroy(surface);
  return l;
}

FigurePoint FigurePixels(const FigureModel& m) {
  return {std::round(m.WidthPoints / 72 * m.Dpi), std::round(m.HeightPoints / 72 * m.Dpi)};
}

std::string DrawFigure(const FigureModel& m, FigureFormat format) {
  std::string out;
  if (!Drawing().Loaded) return out;
  if (format == FigureFormat::Png) {
    const FigurePoint px = FigurePixels(m);
    cairo_surface_t* image = Drawing().cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, static_cast<int>(px.X), static_cast<int>(px.Y));
    if (Drawing().cairo_surface_status(image) == CAIRO_STATUS_SUCCESS &&
        DrawOn(image, m, format, px.X / m.WidthPoints))
      out = EncodePng(image, m.Dpi);
    Drawing().cairo_surface_destroy(image);
    return out;
  }
  cairo_surface_t* surface = format == FigureFormat::Svg
                                 ? Drawing().cairo_svg_surface_create_for_stream(
                                       Append, &out, m.WidthPoints, m.HeightPoints)
                                 : Drawing().cairo_pdf_surface_create_for_stream(
                                       Append, &out, m.WidthPoints, m.HeightPoints);
  if (format == FigureFormat::Pdf) {
    Drawing().cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, m.Title.c_str());
    Drawing().cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "tarq");
  }
  std::string texts;
  bool ok = Drawing().cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
            DrawOn(surface, m, format, 1, &texts);
  Drawing().cairo_surface_finish(surface);
  ok = ok && Drawing().cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  Drawing().cairo_surface_destroy(surface);
  if (!ok) return {};
  if (format == FigureFormat::Svg) {
    const std::size_t end = out.rfind("</svg>");
    if (end == std::string::npos) return {};
    out.insert(end, texts);
  }
  return out;
}

}  // namespace tarq
