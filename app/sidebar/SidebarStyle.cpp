// The sidebar's style handler (selected-row looks of grouped rows, greyed groups, the
// city's indent), its width rule, and the hook-up of the three handlers.
#include <QStyle>
#include <algorithm>

#include "app/Main.h"
#include "astro/Locations.h"
#include "astro/MoonAndPlanets.h"
#include "chart/GannChart.h"

namespace {

// Rows that share one line or one label, and the row whose Note marks the group.
struct TRowGroup {
  std::vector<QString> Rows;
  QString Marker;
};

const std::vector<TRowGroup>& RowGroups() {
  static const std::vector<TRowGroup> groups = [] {
    std::vector<TRowGroup> list = {
        {{"DateIncrement", "DatePeriod"}, "DatePeriod"},
        {{"TimeIncrement", "TimePeriod"}, "TimePeriod"},
        {{"LatitudeDegrees", "LatitudeMinutes", "LatitudeDirection"}, "LatitudeDirection"},
        {{"LongitudeDegrees", "LongitudeMinutes", "LongitudeDirection"}, "LongitudeDirection"},
        {{"CosmogramDateIncrement", "CosmogramDatePeriod"}, "CosmogramDatePeriod"},
        {{"CosmogramTimeIncrement", "CosmogramTimePeriod"}, "CosmogramTimePeriod"},
        {{"SummaryTitle", "Summary"}, "SummaryOptions"},
        {{"AverageTitle", "Average"}, "AverageOptions"},
    };
    for (const char* aspect : {"Conjunction", "Semisextile", "Semisquare", "Sextile", "Quadrature",
                               "Trine", "Sesquisquare", "Quincunx", "Opposition"}) {
      const QString a = QLatin1String(aspect);
      list.push_back({{a + QStringLiteral("Title"), a, a + QStringLiteral("Orb"),
                       a + QStringLiteral("Style")},
                      a + QStringLiteral("Style")});
    }
    return list;
  }();
  return groups;
}

bool CosmogramShown(TGannChart& g) { return g.ShowCosmogram() && g.ActiveCosmogram()->Visible; }

struct TGreying {
  std::vector<const char*> Rows;
  bool (*Greyed)(TGannChart&);
};

const TGreying Greyings[] = {
    {{"Price", "Date", "Time", "Session", "Holidays", "Highlight"},
     [](TGannChart& g) { return !g.ShowLayout(); }},
    {{"HolidaysValues"}, [](TGannChart& g) { return !g.ShowLayout() || !g.ShowHolidays(); }},
    {{"Counter", "ProtractorSecondaryScale", "ProtractorMarker"},
     [](TGannChart& g) { return !g.ShowProtractor(); }},
    {{"ChronometerSession", "ChronometerSecondaryScale", "ChronometerMarker"},
     [](TGannChart& g) { return !g.ShowChronometer(); }},
    {{"Location", "MoonPhases", "Cycles"}, [](TGannChart& g) { return !g.ShowCosmogram(); }},
    {{"Tetragram", "Pentagram", "Hexagram"},
     [](TGannChart& g) { return !g.ShowCosmogram() || !g.ShowCycles(); }},
    {{"CosmogramPrice", "CosmogramDate", "CosmogramTime", "Projections", "Planets"},
     [](TGannChart& g) { return !CosmogramShown(g); }},
    {{"Aspects", "Inspector"}, [](TGannChart& g) { return !g.CosmogramVisible(); }},
    {{"Triangle", "Square", "Pentagon", "Hexagon", "Septagon", "Octagon", "Nonagon", "Decagon",
      "Hendecagon", "Dodecagon", "Vectors", "Locator", "Vortex"},
     [](TGannChart& g) { return g.HideFigures(); }},
    {{"VectorsValues"}, [](TGannChart& g) { return g.HideFigures() || !g.ShowVectors(); }},
};

bool MarkedByNote(const TPropEdit& grid, const QString& key) {
  const TPropItem* marker = grid.Items(key);
  return marker && !marker->Note().isEmpty();
}

}  // namespace

bool SidebarRowMarked(const TPropEdit& grid, const QString& key) {
  for (const TRowGroup& group : RowGroups())
    if (std::find(group.Rows.begin(), group.Rows.end(), key) != group.Rows.end() &&
        MarkedByNote(grid, group.Marker))
      return true;
  return false;
}

void TMainForm::SidebarFetchStyle(TPropEdit* sender, TPropItem* item, TPropFont&,
                                  TColor& captionBackColor, TPropFont& valueFont,
                                  TColor& valueBackColor, TPropFont&, TColor& buttonBackColor) {
  if (!sender || !item) return;
  item->SetActive(true);
  const QString& key = item->Name();
  const QString& tag = item->Tag();
  const bool noted = !item->Note().isEmpty();
  if (noted && (key.contains(u"Open") || tag == u"SpinDown" || tag == u"SpinUp" ||
                tag == u"Find" || tag == u"Add" || tag == u"Delete" || tag == u"Event" ||
                tag == u"Options"))
    buttonBackColor = clWindow;
  if (SidebarRowMarked(*sender, key)) captionBackColor = valueBackColor = clWindow;
  for (const char* label :
       {"QuoteHeader", "ShortTermHeader", "MiddleTermHeader", "LongTermHeader", "TotalHeader"})
    if (key == QLatin1String(label) && noted) captionBackColor = clWindow;
  if (key == u"City") {
    const QVariant value = item->Value();
    const TLocation* city =
        value.typeId() == QMetaType::QString ? Locations.Find(value.toString()) : nullptr;
    item->SetValueIndent(city && !city->Flag.isNull() ? 20 : 4);
  }
  if (!GannChart) return;
  for (const TGreying& greying : Greyings) {
    for (const char* row : greying.Rows) {
      if (key != QLatin1String(row)) continue;
      if (greying.Greyed(*GannChart)) {
        item->SetActive(false);
        valueFont.Color = clGrayText;
      }
    }
  }
}

void TMainForm::SidebarResize(TPropEdit* sender) {
  if (!sender || !SidebarContainer) return;
  int width = 2 * (sender->DividerPosition() + 1);
  if (sender->VerticalScrollBarShown())
    width += sender->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sender);
  SidebarContainer->setFixedWidth(width);
  if (FToolbar)
    if (TPropItem* chart = FToolbar->Items(QStringLiteral("Chart")))
      chart->SetValueWidth(width - 17);
}

void TMainForm::ConnectSidebarPainting() {
  if (!FMoonPhaseAt)
    FMoonPhaseAt = [](TDateTime local) -> Extended {
      const TLocation* city = CurrentLocation();
      return city ? GetMoonPhase(*city, local) : 0;
    };
  if (!FSidebar) return;
  FSidebar->OnDraw = [this](TPropEdit* sender, TPropItem* item, TPropStamp stamp, QPainter& canvas,
                            QRect rect, TPropDrawState state, int listIndex,
                            const QString& displayValue) {
    SidebarDraw(sender, item, stamp, canvas, rect, state, listIndex, displayValue);
  };
  FSidebar->OnFetchStyle = [this](TPropEdit* sender, TPropItem* item, TPropFont& captionFont,
                                  TColor& captionBack, TPropFont& valueFont, TColor& valueBack,
                                  TPropFont& buttonFont, TColor& buttonBack) {
    SidebarFetchStyle(sender, item, captionFont, captionBack, valueFont, valueBack, buttonFont,
                      buttonBack);
  };
  FSidebar->OnResize = [this](TPropEdit* sender) { SidebarResize(sender); };
}
