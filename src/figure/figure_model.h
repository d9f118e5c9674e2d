// The report figure of a root locus, as plain data: what is drawn where in
// the coordinates of the complex plane, before any surface is chosen.
//
// The model is built from the system, the tracked branches (the batch
// mode's locus rows in branch order) and the analysis; it samples the gains
// between the rows itself, finer where the roots move far on the frame and
// always at the critical gains, so that each branch is one smooth line
// through its breakaway points and crossings. Overlays (a design grid,
// requirement boundaries and the region that meets them, marked poles)
// come from the caller and are drawn with the rest.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "figure/branch_tracks.h"

namespace tarq {

struct FigurePoint {
  double X = 0, Y = 0;
};

// What the user asks of the figure; the defaults make a 6 by 4.5 inch
// figure at 200 dots per inch with equal scales on both axes.
struct FigureOptions {
  std::optional<std::string> Title;  // "" for none; empty for the transfer function
  double WidthInches = 6, HeightInches = 4.5;
  int Dpi = 200;                                // for PNG
  bool FillAspect = false;                      // the frame filled instead of equal scales
  std::optional<FigurePoint> XLimits, YLimits;  // {from, to}: X is from, Y is to
};

// Something drawn with the locus that the locus itself does not give, in
// the plane's coordinates: Dotted and Dashed are grey lines through Points
// (closed back to the first when Closed), beneath the branches (a design
// grid dotted, requirement boundaries dashed); Shaded is a polygon, and
// the region inside every Shaded overlay at once (their intersection: the
// points that meet every requirement) is lightly filled beneath
// everything, so each requirement gives one polygon (the outside of a
// circle as a keyhole polygon round the frame and back round the circle);
// Marks puts a small filled black square at each point, above the
// branches (the closed-loop poles at a chosen gain). Overlays are clipped
// to the frame and do not widen it. A non-empty Legend gets an entry.
struct FigureOverlay {
  enum class Style { Dotted, Dashed, Shaded, Marks };
  Style Kind = Style::Dashed;
  std::vector<FigurePoint> Points;
  bool Closed = false;
  std::string Legend;
};

// What the figure is made from: the system (constant term first), the
// gain limit, the plane, the locus rows in branch order and the analysis.
struct FigureSystem {
  RealPoly Numerator, Denominator;
  Float GainLimit = 1;
  bool Discrete = false;  // the z-plane: the unit circle and its crossings
  std::vector<LocusSample> Rows;
  std::vector<Complex> Zeros;
  LocusAnalysis Analysis;
};

struct FigureCrossing {
  FigurePoint At;
  std::string Note;  // "k = 6" beside it, empty on the lower of a pair
};

struct FigureModel {
  std::string Title;
  std::string ShortTitle;      // taken where the title does not fit the page
  std::string Variable = "s";  // "z" for a discrete system
  double WidthPoints = 432, HeightPoints = 324;
  int Dpi = 200;
  bool EqualAspect = true;
  // The plane's window before the frame's shape is known; the layout
  // widens one side for equal scales. Given limits are kept as given.
  double X0 = -1, X1 = 1, Y0 = -1, Y1 = 1;
  bool XGiven = false, YGiven = false;

  // Branch j (numbered j + 1, as the CSV numbers it) as runs of points:
  // a run breaks only where the branch has no root.
  std::vector<std::vector<std::vector<FigurePoint>>> Branches;
  std::vector<FigurePoint> Poles, Zeros, Breakaways;
  std::vector<FigureCrossing> Crossings;
  std::optional<FigurePoint> Centroid;
  std::vector<double> AsymptoteDegrees;
  bool UnitCircle = false;
  std::vector<FigureOverlay> Overlays;
  int Samples = 0;  // gains at which the figure has roots

  // The axes' titles, and the legend's names for the lines (empty:
  // "Branch 1", ...) and for the crossings (empty: the crossings of the
  // plane's stability boundary); a figure of another kind, such as a step
  // response, names its own.
  std::string XTitle = "Real axis", YTitle = "Imaginary axis";
  std::vector<std::string> LineNames;
  std::string CrossingName;
};

// The figure of a system; overlays are added to the model afterwards.
FigureModel BuildFigure(const FigureSystem& system, const FigureOptions& options);

// The transfer function as a title: "G(s) = (s + 2) / (s⁴ + 12s³ + 25s²
// + 50s)", coefficients in 4 significant digits.
std::string TransferFunctionTitle(const RealPoly& num, const RealPoly& den, bool discrete);

// The same with a long polynomial named instead of written out:
// "G(s) = (s³ + 3s² + 4s + 2) / D(s), D(s) of degree 20".
std::string ShortTransferFunctionTitle(const RealPoly& num, const RealPoly& den, bool discrete);

// A polynomial in that form: "s³ + 3s² + 2s", "2", "-s + 0.5".
std::string PolynomialText(const RealPoly& p, const std::string& variable);

// The note beside a crossing: "k = " and the gain in 4 significant digits.
std::string GainNote(Float gain);

}  // namespace tarq
