// The sidebar's rows on a real grid, as the main window builds them at start-up.
#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>
#include <memory>

#include "app/sidebar/SidebarCatalogue.h"
#include "i18n/SidebarTexts.h"
#include "platform/PropEdit.h"

namespace {

QString L(const char* text) { return QString::fromLatin1(text); }

class SidebarCatalogue : public ::testing::Test {
 protected:
  void Build(const QStringList& cities = {L("User")},
             const std::vector<TTickerListEntry>& tickers = {}) {
    sidebar_ = std::make_unique<TPropEditEx>();
    ApplySidebarSettings(*sidebar_);
    sidebar_->resize(320, 600);
    CreateSidebarRows(*sidebar_, cities, tickers);
  }
  void SetUp() override { Build(); }

  TPropItem* Row(const char* key) const {
    TPropItem* item = sidebar_->Items(L(key));
    EXPECT_NE(item, nullptr) << key;
    return item;
  }
  QString ParentKey(const TPropItem* item) const {
    const TPropItem* parent = item->Parent();
    return parent ? parent->Name() : QString();
  }
  QStringList EntryTexts(const char* key) const {
    QStringList texts;
    if (const TPropItem* item = Row(key))
      for (const TPropEntry& entry : item->Entries()) texts << entry.Text;
    return texts;
  }
  QStringList ChildKeys(const char* key) const {
    QStringList keys;
    const TPropItem* parent = Row(key);
    for (int i = 0; parent && i < sidebar_->ItemCount(); ++i)
      if (sidebar_->Items(i)->ParentIndex() == parent->Index()) keys << sidebar_->Items(i)->Name();
    return keys;
  }
  // Lays the grid out tall enough that every row has its rectangle.
  QRect Rect(const char* key) {
    sidebar_->resize(320, 20000);
    const TPropItem* item = Row(key);
    return item ? sidebar_->ItemRect(item->Index()) : QRect();
  }

