// The cosmogram's planets on their lanes, the aspects between them (found anew on every
// paint into FAspects) with their lines and discs.
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "chart/ChartHelpers.h"
#include "chart/Cosmogram.h"
#include "chart/GannChart.h"
#include "chart/render/Culling.h"
#include "chart/render/Draw.h"
#include "chart/render/Painters.h"
#include "chart/render/RingGeometry.h"
#include "resources/Icons.h"

namespace {

struct TAspectKind {
  const char* Name;
  double Angle;
  bool Show;
  uint8_t Orb;
  TLineStyle Style;
  TColor Color;
  const QString* Caption;
};

std::array<TAspectKind, 9> AspectKinds(const TGannChart& c) {
  return {{{"Conjunction", 0, c.FShowConjunction, c.FConjunctionOrb, c.FConjunctionStyle,
            c.FConjunctionColor, &c.FConjunctionCaption},
           {"Semisextile", 30, c.FShowSemisextile, c.FSemisextileOrb, c.FSemisextileStyle,
            c.FSemisextileColor, &c.FSemisextileCaption},
           {"Semisquare", 45, c.FShowSemisquare, c.FSemisquareOrb, c.FSemisquareStyle,
            c.FSemisquareColor, &c.FSemisquareCaption},
           {"Sextile", 60, c.FShowSextile, c.FSextileOrb, c.FSextileStyle, c.FSextileColor,
            &c.FSextileCaption},
           {"Quadrature", 90, c.FShowQuadrature, c.FQuadratureOrb, c.FQuadratureStyle,
            c.FQuadratureColor, &c.FQuadratureCaption},
           {"Trine", 120, c.FShowTrine, c.FTrineOrb, c.FTrineStyle, c.FTrineColor,
            &c.FTrineCaption},
           {"Sesquisquare", 135, c.FShowSesquisquare, c.FSesquisquareOrb, c.FSesquisquareStyle,
            c.FSesquisquareColor, &c.FSesquisquareCaption},
           {"Quincunx", 150, c.FShowQuincunx, c.FQuincunxOrb, c.FQuincunxStyle, c.FQuincunxColor,
            &c.FQuincunxCaption},
           {"Opposition", 180, c.FShowOpposition, c.FOppositionOrb, c.FOppositionStyle,
            c.FOppositionColor, &c.FOppositionCaption}}};
}

// The unordered planet pairs each aspect found lists (itself and those merged into its
// caption), with the whole degrees of its two planets, index for index with the aspects.
using TPair = std::pair<int, int>;
struct TListedAspect {
  std::vector<TPair> Pairs;
  double Degree1 = 0;
  double Degree2 = 0;
};
using TListedAspects = std::vector<TListedAspect>;

TPair Unordered(int a, int b) { return a <= b ? TPair{a, b} : TPair{b, a}; }

// The screen angle of a whole degree on the cosmogram. The degree is reduced modulo 360
// in long double first, so that a longitude beyond the range of double still gets a
// finite place.
double DegreeAngle(const TGannChart& chart, long double rounded) {
  const double degree = double(std::fmod(rounded, 360.0L));
  return ScreenAngle(chart.FCosmogramClockwise, chart.FCosmogramAngle, degree);
}

double PlanetAngle(const TGannChart& chart, const TPlanet& planet) {
  return DegreeAngle(chart, RoundedDegree(planet.Longitude));
}

bool DegreesMatch(double da, double db) { return da == db || std::fabs(da - db) == 360; }

bool IsQuoteAspect(const TAspect& aspect) {
  return aspect.Planet1.Index == PlanetQuote || aspect.Planet2.Index == PlanetQuote;
}

TColor PlanetTint(const TGannChart& chart, int index) {
  switch (index) {
    case PlanetQuote:
      return ColorByName(QStringLiteral("Green"));
    case PlanetSun:
    case PlanetMoon:
      return ColorByName(QStringLiteral("Red"));
    case PlanetEarth:
      return ColorByName(QStringLiteral("Blue"));
    case PlanetSummary:
    case PlanetAverage:
      return ColorByName(QStringLiteral("Plum"));
    default:
      return ContrastColor(chart.FBackgroundColor);
  }
}

const QString& PlanetName(const TGannChart& chart, int index) {
  return chart.FPlanetNames[size_t(index)];
}

// A planet of a record as FindAspects compares it: its whole degree and where it lies.
struct TPlacedPlanet {
  double Degree = 0;
  QPointF Point;
};

// A candidate aspect of kind between planet first of one record (whole degree d1) and
// planet second of the other (d2).
struct TCandidate {
  uint8_t Kind = 0;
  uint8_t State = 0;
  const TPlanet* First = nullptr;
  const TPlanet* Second = nullptr;
  double Degree1 = 0;
  double Degree2 = 0;
};

// True when aspects already holds one that candidate duplicates: the same kind
// between the same two whole degrees. A different pair of planets of the same state is
// added to that aspect's caption once, named in the order of its first line.
bool MergeAspect(const TGannChart& chart, TAspects& aspects, TListedAspects& listed,
                 const TCandidate& candidate) {
  for (size_t k = 0; k < aspects.size(); ++k) {
    TAspect& e = *aspects[k];
    if (e.Kind != candidate.Kind) continue;
    TListedAspect& entry = listed[k];
    const bool same = DegreesMatch(entry.Degree1, candidate.Degree1) &&
                      DegreesMatch(entry.Degree2, candidate.Degree2);
    const bool swapped = DegreesMatch(entry.Degree1, candidate.Degree2) &&
                         DegreesMatch(entry.Degree2, candidate.Degree1);
    if (!same && !swapped) continue;
    if (e.State == candidate.State) {
      const TPair pair = Unordered(candidate.First->Index, candidate.Second->Index);
      std::vector<TPair>& pairs = entry.Pairs;
      if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) {
        pairs.push_back(pair);
        const TPlanet& a = same ? *candidate.First : *candidate.Second;
        const TPlanet& b = same ? *candidate.Second : *candidate.First;
        e.Caption += QStringLiteral("\r\n") + PlanetName(chart, a.Index) + u'-' +
                     PlanetName(chart, b.Index);
      }
    }
    return true;
  }
  return false;
}

