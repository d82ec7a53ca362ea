// The write operations of the chart's properties. Each compares first and does
// nothing for an equal value (angles still fire their change event); a different value
// costs what the property's effect code in GannChartProperties.h says.
#include <QTimer>

#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"

namespace {

// Any 16-bit angle into 0..359; documents can carry values far outside one turn.
int16_t FullTurnAngle(int16_t angle) { return NormalizeAngle<int16_t>(int16_t(angle % 360)); }

// Switching among price, date and time, or between the two combined kinds, gives the
// cells other meanings, so their marks go; adding or dropping the price keeps them.
bool ChangeDropsMarks(TDataType from, TDataType to) {
  auto single = [](TDataType t) { return t == asPrice || t == asDate || t == asTime; };
  auto combined = [](TDataType t) { return t == asPriceAndDate || t == asPriceAndTime; };
  return (single(from) && single(to)) || (combined(from) && combined(to));
}

}  // namespace

#define GANN_SETTER_Paint(Type, Name)      \
  void TGannChart::Set##Name(Type value) { \
    if (F##Name == value) return;          \
    F##Name = value;                       \
    Invalidate();                          \
  }

#define GANN_SETTER_Layout(Type, Name)     \
  void TGannChart::Set##Name(Type value) { \
    if (F##Name == value) return;          \
    F##Name = value;                       \
    Rebuild();                             \
  }

#define GANN_SETTER_PriceMarks(Type, Name) \
  void TGannChart::Set##Name(Type value) { \
    if (F##Name == value) return;          \
    F##Name = value;                       \
    RebuildKeepPriceMarks();               \
  }

#define GANN_SETTER_DateMarks(Type, Name)  \
  void TGannChart::Set##Name(Type value) { \
    if (F##Name == value) return;          \
    F##Name = value;                       \
    RebuildKeepDateMarks();                \
  }

#define GANN_SETTER_TimeMarks(Type, Name)  \
  void TGannChart::Set##Name(Type value) { \
    if (F##Name == value) return;          \
    F##Name = value;                       \
    RebuildKeepTimeMarks();                \
  }

#define GANN_SETTER_Ring(Type, Name)       \
  void TGannChart::Set##Name(Type value) { \
    if (F##Name == value) return;          \
    F##Name = value;                       \
    UpdateScrollBars(true);                \
  }

// The event fires on every assignment: a drag assigns on every mouse move and the
// main window follows the angle through it.
#define GANN_SETTER_Angle(Type, Name)      \
  void TGannChart::Set##Name(Type value) { \
    if (F##Name != value) {                \
      F##Name = value;                     \
      Invalidate();                        \
    }                                      \
    if (OnChange##Name) OnChange##Name(this); \
  }

// Compared with the value passed in, stored normalised: 360 over a stored 0 repaints.
#define GANN_SETTER_Angle360(Type, Name)   \
  void TGannChart::Set##Name(Type value) { \
    if (F##Name != value) {                \
      F##Name = FullTurnAngle(value);      \
      Invalidate();                        \
    }                                      \
    if (OnChange##Name) OnChange##Name(this); \
  }

#define GANN_SETTER_Special(Type, Name)

#define GANN_DEFINE_SETTER(Type, Name, Default, Effect) GANN_SETTER_##Effect(Type, Name)
GANN_VALUE_PROPERTIES(GANN_DEFINE_SETTER)
#undef GANN_DEFINE_SETTER

#define GANN_DEFINE_COLOR_SETTER(Name, PaletteName) GANN_SETTER_Paint(TColor, Name)
GANN_COLORS(GANN_DEFINE_COLOR_SETTER)
#undef GANN_DEFINE_COLOR_SETTER

#undef GANN_SETTER_Paint
#undef GANN_SETTER_Layout
#undef GANN_SETTER_PriceMarks
#undef GANN_SETTER_DateMarks
#undef GANN_SETTER_TimeMarks
#undef GANN_SETTER_Ring
#undef GANN_SETTER_Angle
#undef GANN_SETTER_Angle360
#undef GANN_SETTER_Special

// A zoom of 0 would collapse the layout to its centre and later divide by zero in the
// pixel-to-chart conversions, so it is refused.
void TGannChart::SetZoom(uint8_t value) {
  if (value == FZoom || value == 0) return;
  FZoom = value;
  LayoutCells(FLayoutWidth, FLayoutHeight, FZoom, true);
  UpdateScrollBars(true);
  RefreshHover();
}

void TGannChart::SetShowLayout(bool value) {
  if (value == FShowLayout) return;
  FShowLayout = value;
  FScrollX = 0;
  FScrollY = 0;
  Rebuild();
}

void TGannChart::SetSize(uint8_t value) {
  if (value == FSize) return;
  FSize = value;
  AllocateCells();
  UpdateHighlight();
  Rebuild();
  // The stacking gap of the planet icons depends on the size.
  RecalculateCosmograms();
}

void TGannChart::SetView(TView value) {
  if (value == FView) return;
  FView = value;
  FScrollX = 0;
  FScrollY = 0;
  AllocateCells();
  UpdateHighlight();
  Rebuild();
}

void TGannChart::SetDataType(TDataType value) {
  if (value == FDataType) return;
  if (ChangeDropsMarks(FDataType, value)) ClearMarks();
  FDataType = value;
  ClearFound();
  FScrollX = 0;
  FScrollY = 0;
  Rebuild();
}

// The chronometer's hands move by the second from the first change on, whichever
// range it is changed to.
void TGannChart::SetChronometerRange(TChronometerRange value) {
  if (value == FChronometerRange) return;
  FChronometerRange = value;
  FTimer->setInterval(1000);
  Invalidate();
}

// The locator's ring counts in the ring margin only while the figures are shown.
void TGannChart::SetHideFigures(bool value) {
  if (value == FHideFigures) return;
  FHideFigures = value;
  Invalidate();
  if (FShowLocator) UpdateScrollBars(true);
}

void TGannChart::SetShowHolidays(bool value) {
  if (value == FShowHolidays) return;
  FShowHolidays = value;
  RebuildKeepDateMarks();
  RebuildKeepTimeMarks();
}

void TGannChart::SetHighlightFill(THighlightFill value) {
  if (value == FHighlightFill) return;
  FHighlightFill = value;
  UpdateHighlight();
}