  std::unique_ptr<TPropEditEx> sidebar_;
};

// The keys that take no caption from the language: buttons, labels, cells and the
// program's own rows. The captioned rows are those of the language table.
QStringList UncaptionedKeys() {
  QStringList keys = {
      "DecreaseSize", "IncreaseSize", "ViewOpenList", "DataTypeOpenList",
      "DecreasePriceValue", "IncreasePriceValue", "DoFindPrice", "DateValueOpenCalendar",
      "DecreaseDateValue", "IncreaseDateValue", "FindDateOpenCalendar", "DoFindDate",
      "DatePeriod", "DatePeriodOpenList", "DateFormatOpenList", "TimeValueOpenCalendar",
      "DecreaseTimeValue", "IncreaseTimeValue", "FindTimeOpenCalendar", "DoFindTime",
      "TimePeriod", "TimePeriodOpenList", "TimeFormatOpenList", "AddHolidaysPrefix",
      "AddHolidaysSuffix", "HighlightFillOpenList", "ChronometerRangeOpenList",
      "CosmogramSystemOpenList", "CityOpenList", "LatitudeMinutes", "LatitudeDirection",
      "LatitudeDirectionOpenList", "LongitudeMinutes", "LongitudeDirection",
      "LongitudeDirectionOpenList", "MoonPhasesDateOpenCalendar", "TetragramRulerOpenList",
      "TetragramDateOpenCalendar", "PentagramRulerOpenList", "PentagramDateOpenCalendar",
      "HexagramRulerOpenList", "HexagramDateOpenCalendar", "CosmogramMode", "Ticker",
      "TickerOpenList", "Market", "MarketOpenList", "CosmogramPriceValue",
      "CosmogramPriceMultiplier", "CosmogramPriceDivisor", "CosmogramDateValueEvent",
      "CosmogramDateValueOpenCalendar", "DecreaseCosmogramDateValue",
      "IncreaseCosmogramDateValue", "CosmogramDatePeriod", "CosmogramDatePeriodOpenList",
      "DecreaseCosmogramTimeValue", "IncreaseCosmogramTimeValue", "CosmogramTimePeriod",
      "CosmogramTimePeriodOpenList", "ProjectionsPrefix", "ProjectionsSuffix", "PlanetsMode",
      "SummaryTitle", "SummaryOptions", "Summary", "AverageTitle", "AverageOptions",
      "Average", "InspectorGrid", "AddVectorPrefix", "AddVectorSuffix", "VortexTrendOpenList",
      "VortexDateOpenCalendar", "VortexTimeOpenCalendar"};
  for (const char* planet : {"Sun", "Earth", "Moon", "Mercury", "Venus", "Mars", "Ceres",
                             "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto", "Eris"}) {
    keys << L(planet) << L(planet) + L("Projection");
  }
  for (const char* aspect : {"Conjunction", "Semisextile", "Semisquare", "Sextile",
                             "Quadrature", "Trine", "Sesquisquare", "Quincunx", "Opposition"}) {
    for (const char* suffix : {"Options", "", "Orb", "Style", "StyleOpenList"})
      keys << L(aspect) + L(suffix);
  }
  for (const TSidebarTextItem& item : SidebarTextItems)
    if (!item.IsPickList() && QByteArray(item.Row).endsWith("Color"))
      keys << L(item.Row) + L("OpenPalette");
  return keys;
}

TEST_F(SidebarCatalogue, EveryKeyOnceEveryGroupExpandedNoValue) {
  QSet<QString> expected;
  for (const TSidebarTextItem& item : SidebarTextItems) expected.insert(L(item.Row));
  for (const QString& key : UncaptionedKeys()) expected.insert(key);

  QSet<QString> found;
  for (int i = 0; i < sidebar_->ItemCount(); ++i) {
    const TPropItem* item = sidebar_->Items(i);
    // The first row with this key, without regard to case, is the row itself.
    EXPECT_EQ(sidebar_->Items(QStringLiteral("  ") + item->Name().toLower() + u' '), item)
        << item->Name().toStdString();
    found.insert(item->Name());
    EXPECT_TRUE(item->Expanded()) << item->Name().toStdString();
    EXPECT_FALSE(item->Value().isValid())
        << item->Name().toStdString();
    EXPECT_TRUE(item->Caption().isEmpty()) << item->Name().toStdString();
  }
  EXPECT_EQ(found - expected, QSet<QString>());
  EXPECT_EQ(expected - found, QSet<QString>());
  EXPECT_EQ(sidebar_->DefaultCaptionOffset, 42);
  EXPECT_EQ(sidebar_->DefaultItemHeight, 17);
}

TEST_F(SidebarCatalogue, SectionsInOrderAtTopLevel) {
  QStringList sections;
  for (int i = 0; i < sidebar_->ItemCount(); ++i)
    if (sidebar_->Items(i)->ParentIndex() < 0) sections << sidebar_->Items(i)->Name();
  EXPECT_EQ(sections, QStringList({"Layout", "Protractor", "Chronometer", "Cosmogram",
                                   "Figures", "Colors"}));
}

TEST_F(SidebarCatalogue, RowShapes) {
  constexpr int X = SidebarUnset;  // not checked
  struct Shape {
    const char* key;
    const char* parent;
    unsigned style;
    const char* tag;
    int mode;  // PropMode flags: 0 a new line, Inline, ParentEdge
    int captionOffset, rowHeight, captionWidth, valueWidth, buttonWidth, valueIndent;
    int captionPaint, valuePaint, buttonPaint;
    const char* editMask = nullptr;
  } shapes[] = {
      {"Layout", "", 257, "Toggle", 0, 18, 17, X, X, X, X, X, 3, X},
      {"Protractor", "", 268, "Toggle", 0, 18, 17, X, X, X, X, X, 3, X},
      {"Price", "Layout", 268, "Toggle", 0, 26, 17, X, X, X, X, X, 3, X},
      {"ShowLayout", "Layout", 12, "Checkbox", 0, 26, 17, X, X, X, X, X, 3, X},
      {"Size", "Layout", 7, "", 0, 26, 17, X, -1, X, 3, X, X, X},
      {"DecreaseSize", "Layout", 0x2000100, "SpinDown", PropMode::Inline, X, 17, X, X, 8, X, X,
       X, 1},
      {"IncreaseSize", "Layout", 0x2000100, "SpinUp", PropMode::Inline, X, 17, X, X, 8, X, X, X,
       1},
      {"View", "Layout", 4, "List", 0, 26, 17, X, X, X, X, X, 1, X},
      {"ViewOpenList", "Layout", 0x2000100, "Combobox", PropMode::Inline, X, 17, X, X, -1, X, X,
       X, 1},
      {"ProtractorAngle", "Protractor", 7, "", 0, 26, 17, X, X, X, 3, X, 2, X},
      {"DoFindPrice", "Price", 0x2000100, "Find", PropMode::Inline, X, 17, X, X, X, X, X, X, 1},
      {"DateValue", "Date", 7, "", 0, 34, 17, X, X, X, 3, X, X, X, "99.99.9999;1;"},
      {"TimeValue", "Time", 7, "", 0, 34, 17, X, X, X, 3, X, X, X, "99.99.9999 99:99;1;"},
      {"SessionStartTime", "Session", 7, "", 0, 42, 17, X, X, X, 3, X, X, X, "99:99;1;"},
      {"DatePeriod", "Date", 260, "List", PropMode::Inline, X, 17, X, 63, X, X, X, 1, X},
      {"DateValueOpenCalendar", "Date", 0x2000100, "Open", PropMode::Inline, X, 17, X, X, X, X,
       X, X, 1},
      {"AddHolidaysPrefix", "HolidaysValues", 8449, "", 0, 34, 17, 0, X, X, X, X, X, X},
      {"AddHolidays", "HolidaysValues", 0x2000100, "Add", PropMode::Inline, 34, 17, X, X, X, X,
       X, X, 1},
      {"AddHolidaysSuffix", "HolidaysValues", 8449, "", PropMode::Inline, 34, 17, 0, X, X, X, X,
       X, X},
      {"HighColor", "MarksColors", 4, "Color", 0, 42, 17, X, X, X, X, X, 1, X},
      {"HighColorOpenPalette", "MarksColors", 0x2000100, "Open", PropMode::Inline, X, 17, X, X,
       X, X, X, X, 1},
      {"BackgroundColor", "Colors", 4, "Color", 0, 26, 17, X, X, X, X, X, 1, X},
      {"TriangleAngle", "Triangle", 7, "", 0, 34, 17, X, X, X, 3, X, 2, X},
      {"AddVector", "VectorsValues", 0x2000100, "Add", PropMode::Inline, 34, 17, X, X, X, X, X,
       X, 1},
      // The cosmogram section
      {"City", "Location", 4, "List", 0, 34, 17, X, X, X, X, X, 1, X},
      {"TimeZone", "Location", 7, "", 0, 34, 17, X, X, X, 3, X, X, X, "UT\\C#99:99;1;"},
      {"LatitudeDegrees", "Location", 7, "", 0, 34, 17, X, 30, X, 3, X, 2, X},
      {"LatitudeMinutes", "Location", 263, "", PropMode::Inline, X, 17, X, 30, X, 3, X, 2, X},
      {"LongitudeDirection", "Location", 260, "List", PropMode::Inline, X, 17, X, X, X, X, X, 1,
       X},
      {"TetragramRuler", "Tetragram", 4, "List", 0, 42, 17, X, X, X, X, X, 1, X},
      {"CosmogramMode", "Cosmogram", 6, "", 0, 42, 17, X, X, X, X, 1, 1, X},
      {"QuoteHeader", "CosmogramPrice", 8580, "", 0, 34, 68, 33, 0, X, X, 3, X, X},
      {"Ticker", "QuoteHeader", 260, "List", PropMode::ParentEdge, 34, 17, X, X, X, X, X, 1, X},
      {"TickerOpenList", "QuoteHeader", 0x2000100, "Combobox", PropMode::Inline, X, 17, X, X, X,
       X, X, X, 1},
      {"CosmogramPriceValue", "QuoteHeader", 263, "", PropMode::ParentEdge, 34, 17, X, X, X, 17,
       X, 2, X},
      {"CosmogramPriceDivisor", "QuoteHeader", 263, "Operator", PropMode::ParentEdge, 34, 17, X,
       X, X, 17, X, 2, X},
      {"CosmogramDateValueEvent", "CosmogramDate", 0x2000100, "Event", PropMode::Inline, X, 17,
       X, X, X, X, X, X, 1},
      {"CosmogramTimePeriod", "CosmogramTime", 260, "List", PropMode::Inline, X, 17, X, 63, X, X,
       X, 1, X},
      {"ProjectionsPrefix", "Projections", 8449, "", 0, X, 34, 0, 159 - 125, X, X, X, X, X},
      {"SunProjection", "Projections", 0x2000100, "Projection", PropMode::Inline, X, 34, 0, X,
       20, X, X, X, 1},
      {"EarthProjection", "Projections", 0x2000100, "Projection", PropMode::Inline, X, 34, 0, X,
       20, X, X, X, 1},
      {"MoonProjection", "Projections", 0x2000100, "Projection", PropMode::Inline, X, 34, 1, X,
       20, X, X, X, 1},
      {"ErisProjection", "Projections", 0x2000100, "Projection", PropMode::Inline, X, 34, 1, X,
       20, X, X, X, 1},
      {"ProjectionsSuffix", "Projections", 8449, "", PropMode::Inline, X, 34, 0, X, X, X, X, 2,
       X},
      {"PlanetsMode", "Planets", 285, "", 0, X, 238, 16, 0, X, X, 3, X, X},
      {"ShortTermHeader", "PlanetsMode", 8580, "", PropMode::ParentEdge, 34, 68, 16, 0, X, X, 3,
       X, X},
      {"TotalHeader", "PlanetsMode", 8580, "", PropMode::ParentEdge, 34, 34, 16, 0, X, X, 3, X,
       X},
      {"Venus", "ShortTermHeader", 12, "Planet", PropMode::ParentEdge, 20, 17, X, X, X, X, 3, 3,
       X},
      {"Eris", "LongTermHeader", 12, "Planet", PropMode::ParentEdge, 20, 17, X, X, X, X, 3, 3,
       X},
      {"SummaryTitle", "TotalHeader", 384, "Planet", PropMode::ParentEdge, 18, 17, 159 - 50, X,
       X, X, 3, X, X},
      {"SummaryOptions", "SummaryTitle", 0x2000100, "Options", PropMode::ParentEdge, X, 17, X, X,
       X, X, X, X, 1},
      {"Average", "AverageOptions", 268, "Planet", PropMode::ParentEdge, X, 17, X, X, X, X, X, 3,
       X},
      {"TrineTitle", "Aspects", 384, "Aspect", 0, 34, 17, 159 - 16, X, X, X, 3, X, X},
      {"TrineOptions", "Aspects", 0x2000100, "Options", PropMode::Inline, X, 17, X, X, X, X, X,
       X, 1},
      {"Trine", "Aspects", 268, "Aspect", PropMode::Inline, X, 17, X, 17, X, X, X, 3, X},
      {"TrineOrb", "Aspects", 263, "Orb", PropMode::Inline, X, 17, X, X, X, 10, X, 2, X},
      {"TrineStyle", "Aspects", 260, "List", PropMode::Inline, X, 17, X, 64, X, X, X, 1, X},
      {"TrineStyleOpenList", "Aspects", 0x2000100, "Combobox", PropMode::Inline, X, 17, X, X, X,
       X, X, X, 1},
      {"InspectorGrid", "Inspector", 8449, "", 0, 34, 286, 0, X, X, X, X, 3, X},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.key);
    const TPropItem* item = Row(s.key);
    if (!item) continue;
    EXPECT_EQ(ParentKey(item), L(s.parent));
    EXPECT_EQ(item->Style(), s.style);
    EXPECT_EQ(item->Tag(), L(s.tag));
    EXPECT_EQ(item->IsInline(), bool(s.mode & PropMode::Inline));
    EXPECT_EQ(item->AtParentEdge(), bool(s.mode & PropMode::ParentEdge));
    const std::pair<int, int> settings[] = {
        {s.captionOffset, item->CaptionOffset()}, {s.rowHeight, item->RowHeight()},
        {s.captionWidth, item->CaptionWidth()},   {s.valueWidth, item->ValueWidth()},
        {s.buttonWidth, item->ButtonWidth()},     {s.valueIndent, item->ValueIndent()},
        {s.captionPaint, item->CaptionPaint()},   {s.valuePaint, item->ValuePaint()},
        {s.buttonPaint, item->ButtonPaint()}};
    const char* names[] = {"CaptionOffset", "RowHeight",    "CaptionWidth",
                           "ValueWidth",    "ButtonWidth",  "ValueIndent",
                           "CaptionPaint",  "ValuePaint",   "ButtonPaint"};
    for (size_t i = 0; i < std::size(settings); ++i)
      if (settings[i].first != X) {
        EXPECT_EQ(settings[i].second, settings[i].first) << names[i];
      }
    if (s.editMask) {
      EXPECT_EQ(item->EditMask(), L(s.editMask));
    }
  }
  EXPECT_EQ(Row("CosmogramMode")->DividerVisibility(), peHidden);
  EXPECT_EQ(Row("TrineStyle")->DividerVisibility(), peVisible);
  EXPECT_EQ(Row("Summary")->DividerVisibility(), peVisible);
}