// Adds the aspect candidate unless it merges into one found before; finish fills in
// what only a new aspect needs (its disc and caption).
template <class Finish>
void OfferAspect(const TGannChart& chart, TAspects& aspects, TListedAspects& listed,
                 const TCandidate& candidate, Finish&& finish) {
  if (MergeAspect(chart, aspects, listed, candidate)) return;
  auto aspect = std::make_unique<TAspect>();
  aspect->Kind = candidate.Kind;
  aspect->State = candidate.State;
  aspect->Planet1 = *candidate.First;
  aspect->Planet2 = *candidate.Second;
  finish(*aspect);
  listed.push_back({{Unordered(candidate.First->Index, candidate.Second->Index)},
                    candidate.Degree1,
                    candidate.Degree2});
  aspects.push_back(std::move(aspect));
}

// The aspects between the planets of one record (first and second the same) or between
// the same bodies of two records, appended to aspects.
void FindAspects(TRenderContext& context, const TCosmogram& firstRecord,
                 const TCosmogram& secondRecord, TAspects& aspects, TListedAspects& listed) {
  const TGannChart& chart = context.Chart;
  const bool within = &firstRecord == &secondRecord;
  const uint8_t state = !within ? 2 : &firstRecord == &chart.FRadix ? 0 : 1;
  const std::array<TPlanet, PlanetCount> first = firstRecord.Planets;
  const std::array<TPlanet, PlanetCount> second = secondRecord.Planets;
  const int leftOut = LeftOutBody(chart.FCosmogramSystem);
  const TDateTime now = NowToMinute();
  const long double moment1 = SnapshotMoment(firstRecord, now);
  const long double moment2 = SnapshotMoment(secondRecord, now);
  const double hitRadius = (context.Radius + context.RingOffset) * context.Zoom / 100.0;
  const auto kinds = AspectKinds(chart);
  const uint8_t oppositionOrb = kinds[8].Orb;

  // Each planet's whole degree and place, once rather than for every pair.
  auto place = [&](const std::array<TPlanet, PlanetCount>& planets) {
    std::array<TPlacedPlanet, PlanetCount> placed{};
    for (size_t i = 0; i < planets.size(); ++i) {
      if (int(i) == leftOut || !Placed(planets[i])) continue;
      const long double rounded = RoundedDegree(planets[i].Longitude);
      placed[i].Degree = double(rounded);
      placed[i].Point = PointAt(context, hitRadius, DegreeAngle(chart, rounded));
    }
    return placed;
  };
  const std::array<TPlacedPlanet, PlanetCount> placed1 = place(first);
  const std::array<TPlacedPlanet, PlanetCount> placed2 = place(second);

  for (int f = 0; f <= PlanetEris; ++f) {
    const TPlanet& pf = first[size_t(f)];
    if (f == leftOut || !Placed(pf)) continue;
    const TPlacedPlanet& q1 = placed1[size_t(f)];
    const int lastSecond = f == PlanetQuote ? PlanetAverage : PlanetEris;
    for (int i = 0; i <= lastSecond; ++i) {
      const TPlanet& pi = second[size_t(i)];
      if (i == leftOut || !Placed(pi)) continue;
      // Within a record a planet has no aspect with itself, whatever the orb.
      if (within && i == f) continue;
      const TPlacedPlanet& q2 = placed2[size_t(i)];
      double d = std::fabs(q1.Degree - q2.Degree);
      if (f == i)  // one body in two snapshots: its movement
        d = double(PlanetMovement(i, pf.Longitude, pi.Longitude, moment1, moment2));
      if (d > 180.0 + oppositionOrb) d = 360 - d;

      const TAspectKind& conjunction = kinds[0];
      if (within && conjunction.Show && chart.FAspectPlanets[0][size_t(f)] && d >= 0 &&
          d <= conjunction.Orb) {
        const TCandidate candidate{0, 0, &pf, &pi, q1.Degree, q2.Degree};
        OfferAspect(chart, aspects, listed, candidate, [](TAspect&) {});
      }
      if (!within && f != i) continue;
      for (uint8_t k = 1; k < kinds.size(); ++k) {
        const TAspectKind& kind = kinds[k];
        if (!kind.Show || !chart.FAspectPlanets[k][size_t(f)]) continue;
        if (d < kind.Angle - kind.Orb || d > kind.Angle + kind.Orb) continue;
        const TCandidate candidate{k, state, &pf, &pi, q1.Degree, q2.Degree};
        OfferAspect(chart, aspects, listed, candidate, [&](TAspect& aspect) {
          aspect.X = RoundClamped<int32_t>((q1.Point.x() + q2.Point.x()) / 2);
          aspect.Y = RoundClamped<int32_t>((q1.Point.y() + q2.Point.y()) / 2);
          aspect.Caption = *kind.Caption + QStringLiteral(": ") +
                           QString::number(RoundClamped<int>(d)) + QChar(0x00B0) +
                           QStringLiteral("\r\n") + PlanetName(chart, f) + u'-' +
                           PlanetName(chart, i);
        });
      }
    }
  }
}

