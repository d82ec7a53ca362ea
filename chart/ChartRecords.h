// The records the chart holds by value or in its owned lists: cells, planet
// snapshots and the user drawings.
#pragma once

#include <QPainterPath>
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "chart/Types.h"

// Cell marks; 255 is no mark.
inline constexpr uint8_t MarkNone = 255;
inline constexpr uint8_t MarkHigh = 0;
inline constexpr uint8_t MarkLow = 1;
inline constexpr uint8_t MarkForecast = 2;
inline constexpr uint8_t MarkError = 3;

struct TCell {
  Extended Price = 0;
  TDateTime Date = 0;
  TDateTime Time = 0;
  double MoonPhase = 0;  // signed illuminated fraction, positive while waxing
  uint8_t Mark = MarkNone;
  bool Highlighted = false;
  bool Found = false;
  TPointF LabelPoint;        // circle and polygon layouts, unzoomed
  TPointF ZoomedLabelPoint;
  TPoint MarkerCentre;       // the label point rounded: where a polygon cell's marker sits
  TView View = asCircleOf12;  // the layout the cell was last numbered for
  // Square layouts.
  TRectF Rect;
  TRectF ZoomedRect;
  // Circle layouts.
  int16_t Ring = 0;
  double Angle = 0;
  std::array<TPointF, 4> Corners{};  // inner, outer on the first edge; inner, outer on the second
};

using TCells = std::vector<TCell>;

inline constexpr int PlanetCount = 16;
inline constexpr int PlanetQuote = 0;
inline constexpr int PlanetSun = 1;
inline constexpr int PlanetEarth = 2;
inline constexpr int PlanetMoon = 3;
inline constexpr int PlanetEris = 13;
inline constexpr int PlanetSummary = 14;
inline constexpr int PlanetAverage = 15;

// Entry order of every cosmogram; also image stems, file element names and language keys.
extern const std::array<const char*, PlanetCount> PlanetNames;
extern const std::array<const char*, 12> ZodiacSignNames;
// Image-name stems of the five price kinds, in TCosmogram::Market order.
extern const std::array<const char*, 5> PriceKindImageNames;

struct TPlanet {
  uint8_t Index = 0;
  uint8_t Level = 0;
  bool Visible = false;
  bool Overlapped = false;
  bool Projection = false;
  bool ProjectionClash = false;
  // The ephemeris had no position for the body: drawn nowhere, in no aspect, sum or
  // projection. Set by the astronomy, never stored.
  bool NoData = false;
  Extended Longitude = 0;
  TPoint Position;          // zoomed, without the scroll offsets; written by the renderer
  int32_t Movement = 0;
  TColor MovementColor = 0;  // 0x00FFFFFF: in no group
};

inline constexpr TColor NoMovementGroup = 0x00FFFFFF;

// Shown on the ring and taking part in overlaps and aspects; projected onto price cells.
inline bool Placed(const TPlanet& p) { return p.Visible && !p.NoData; }
inline bool Projected(const TPlanet& p) { return p.Projection && !p.NoData; }

// The ticker of a snapshot that follows no market.
inline constexpr char NoTicker[] = "None";
// TCosmogram::Market's closing price and PriceMode's whole number: what a snapshot reads
// once a ticker is chosen.
inline constexpr uint8_t MarketClosing = 4;
inline constexpr uint8_t PriceModeWhole = 2;

struct TCosmogram {
  // Its price is a downloaded quote of Ticker, not PriceValue.
  bool HasTicker() const { return Ticker != QLatin1String(NoTicker); }

  QString Caption;
  bool Visible = false;
  uint8_t LevelCount = 0;
  QString Ticker;
  QString TickerFormat;
  Extended PriceValue = 0;
  Extended Multiplier = 0;
  Extended Divisor = 0;
  uint8_t Market = 0;     // 0 opening, 1 highest, 2 median, 3 lowest, 4 closing (MarketClosing)
  uint8_t PriceMode = 0;  // 0 integer part, 1 fractional part, 2 whole number (PriceModeWhole)
  std::array<Extended, 6> Quotes{};  // -1: no data
  bool Today = false;
  TDateTime Date = 0;
  int32_t DateIncrement = 0;
  TDatePeriod DatePeriod = asDay;
  bool Now = false;
  TDateTime Time = 0;
  int32_t TimeIncrement = 0;
  TTimePeriod TimePeriod = asMinute;
  std::array<TPlanet, PlanetCount> Planets{};
  std::array<bool, 14> SummaryInclude{};  // indices 1 to 13
  std::array<bool, 14> AverageInclude{};  // indices 1 to 13
};

// User drawings. Points are chart units: unzoomed pixels relative to the layout
// centre with both axes reversed; a stored point p is shown at C - p * Zoom / 100.
class TSegment {
 public:
  TSegment(TPoint from, TPoint to, bool selected, bool completed);
  virtual ~TSegment() = default;

  TPoint From;
  TPoint To;
  TPoint DragOrigin;
  bool Completed = false;
  bool Selected = false;
  bool Grabbed = false;
  std::array<bool, 6> GrabbedHandles{};  // numbered 1 to 5
};

class TLineObject : public TSegment { public: using TSegment::TSegment; };
class TArrowObject : public TSegment { public: using TSegment::TSegment; };
class TDoubleArrowObject : public TSegment { public: using TSegment::TSegment; };
class TTriangleObject : public TSegment { public: using TSegment::TSegment; };
class TRectangleObject : public TSegment { public: using TSegment::TSegment; };
class TEllipseObject : public TSegment { public: using TSegment::TSegment; };

// text without the characters a chart document cannot hold (those outside XML 1.0's:
// controls other than tab, LF and CR, U+FFFE, U+FFFF and surrogates without their pair).
QString DocumentText(const QString& text);

class TLabelObject : public TSegment {
 public:
  // The label takes its text as DocumentText gives it, so it draws what a save keeps.
  TLabelObject(const QString& text, TPoint position, bool selected);
  QString Text;
  QPainterPath Path;  // callout outline in chart points, rebuilt on every paint
};

using TDrawings = std::vector<std::unique_ptr<TSegment>>;

// A text with a flag, for the holiday list (flag set: a day off; clear: a weekend
// day that is worked) and the vector list (flag set: the vector is shown).
struct TFlaggedString {
  QString Text;
  bool Flag = false;
  friend bool operator==(const TFlaggedString&, const TFlaggedString&) = default;
};
using TFlaggedStrings = std::vector<TFlaggedString>;

// One aspect found between two planets during a paint.
struct TAspect {
  uint8_t Kind = 0;   // 0 Conjunction .. 8 Opposition
  uint8_t State = 0;  // 0 both Radix, 1 both Transit, 2 one of each
  TPlanet Planet1;
  TPlanet Planet2;
  int32_t X = 0;  // disc centre, zoomed chart coordinates; 0 for conjunctions
  int32_t Y = 0;
  QString Caption;
};
using TAspects = std::vector<std::unique_ptr<TAspect>>;