TEST_F(SidebarCatalogue, ListEntriesAreTheEnglishNamesWithValueZero) {
  const struct {
    const char* key;
    QStringList texts;
  } lists[] = {
      {"View", {"Circle of 12", "Circle of 24", "Circle of 36", "Square of 4", "Square of 9",
                "Permanent square", "Tetragon", "Pentagon", "Hexagon", "Septagon", "Octagon"}},
      {"DataType", {"Price", "Date", "Time", "Price and date", "Price and time"}},
      {"CosmogramDatePeriod", {"Day", "Week", "Month", "Year"}},
      {"TimeFormat", {"dd.mm", "dd.mm.yy", "dd.mm.yyyy", "d mmm"}},
      {"LongitudeDirection", {"West", "East"}},
      {"Market", {"Opening price", "Highest price", "MedianPrice", "Lowest price",
                  "Closing price", "Integer part", "Fractional part", "Whole number"}},
      {"QuincunxStyle", {"Dash", "Line", "Bold dash", "Bold line"}},
      {"VortexTrend", {"Bull trend", "Bear trend", "Both"}},
      {"TetragramRuler", {}},
      {"City", {"User"}},
      {"Ticker", {"None"}},
  };
  for (const auto& list : lists) {
    EXPECT_EQ(EntryTexts(list.key), list.texts) << list.key;
    for (const TPropEntry& entry : Row(list.key)->Entries()) EXPECT_EQ(entry.Value, 0);
  }
}