// The ends of an aspect's line on the base circle, into the context's X1..Y2.
void AspectEnds(TRenderContext& context, const TAspect& aspect, double radius) {
  const QPointF a = PointAt(context, radius, PlanetAngle(context.Chart, aspect.Planet1));
  const QPointF b = PointAt(context, radius, PlanetAngle(context.Chart, aspect.Planet2));
  context.X1 = a.x();
  context.Y1 = a.y();
  context.X2 = b.x();
  context.Y2 = b.y();
}

void SetAspectPen(TRenderContext& context, const TAspect& aspect, TLineStyle style,
                  TColor color) {
  const TColor contrast = ContrastColor(context.Chart.FBackgroundColor);
  context.Pen = ChartPen(color);
  if (IsQuoteAspect(aspect)) {
    context.Pen = ChartPen(WithAlpha(contrast, 150), 3);
  } else {
    SetLineStyle(context.Pen, style, color);
  }
}

// One aspect of kind 1 to 8: its line without an image name, its disc and image with one.
void DrawAspect(TRenderContext& context, const TAspect& aspect, const QString& imageName,
                TColor color, TLineStyle style) {
  const TGannChart& chart = context.Chart;
  if (imageName.isEmpty()) {
    SetAspectPen(context, aspect, style, color);
    DrawLineCulled(context, context.Pen,
                   QPointF(std::nearbyint(context.X1), std::nearbyint(context.Y1)),
                   QPointF(std::nearbyint(context.X2), std::nearbyint(context.Y2)));
    return;
  }
  const double px = std::nearbyint((std::nearbyint(context.X1) + std::nearbyint(context.X2)) / 2);
  const double py = std::nearbyint((std::nearbyint(context.Y1) + std::nearbyint(context.Y2)) / 2);
  context.Points[0] = px;
  context.Points[1] = py;
  const TColor background = chart.FBackgroundColor;
  const TColor ink = IsQuoteAspect(aspect) ? ContrastColor(background) : color;
  TColor fill = background;
  if (aspect.State == 1) fill = MixColors(ink, background);
  if (aspect.State == 2) fill = chart.FMarkerColor;
  SetPen(context, ink);
  SetBrush(context, fill);
  if (!MayShow(context, QPointF(px, py), 13)) return;
  context.Path = QPainterPath();
  context.Path.addEllipse(QRectF(px - 11, py - 11, 21, 21));
  context.Graphics->fillPath(context.Path, context.Brush);
  context.Graphics->strokePath(context.Path, context.Pen);
  QImage image = LoadIcon(imageName, context.PixelRatio);
  if (image.isNull()) return;
  TintBitmap(image, ink);
  DrawImageAt(*context.Graphics, image, QPoint(TruncClamped<int>(px - 8), TruncClamped<int>(py - 8)),
              image.deviceIndependentSize(), context.PixelRatio);
}