TEST_F(SidebarCatalogue, CityAndTickerEntriesComeFromTheirLists) {
  Build({L("User"), L("Berlin"), L("New York")},
        {{L("AAPL"), true}, {L("ignored"), false}, {L("MSFT"), true}});
  EXPECT_EQ(EntryTexts("City"), QStringList({"User", "Berlin", "New York"}));
  EXPECT_EQ(EntryTexts("Ticker"), QStringList({"None", "AAPL", "Separator", "MSFT"}));
  std::vector<int> values;
  for (const TPropEntry& entry : Row("Ticker")->Entries()) values.push_back(entry.Value);
  EXPECT_EQ(values, std::vector<int>({0, 0, 1, 0}));
}

TEST_F(SidebarCatalogue, PeriodListsAndTheirButtonsSitOnTheIncrementLines) {
  for (const char* line : {"DateIncrement", "TimeIncrement", "CosmogramDateIncrement"}) {
    SCOPED_TRACE(line);
    const QString increment = L(line);
    const QString period = QString(increment).replace(L("Increment"), L("Period"));
    const QRect row = Rect(line);
    const QRect list = Rect(period.toLatin1().constData());
    const QRect button = Rect((period + L("OpenList")).toLatin1().constData());
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(list.top(), row.top());
    EXPECT_EQ(button.top(), row.top());
    EXPECT_EQ(list.left(), row.right() + 1);
    EXPECT_EQ(button.left(), list.right() + 1);
    EXPECT_EQ(sidebar_->ValueRect(Row(period.toLatin1().constData())->Index()).width(), 63);
  }
}

TEST_F(SidebarCatalogue, HolidaysValuesHoldsTheAddLineThenTheHolidayRows) {
  EXPECT_EQ(ChildKeys("HolidaysValues"),
            QStringList({"AddHolidaysPrefix", "AddHolidays", "AddHolidaysSuffix"}));
  const QRect prefix = Rect("AddHolidaysPrefix");
  EXPECT_EQ(Rect("AddHolidays").top(), prefix.top());
  EXPECT_EQ(Rect("AddHolidaysSuffix").top(), prefix.top());

  TPropItem* day = AddHolidayRows(*sidebar_, L("01.05"), true);
  ASSERT_NE(day, nullptr);
  AddHolidayRows(*sidebar_, L("25.12"), false);
  // A holiday that has its rows gets no second pair.
  EXPECT_EQ(AddHolidayRows(*sidebar_, L("01.05"), false), day);
  EXPECT_EQ(ChildKeys("HolidaysValues"),
            QStringList({"AddHolidaysPrefix", "AddHolidays", "AddHolidaysSuffix",
                         "HolidayValue01.05", "DeleteHoliday01.05", "HolidayValue25.12",
                         "DeleteHoliday25.12"}));
  EXPECT_EQ(day->Caption(), L("01.05"));
  EXPECT_EQ(day->Value(), QVariant(false));
  EXPECT_EQ(Row("HolidayValue25.12")->Value(), QVariant(false));
  EXPECT_EQ(day->Tag(), L("Switchbox"));
  EXPECT_EQ(day->Style(), 268u);
  EXPECT_EQ(day->CaptionOffset(), 42);
  EXPECT_EQ(day->RowHeight(), 17);
  EXPECT_EQ(day->ValueIndent(), 23);
  EXPECT_EQ(day->ValuePaint(), 3);
  EXPECT_EQ(day->DividerVisibility(), peHidden);
  EXPECT_FALSE(day->IsInline());
  const TPropItem* del = Row("DeleteHoliday01.05");
  EXPECT_EQ(del->Tag(), L("Delete"));
  EXPECT_EQ(del->Style() & ~PropStyle::Hidden, 0x2000100u);
  EXPECT_TRUE(del->IsInline());
  EXPECT_FALSE(del->Visible());
  EXPECT_GT(Rect("HolidayValue01.05").top(), prefix.top());
}