// The planets of one record from the last entry to the first, dot on the base circle and
// image on its lane; writes each drawn planet's Position.
void DrawPlanets(TRenderContext& context, TCosmogram TGannChart::*shown, bool isTransit,
                 double B) {
  const TGannChart& chart = context.Chart;
  const TCosmogram& record = chart.*shown;
  const bool otherVisible = isTransit ? chart.RadixVisible() : chart.TransitVisible();
  const int leftOut = LeftOutBody(chart.FCosmogramSystem);
  for (int i = PlanetCount - 1; i >= 0; --i) {
    const TPlanet& planet = record.Planets[size_t(i)];
    if (i == leftOut || !Placed(planet)) continue;
    const double t = PlanetAngle(chart, planet);
    const TColor tint = PlanetTint(chart, i);
    SetPen(context, tint);
    SetBrush(context, isTransit ? MixColors(tint, chart.FBackgroundColor) : chart.FBackgroundColor);
    const QPointF dot = PointAt(context, B + (otherVisible ? 0 : 1.25), t);
    if (!planet.Overlapped && MayShow(context, dot, 5)) DrawDot(context, dot, 6);
    const double lane = 16.25 * planet.Level;
    const double r = !isTransit && chart.TransitVisible() ? B - lane : B + lane;
    const QPointF p = PointAt(context, r, t);
    QImage image;
    if (MayShow(context, p, 12))
      image = LoadIcon(QString::fromLatin1(PlanetNames[size_t(i)]), context.PixelRatio);
    if (!image.isNull()) {
      TintBitmap(image, tint);
      DrawImageAt(*context.Graphics, image,
                  QPoint(RoundClamped<int>(p.x() - 8), RoundClamped<int>(p.y() - 8)),
                  image.deviceIndependentSize(), context.PixelRatio);
    }
    context.WriteBack(
        [shown, i](TGannChart& written) -> TPoint& {
          return (written.*shown).Planets[size_t(i)].Position;
        },
        ZoomedPointAt(context, r, t));
  }
}

}  // namespace