TEST_F(SidebarCatalogue, VectorRowsGoUnderVectorsValues) {
  TPropItem* vector = AddVectorRows(*sidebar_, L("45.5"), true);
  ASSERT_NE(vector, nullptr);
  EXPECT_EQ(ChildKeys("VectorsValues"),
            QStringList({"AddVectorPrefix", "AddVector", "AddVectorSuffix", "VectorValue45.5",
                         "DeleteVector45.5"}));
  EXPECT_EQ(vector->Caption(), L("45.5"));
  EXPECT_EQ(vector->Value(), QVariant(true));
  EXPECT_EQ(vector->CaptionOffset(), 42);
  EXPECT_EQ(vector->RowHeight(), 17);
  EXPECT_FALSE(Row("DeleteVector45.5")->Visible());

  TPropEditEx empty;
  EXPECT_EQ(AddVectorRows(empty, L("45"), true), nullptr);
  EXPECT_EQ(AddHolidayRows(empty, L("01.01"), true), nullptr);
  EXPECT_EQ(empty.ItemCount(), 0);
}

TEST_F(SidebarCatalogue, PlanetTableFillsFourteenLinesBesideItsSwitch) {
  // The cosmogram system hides one of Sun and Earth.
  Row("Earth")->SetVisible(false);
  const QRect mode = Rect("PlanetsMode");
  ASSERT_EQ(mode.height(), 238);
  const char* lines[] = {"Sun",     "Moon",    "Mercury", "Venus",  "Mars",
                         "Ceres",   "Jupiter", "Saturn",  "Uranus", "Neptune",
                         "Pluto",   "Eris",    "Summary", "Average"};
  for (size_t i = 0; i < std::size(lines); ++i) {
    SCOPED_TRACE(lines[i]);
    const QRect cell = Rect(lines[i]);
    EXPECT_EQ(cell.top(), mode.top() + 17 * int(i));
    EXPECT_EQ(cell.height(), 17);
    EXPECT_GT(cell.left(), mode.right());
  }
  EXPECT_EQ(Rect("SummaryTitle").top(), Rect("Summary").top());
  EXPECT_EQ(Rect("AverageTitle").top(), Rect("Average").top());
  EXPECT_EQ(Rect("LongTermHeader").top(), mode.top() + 136);
  EXPECT_EQ(Rect("TotalHeader").top(), mode.top() + 204);
}

TEST_F(SidebarCatalogue, ProjectionButtonsFormOneLineWithAGapAfterTheFirstShown) {
  const char* planets[] = {"Sun",     "Earth",   "Moon",   "Mercury", "Venus",
                           "Mars",    "Ceres",   "Jupiter", "Saturn", "Uranus",
                           "Neptune", "Pluto",   "Eris"};
  for (const char* hidden : {"Earth", "Sun"}) {
    SCOPED_TRACE(hidden);
    Row("SunProjection")->SetVisible(true);
    Row("EarthProjection")->SetVisible(true);
    Row((L(hidden) + L("Projection")).toLatin1().constData())->SetVisible(false);
    const QRect prefix = Rect("ProjectionsPrefix");
    EXPECT_EQ(prefix.height(), 34);
    EXPECT_EQ(sidebar_->ValueRect(Row("ProjectionsPrefix")->Index()).width(), 34);
    QRect previous = prefix;
    bool first = true;
    for (const char* planet : planets) {
      if (L(planet) == L(hidden)) continue;
      SCOPED_TRACE(planet);
      const TPropItem* button = Row((L(planet) + L("Projection")).toLatin1().constData());
      const QRect cell = sidebar_->ButtonRect(button->Index());
      EXPECT_EQ(cell.top(), prefix.top());
      EXPECT_EQ(cell.height(), 34);
      EXPECT_EQ(cell.width(), 20);
      EXPECT_EQ(cell.left() - previous.right() - 1, first ? 0 : 1);
      previous = cell;
      first = false;
    }
    const QRect suffix = Rect("ProjectionsSuffix");
    EXPECT_EQ(suffix.top(), prefix.top());
    EXPECT_EQ(suffix.left(), previous.right() + 1);
  }
}

TEST_F(SidebarCatalogue, CaptionWidthsFollowTheDividerAtCreation) {
  EXPECT_EQ(Row("SummaryTitle")->CaptionWidth(), 109);
  EXPECT_EQ(Row("AverageTitle")->CaptionWidth(), 109);
  for (const char* aspect : {"ConjunctionTitle", "OppositionTitle"})
    EXPECT_EQ(Row(aspect)->CaptionWidth(), 143) << aspect;
  EXPECT_EQ(Row("ProjectionsPrefix")->ValueWidth(), 34);
}

}  // namespace