void FindChartAspects(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  if (!context.WritesBack() || !chart.CosmogramVisible()) return;
  TAspects found;
  if (chart.FHideAspects) {
    context.WriteBack(&TGannChart::FAspects, std::move(found));
    return;
  }
  const double ringOffset = context.RingOffset;
  context.RingOffset = RingOffsets(chart).BaseOffset;
  const bool radix = chart.RadixVisible();
  const bool transit = chart.TransitVisible();
  TListedAspects listed;
  if (radix) FindAspects(context, chart.FRadix, chart.FRadix, found, listed);
  if (transit) FindAspects(context, chart.FTransit, chart.FTransit, found, listed);
  if (radix && transit) {
    FindAspects(context, chart.FTransit, chart.FRadix, found, listed);
    FindAspects(context, chart.FRadix, chart.FTransit, found, listed);
  }
  context.RingOffset = ringOffset;
  context.WriteBack(&TGannChart::FAspects, std::move(found));
}

void DrawPlanetsAndAspects(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  if (!chart.CosmogramVisible()) return;
  const TRingOffsets offsets = RingOffsets(chart);
  const bool radix = chart.RadixVisible();
  const bool transit = chart.TransitVisible();
  context.LaneOffset = offsets.LaneOffset;
  context.RingOffset = offsets.BaseOffset;
  const double B = context.Radius + context.RingOffset;

  // The aspect list is written back for hit-testing; a paint that only reads draws the
  // list found before it.
  if (!context.AspectsFound) FindChartAspects(context);
  const auto kinds = AspectKinds(chart);
  if (!chart.FHideAspects) {
    const double endRadius = B + (radix && transit ? 0 : 1.25);
    for (const auto& aspect : chart.FAspects) {
      AspectEnds(context, *aspect, endRadius);
      const TAspectKind& kind = kinds[aspect->Kind];
      if (aspect->Kind == 0) {
        SetAspectPen(context, *aspect, kind.Style, kind.Color);
        const double D = std::hypot(context.X2 - context.X1, context.Y2 - context.Y1);
        const QRectF box((context.X1 + context.X2 - D - 16.25) / 2,
                         (context.Y1 + context.Y2 - D - 16.25) / 2, D + 16.25, D + 16.25);
        if (MayShow(context, box.adjusted(-3, -3, 3, 3))) {
          context.Path = QPainterPath();
          context.Path.addEllipse(box);
          StrokeDashedPath(context, context.Path, context.Pen);
        }
      } else {
        DrawAspect(context, *aspect, QString(), kind.Color, kind.Style);
      }
    }
    SetPen(context, context.Pen.color().rgba(), 1);
  }

  if (chart.FRadix.Visible) DrawPlanets(context, &TGannChart::FRadix, false, B);
  if (chart.FTransit.Visible) DrawPlanets(context, &TGannChart::FTransit, true, B);

  for (const auto& aspect : chart.FAspects) {
    if (aspect->Kind == 0) continue;
    const TAspectKind& kind = kinds[aspect->Kind];
    AspectEnds(context, *aspect, B + (radix && transit ? 0 : 1.25));
    DrawAspect(context, *aspect, QString::fromLatin1(kind.Name), kind.Color, kind.Style);
  }
  context.RingOffset = offsets.ZodiacOffset;
}
