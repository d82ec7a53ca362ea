// The sidebar's rows on a real grid, as the main window builds them at start-up.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <memory>

#include "app/sidebar/SidebarCatalogue.h"
#include "app/sidebar/SidebarConditions.h"
#include "i18n/SidebarTexts.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"
#include "i18n/ToolbarKeys.h"

namespace {

// Reads the text as Latin-1, which is enough for the plain ASCII keys passed to it.
QString L(const char* text) { return QString::fromLatin1(text); }

// One string literal found in a source file, with the place kept so that a failed check can name
// it.
struct TSourceLiteral {
  QString Where;  // file:line
  QString Text;   // as written, escapes kept
};

// The string literals of the .cpp and .h files below folder of the source tree, comments
// left out.
std::vector<TSourceLiteral> SourceLiterals(const char* folder) {
  // The scan is one pass over the characters, and its branches step over comments and quoted text.
  // Each leaves the index on the last character it used up, because the loop itself moves on by
  // one more.
  std::vector<TSourceLiteral> literals;
  // The macro is joined to "/" at compile time, so the build has to define it as a string literal.
  const QString root = QStringLiteral(MORVALITH_SOURCE_DIR "/") + L(folder);
  QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      // A file that can't be read fails the test, but the others are still scanned.
      ADD_FAILURE() << path.toStdString();
      continue;
    }
    const QString text = QString::fromUtf8(file.readAll());
    // Keeps the folder and cuts what stands before it. The root ends in the folder's name, so
    // going back by its length, three characters for "app", gives paths such as "app/...".
    const QString name = path.mid(root.size() - int(qstrlen(folder)));
    int line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
      if (c == u'\n') {
        ++line;
      } else if (c == u'/' && next == u'/') {
        while (i < text.size() && text[i] != u'\n') ++i;
        // The loop above stops on the newline and the outer loop then skips it, so it has to be
        // counted here or later literals would be reported one line too early.
        ++line;
      } else if (c == u'/' && next == u'*') {
        // Starts two characters on, so that the star that opens the comment can't also close it.
        for (i += 2; i + 1 < text.size() && !(text[i] == u'*' && text[i + 1] == u'/'); ++i)
          if (text[i] == u'\n') ++line;
        // Moves from the closing star to the slash after it; the outer loop then goes past both.
        ++i;
      } else if (c == u'"' || c == u'\'') {
        // Taken before the text is read, because a literal continued over a line break moves the
        // counter on.
        const int start = line;
        QString body;
        // Runs to the same kind of quote that opened the text. Character constants are read this
        // way too, so that a double quote inside one doesn't seem to start a string.
        for (++i; i < text.size() && text[i] != c; ++i) {
          // Copies the backslash and moves to the character after it, which is then added without
          // being tested as an end. An escaped quote therefore stays inside the literal.
          if (text[i] == u'\\' && i + 1 < text.size()) body += text[i++];
          if (text[i] == u'\n') ++line;
          body += text[i];
        }
        if (c == u'"') literals.push_back({name + u':' + QString::number(start), body});
      }
    }
  }
  // With a wrong path nothing would be found, and the callers' loops would pass without checking a
  // thing.
  EXPECT_FALSE(literals.empty()) << root.toStdString();
  return literals;
}

// Gives each test a newly built grid, which a test can build again with other lists. The class
// hides the function of the same name, so the tests reach that one as ::SidebarCatalogue().
class SidebarCatalogue : public ::testing::Test {
 protected:
  // By default there is one city and no tickers, the smallest input the row tests need.
  void Build(const QStringList& cities = {L("User")},
             const std::vector<TTickerListEntry>& tickers = {}) {
    sidebar_ = std::make_unique<TPropEditEx>();
    // The settings come before the rows, because some rows take their widths from the divider at
    // the moment they are created.
    ApplySidebarSettings(*sidebar_);
    sidebar_->resize(320, 600);
    CreateSidebarRows(*sidebar_, cities, tickers);
  }
  void SetUp() override { Build(); }

  // Reports a missing key as a failure and still returns null, so callers that go on have to test
  // the pointer. It isn't fit for checking that a row is absent.
  TPropItem* Row(const char* key) const {
    TPropItem* item = sidebar_->Items(L(key));
    EXPECT_NE(item, nullptr) << key;
    return item;
  }
  QString ParentKey(const TPropItem* item) const {
    const TPropItem* parent = item->Parent();
    // A row at top level gives an empty text, which the shape table writes as "".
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
    // The null test stands in the loop condition, so with a missing parent the body isn't entered
    // and the list stays empty.
    for (int i = 0; parent && i < sidebar_->ItemCount(); ++i)
      if (sidebar_->Items(i)->ParentIndex() == parent->Index()) keys << sidebar_->Items(i)->Name();
    return keys;
  }
  // Lays the grid out tall enough that every row has its rectangle.
  QRect Rect(const char* key) {
    // The grid keeps this size afterwards, so rectangles from several calls can be compared with
    // each other.
    sidebar_->resize(320, 20000);
    const TPropItem* item = Row(key);
    return item ? sidebar_->ItemRect(item->Index()) : QRect();
  }

  // Build replaces the grid, so item pointers taken before a second Build must not be used after
  // it.
  std::unique_ptr<TPropEditEx> sidebar_;
};

// The keys that take no caption from the language: buttons, labels, cells and the
// program's own rows. The captioned rows are those of the language table.
QStringList UncaptionedKeys() {
  // The keys listed here are those that follow no pattern the loops below could build; planets,
  // aspects and palette buttons are added by rule.
  QStringList keys = {
      "DecreaseSize", "IncreaseSize", "ViewOpenList", "DataTypeOpenList",
      "DecreasePriceValue", "IncreasePriceValue", "DoFindPrice", "DateValueOpenCalendar",
      "DecreaseDateValue", "IncreaseDateValue", "FindDateOpenCalendar", "DoFindDate",
      rkDatePeriod, "DatePeriodOpenList", "DateFormatOpenList", "TimeValueOpenCalendar",
      "DecreaseTimeValue", "IncreaseTimeValue", "FindTimeOpenCalendar", "DoFindTime",
      rkTimePeriod, "TimePeriodOpenList", "TimeFormatOpenList", rkAddHolidaysPrefix,
      rkAddHolidaysSuffix, "HighlightFillOpenList", "ChronometerRangeOpenList",
      "CosmogramSystemOpenList", "CityOpenList", rkLatitudeMinutes, rkLatitudeDirection,
      "LatitudeDirectionOpenList", rkLongitudeMinutes, rkLongitudeDirection,
      "LongitudeDirectionOpenList", "MoonPhasesDateOpenCalendar", "TetragramRulerOpenList",
      "TetragramDateOpenCalendar", "PentagramRulerOpenList", "PentagramDateOpenCalendar",
      "HexagramRulerOpenList", "HexagramDateOpenCalendar", rkCosmogramMode, rkTicker,
      "TickerOpenList", rkMarket, "MarketOpenList", rkCosmogramPriceValue,
      rkCosmogramPriceMultiplier, rkCosmogramPriceDivisor, "CosmogramDateValueEvent",
      "CosmogramDateValueOpenCalendar", "DecreaseCosmogramDateValue",
      "IncreaseCosmogramDateValue", rkCosmogramDatePeriod, "CosmogramDatePeriodOpenList",
      "DecreaseCosmogramTimeValue", "IncreaseCosmogramTimeValue", rkCosmogramTimePeriod,
      "CosmogramTimePeriodOpenList", rkProjectionsPrefix, rkProjectionsSuffix, rkPlanetsMode,
      rkSummaryTitle, "SummaryOptions", rkSummary, rkAverageTitle, "AverageOptions",
      rkAverage, rkInspectorGrid, rkAddVectorPrefix, rkAddVectorSuffix, "VortexTrendOpenList",
      "VortexDateOpenCalendar", "VortexTimeOpenCalendar"};
  for (const char* planet : {rkSun, rkEarth, rkMoon, rkMercury, rkVenus, rkMars, rkCeres,
                             rkJupiter, rkSaturn, rkUranus, rkNeptune, rkPluto, rkEris}) {
    // Two keys for a planet: its row in the table and its projection button, such as Sun and
    // SunProjection.
    keys << L(planet) << L(planet) + L("Projection");
  }
  for (const char* aspect : {rkConjunction, rkSemisextile, rkSemisquare, rkSextile,
                             rkQuadrature, rkTrine, rkSesquisquare, rkQuincunx, rkOpposition}) {
    // Five keys for an aspect, for instance TrineOptions, Trine, TrineOrb, TrineStyle and
    // TrineStyleOpenList. The empty suffix gives the switch itself. The title row has a caption
    // and comes from the language table.
    for (const char* suffix : {"Options", "", "Orb", "Style", "StyleOpenList"})
      keys << L(aspect) + L(suffix);
  }
  // Colour rows are picked from the language table by their ending, so a new one is expected to
  // have its palette button without a change here. A group whose key ends in "Colors" doesn't
  // match.
  for (const TSidebarTextItem& item : SidebarTextItems)
    if (!item.IsPickList() && QByteArray(item.Row).endsWith("Color"))
      keys << L(item.Row) + L("OpenPalette");
  return keys;
}

TEST_F(SidebarCatalogue, EveryKeyOnceEveryGroupExpandedNoValue) {
  // The expected set joins the captioned rows of the language table with the uncaptioned ones, so
  // a new row has to appear in one of the two.
  QSet<QString> expected;
  for (const TSidebarTextItem& item : SidebarTextItems) expected.insert(L(item.Row));
  for (const QString& key : UncaptionedKeys()) expected.insert(key);

  // A set would swallow a repeated key, so repeats are caught by the lookup in the loop: a second
  // row with the same key would get the first one back and not itself.
  QSet<QString> found;
  for (int i = 0; i < sidebar_->ItemCount(); ++i) {
    const TPropItem* item = sidebar_->Items(i);
    // The first row with this key, without regard to case, is the row itself.
    EXPECT_EQ(sidebar_->Items(QStringLiteral("  ") + item->Name().toLower() + u' '), item)
        << item->Name().toStdString();
    found.insert(item->Name());
    EXPECT_TRUE(item->Expanded()) << item->Name().toStdString();
    // Creating the rows sets neither values nor captions; both stay empty at this stage, whatever
    // the row's style.
    EXPECT_FALSE(item->Value().isValid())
        << item->Name().toStdString();
    EXPECT_TRUE(item->Caption().isEmpty()) << item->Name().toStdString();
  }
  // The two differences are checked apart, so a failure lists the surplus rows first and the
  // missing ones after them.
  EXPECT_EQ(found - expected, QSet<QString>());
  EXPECT_EQ(expected - found, QSet<QString>());
  EXPECT_EQ(sidebar_->DefaultCaptionOffset, 42);
  EXPECT_EQ(sidebar_->DefaultItemHeight, 17);
}

// The tables and handlers name rows only through the constants; the constants and the
// buttons they compose are the catalogue, no more and no less.
TEST_F(SidebarCatalogue, TheNamedKeysAreTheRows) {
  // Items finds a key without regard to case or surrounding blanks: compare the name.
  const auto isRow = [&](const QString& key) {
    const TPropItem* item = sidebar_->Items(key);
    return item != nullptr && item->Name() == key;
  };
  // This loop proves that each constant is a row and that no two constants spell the same key. The
  // opposite direction, from rows to constants, follows below.
  QSet<QString> named;
  for (const char* key : SidebarRowKeys) {
    EXPECT_TRUE(isRow(L(key))) << key;
    EXPECT_FALSE(named.contains(L(key))) << key;
    named.insert(L(key));
  }
  // Joins each key with the eight button forms, whether or not such a button exists, as the set is
  // just the limit that rows must stay within. It is a separate copy, so adding to it doesn't
  // disturb the loop over named.
  QSet<QString> composed = named;
  for (const QString& key : named)
    for (const QString& button : {OpenListKey(key), OpenCalendarKey(key), OpenPaletteKey(key),
                                  EventKey(key), OptionsKey(key), DecreaseKey(key),
                                  IncreaseKey(key), DoKey(key)})
      composed.insert(button);
  // Each row of the catalogue must be a constant or a button made from one, so a key typed by hand
  // in the table would fail here.
  for (const TSidebarRow& row : ::SidebarCatalogue())
    EXPECT_TRUE(composed.contains(row.Key)) << row.Key.toStdString();

  // The condition tables: their rows, and the switches their terms name.
  const QSet<QString> derived = {L("CosmogramVisible"), L("DataTypePrice"), L("TickerNone")};
  for (const auto* table : {&SidebarEnabledConditions(), &SidebarVisibleConditions()})
    for (const TSidebarCondition& condition : *table) {
      // Just the conditions for a single row have their Key looked up; for the other sets the
      // terms alone are checked.
      if (condition.Set == TSidebarRowSet::One) {
        EXPECT_TRUE(isRow(condition.Key)) << condition.Key.toStdString();
        // A condition marked as a list also covers the button that opens it, so that button has to
        // exist.
        if (condition.List) {
          EXPECT_TRUE(isRow(OpenListKey(condition.Key))) << condition.Key.toStdString();
        }
      }
      // The term is a copy, so the mark for "not" can be cut off without touching the table: "!X"
      // is checked as X.
      for (QString term : condition.Terms) {
        if (term.startsWith(u'!')) term.remove(0, 1);
        EXPECT_TRUE(derived.contains(term) || isRow(term))
            << term.toStdString();
      }
    }

  // Outside the key headers no source spells a key: the button words nowhere in the
  // program's folders, the row keys nowhere in the dialogs. Some words are keys and also
  // name something else that the dialogs show or read: a data type, a ruler entry, the
  // calendar's day cells and an event's date, a list's divider.
  for (const char* folder : {"platform", "app", "dialogs"})
    for (const TSourceLiteral& literal : SourceLiterals(folder))
      for (const char* word : {OpenListWord, OpenCalendarWord, OpenPaletteWord})
        EXPECT_FALSE(literal.Text.contains(L(word)))
            << literal.Where.toStdString() << ": \"" << literal.Text.toStdString() << '"';
  // Gathers the keys that dialogs may not spell: the sidebar's, the toolbar's and the four
  // prefixes from which holiday and vector rows get their names.
  QSet<QString> keys = named;
  for (const char* key : ToolbarRowKeys) keys.insert(L(key));
  for (const char* prefix : {rkHolidayValue, rkDeleteHoliday, rkVectorValue, rkDeleteVector})
    keys.insert(L(prefix));
  const QSet<QString> alsoValues = {L("Date"), L("Time"), L("Moon"), L("Separator")};
  // A literal is compared as a whole here, unlike the button words above, which are looked for
  // inside longer texts. A caption that merely contains a key's word is therefore allowed.
  for (const TSourceLiteral& literal : SourceLiterals("dialogs"))
    EXPECT_TRUE(!keys.contains(literal.Text) || alsoValues.contains(literal.Text))
        << literal.Where.toStdString() << ": \"" << literal.Text.toStdString() << '"';
}

TEST_F(SidebarCatalogue, SectionsInOrderAtTopLevel) {
  QStringList sections;
  // A negative parent index marks a row at top level, and going by index gives the sections in
  // display order.
  for (int i = 0; i < sidebar_->ItemCount(); ++i)
    if (sidebar_->Items(i)->ParentIndex() < 0) sections << sidebar_->Items(i)->Name();
  EXPECT_EQ(sections, QStringList({rkLayout, rkProtractor, rkChronometer, rkCosmogram,
                                   rkFigures, rkColors}));
}

TEST_F(SidebarCatalogue, RowShapes) {
  // Marks the numbers a row's line in the table leaves open, so that one table can serve rows for
  // which different settings matter.
  constexpr int X = SidebarUnset;  // not checked
  // One row's expected settings, filled by position. A new field in the middle would shift the
  // numbers of each line in the table.
  struct Shape {
    const char* key;
    const char* parent;
    unsigned style;
    const char* tag;
    int mode;  // PropMode flags: 0 a new line, Inline, ParentEdge
    // In the plain rows the caption offset grows by 8 with the depth: Layout has 18, ShowLayout
    // 26, DateValue 34 and SessionStartTime 42.
    int captionOffset, rowHeight, captionWidth, valueWidth, buttonWidth, valueIndent;
    int captionPaint, valuePaint, buttonPaint;
    // Left null by the lines that don't give one, and the mask is then not compared.
    const char* editMask = nullptr;
  } shapes[] = {
      {rkLayout, "", PropStyle::FixedDisplay, "Toggle", 0, 18, 17, X, X, X, X, X, 3, X},
      {rkProtractor, "", PropStyle::FixedToggle, "Toggle", 0, 18, 17, X, X, X, X, X, 3, X},
      {rkPrice, rkLayout, PropStyle::FixedToggle, "Toggle", 0, 26, 17, X, X, X, X, X, 3, X},
      {rkShowLayout, rkLayout, PropStyle::ToggleValue, "Checkbox", 0, 26, 17, X, X, X, X, X, 3, X},
      {rkSize, rkLayout, PropStyle::TextValue, "", 0, 26, 17, X, -1, X, 3, X, X, X},
      {"DecreaseSize", rkLayout, PropStyle::Button, "SpinDown", PropMode::Inline, X, 17, X, X, 8, X, X,
       X, 1},
      {"IncreaseSize", rkLayout, PropStyle::Button, "SpinUp", PropMode::Inline, X, 17, X, X, 8, X, X, X,
       1},
      {rkView, rkLayout, PropStyle::ListValue, "List", 0, 26, 17, X, X, X, X, X, 1, X},
      {"ViewOpenList", rkLayout, PropStyle::Button, "Combobox", PropMode::Inline, X, 17, X, X, -1, X, X,
       X, 1},
      {rkProtractorAngle, rkProtractor, PropStyle::TextValue, "", 0, 26, 17, X, X, X, 3, X, 2, X},
      {"DoFindPrice", rkPrice, PropStyle::Button, "Find", PropMode::Inline, X, 17, X, X, X, X, X, X, 1},
      {rkDateValue, rkDate, PropStyle::TextValue, "", 0, 34, 17, X, X, X, 3, X, X, X, "99.99.9999;1;"},
      {rkTimeValue, rkTime, PropStyle::TextValue, "", 0, 34, 17, X, X, X, 3, X, X, X, "99.99.9999 99:99;1;"},
      {rkSessionStartTime, rkSession, PropStyle::TextValue, "", 0, 42, 17, X, X, X, 3, X, X, X, "99:99;1;"},
      {rkDatePeriod, rkDate, PropStyle::FixedList, "List", PropMode::Inline, X, 17, X, 63, X, X, X, 1, X},
      {"DateValueOpenCalendar", rkDate, PropStyle::Button, "Open", PropMode::Inline, X, 17, X, X, X, X,
       X, X, 1},
      {rkAddHolidaysPrefix, rkHolidaysValues, PropStyle::Label, "", 0, 34, 17, 0, X, X, X, X, X, X},
      {rkAddHolidays, rkHolidaysValues, PropStyle::Button, "Add", PropMode::Inline, 34, 17, X, X, X, X,
       X, X, 1},
      {rkAddHolidaysSuffix, rkHolidaysValues, PropStyle::Label, "", PropMode::Inline, 34, 17, 0, X, X, X, X,
       X, X},
      {rkHighColor, rkMarksColors, PropStyle::ListValue, "Color", 0, 42, 17, X, X, X, X, X, 1, X},
      {"HighColorOpenPalette", rkMarksColors, PropStyle::Button, "Open", PropMode::Inline, X, 17, X, X,
       X, X, X, X, 1},
      {rkBackgroundColor, rkColors, PropStyle::ListValue, "Color", 0, 26, 17, X, X, X, X, X, 1, X},
      {rkTriangleAngle, rkTriangle, PropStyle::TextValue, "", 0, 34, 17, X, X, X, 3, X, 2, X},
      {rkAddVector, rkVectorsValues, PropStyle::Button, "Add", PropMode::Inline, 34, 17, X, X, X, X, X,
       X, 1},
      // The cosmogram section
      {rkCity, rkLocation, PropStyle::ListValue, "List", 0, 34, 17, X, X, X, X, X, 1, X},
      {rkTimeZone, rkLocation, PropStyle::TextValue, "", 0, 34, 17, X, X, X, 3, X, X, X, "UT\\C#99:99;1;"},
      {rkLatitudeDegrees, rkLocation, PropStyle::TextValue, "", 0, 34, 17, X, 30, X, 3, X, 2, X},
      {rkLatitudeMinutes, rkLocation, PropStyle::FixedText, "", PropMode::Inline, X, 17, X, 30, X, 3, X, 2, X},
      {rkLongitudeDirection, rkLocation, PropStyle::FixedList, "List", PropMode::Inline, X, 17, X, X, X, X, X, 1,
       X},
      {rkTetragramRuler, rkTetragram, PropStyle::ListValue, "List", 0, 42, 17, X, X, X, X, X, 1, X},
      {rkCosmogramMode, rkCosmogram, PropStyle::ModeValue, "", 0, 42, 17, X, X, X, X, 1, 1, X},
      {rkQuoteHeader, rkCosmogramPrice, PropStyle::Header, "", 0, 34, 68, 33, 0, X, X, 3, X, X},
      {rkTicker, rkQuoteHeader, PropStyle::FixedList, "List", PropMode::ParentEdge, 34, 17, X, X, X, X, X, 1, X},
      {"TickerOpenList", rkQuoteHeader, PropStyle::Button, "Combobox", PropMode::Inline, X, 17, X, X, X,
       X, X, X, 1},
      {rkCosmogramPriceValue, rkQuoteHeader, PropStyle::FixedText, "", PropMode::ParentEdge, 34, 17, X, X, X, 17,
       X, 2, X},
      {rkCosmogramPriceDivisor, rkQuoteHeader, PropStyle::FixedText, "Operator", PropMode::ParentEdge, 34, 17, X,
       X, X, 17, X, 2, X},
      {"CosmogramDateValueEvent", rkCosmogramDate, PropStyle::Button, "Event", PropMode::Inline, X, 17,
       X, X, X, X, X, X, 1},
      {rkCosmogramTimePeriod, rkCosmogramTime, PropStyle::FixedList, "List", PropMode::Inline, X, 17, X, 63, X, X,
       X, 1, X},
      {rkProjectionsPrefix, rkProjections, PropStyle::Label, "", 0, X, 34, 0, 159 - 125, X, X, X, X, X},
      {rkSunProjection, rkProjections, PropStyle::Button, "Projection", PropMode::Inline, X, 34, 0, X,
       20, X, X, X, 1},
      {rkEarthProjection, rkProjections, PropStyle::Button, "Projection", PropMode::Inline, X, 34, 0, X,
       20, X, X, X, 1},
      {rkMoonProjection, rkProjections, PropStyle::Button, "Projection", PropMode::Inline, X, 34, 1, X,
       20, X, X, X, 1},
      {rkErisProjection, rkProjections, PropStyle::Button, "Projection", PropMode::Inline, X, 34, 1, X,
       20, X, X, X, 1},
      {rkProjectionsSuffix, rkProjections, PropStyle::Label, "", PropMode::Inline, X, 34, 0, X, X, X, X, 2,
       X},
      {rkPlanetsMode, rkPlanets, PropStyle::FixedCaptionCell, "", 0, X, 238, 16, 0, X, X, 3, X, X},
      {rkShortTermHeader, rkPlanetsMode, PropStyle::Header, "", PropMode::ParentEdge, 34, 68, 16, 0, X, X, 3,
       X, X},
      {rkTotalHeader, rkPlanetsMode, PropStyle::Header, "", PropMode::ParentEdge, 34, 34, 16, 0, X, X, 3, X,
       X},
      {rkVenus, rkShortTermHeader, PropStyle::ToggleValue, "Planet", PropMode::ParentEdge, 20, 17, X, X, X, X, 3, 3,
       X},
      {rkEris, rkLongTermHeader, PropStyle::ToggleValue, "Planet", PropMode::ParentEdge, 20, 17, X, X, X, X, 3, 3,
       X},
      {rkSummaryTitle, rkTotalHeader, PropStyle::Title, "Planet", PropMode::ParentEdge, 18, 17, 159 - 50, X,
       X, X, 3, X, X},
      {"SummaryOptions", rkSummaryTitle, PropStyle::Button, "Options", PropMode::ParentEdge, X, 17, X, X,
       X, X, X, X, 1},
      {rkAverage, "AverageOptions", PropStyle::FixedToggle, "Planet", PropMode::ParentEdge, X, 17, X, X, X, X, X, 3,
       X},
      {rkTrineTitle, rkAspects, PropStyle::Title, "Aspect", 0, 34, 17, 159 - 16, X, X, X, 3, X, X},
      {"TrineOptions", rkAspects, PropStyle::Button, "Options", PropMode::Inline, X, 17, X, X, X, X, X,
       X, 1},
      {rkTrine, rkAspects, PropStyle::FixedToggle, "Aspect", PropMode::Inline, X, 17, X, 17, X, X, X, 3, X},
      {rkTrineOrb, rkAspects, PropStyle::FixedText, "Orb", PropMode::Inline, X, 17, X, X, X, 10, X, 2, X},
      {rkTrineStyle, rkAspects, PropStyle::FixedList, "List", PropMode::Inline, X, 17, X, 64, X, X, X, 1, X},
      {"TrineStyleOpenList", rkAspects, PropStyle::Button, "Combobox", PropMode::Inline, X, 17, X, X, X,
       X, X, X, 1},
      {rkInspectorGrid, rkInspector, PropStyle::Label, "", 0, 34, 286, 0, X, X, X, X, 3, X},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.key);
    const TPropItem* item = Row(s.key);
    // Row has already reported the missing key, so the test just goes on to the next shape.
    if (!item) continue;
    EXPECT_EQ(ParentKey(item), L(s.parent));
    EXPECT_EQ(item->Style(), s.style);
    EXPECT_EQ(item->Tag(), L(s.tag));
    // Both flags are compared as true or false, so a mode of 0 also proves that the row is neither
    // inline nor at its parent's edge.
    EXPECT_EQ(item->IsInline(), bool(s.mode & PropMode::Inline));
    EXPECT_EQ(item->AtParentEdge(), bool(s.mode & PropMode::ParentEdge));
    // Pairs of expected and actual, in the same order as the names below; the loop uses one index
    // for both arrays.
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
  // The divider isn't part of the table, so it is checked for a few rows: hidden for the snapshot
  // switch, shown for the other two.
  EXPECT_EQ(Row(rkCosmogramMode)->DividerVisibility(), peHidden);
  EXPECT_EQ(Row(rkTrineStyle)->DividerVisibility(), peVisible);
  EXPECT_EQ(Row(rkSummary)->DividerVisibility(), peVisible);
}

TEST_F(SidebarCatalogue, ListEntriesAreTheEnglishNamesWithValueZero) {
  // Some entries are written with row key constants because the same word serves as a key and as a
  // list entry. The ruler list is empty at creation, and the city and ticker lists hold just what
  // Build passed in or "None".
  const struct {
    const char* key;
    QStringList texts;
  } lists[] = {
      {rkView, {"Circle of 12", "Circle of 24", "Circle of 36", "Square of 4", "Square of 9",
                "Permanent square", "Tetragon", rkPentagon, rkHexagon, rkSeptagon, rkOctagon}},
      {rkDataType, {rkPrice, rkDate, rkTime, "Price and date", "Price and time"}},
      {rkCosmogramDatePeriod, {"Day", "Week", "Month", "Year"}},
      {rkTimeFormat, {"dd.mm", "dd.mm.yy", "dd.mm.yyyy", "d mmm"}},
      {rkLongitudeDirection, {"West", "East"}},
      {rkMarket, {"Opening price", "Highest price", "MedianPrice", "Lowest price",
                  "Closing price", "Integer part", "Fractional part", "Whole number"}},
      {rkQuincunxStyle, {"Dash", "Line", "Bold dash", "Bold line"}},
      {rkVortexTrend, {"Bull trend", "Bear trend", "Both"}},
      {rkTetragramRuler, {}},
      {rkCity, {"User"}},
      {rkTicker, {"None"}},
  };
  for (const auto& list : lists) {
    EXPECT_EQ(EntryTexts(list.key), list.texts) << list.key;
    // Zero marks an ordinary entry; the ticker separator carries 1, as the next test shows.
    for (const TPropEntry& entry : Row(list.key)->Entries()) EXPECT_EQ(entry.Value, 0);
  }
}

TEST_F(SidebarCatalogue, CityAndTickerEntriesComeFromTheirLists) {
  // Builds the grid a second time with three cities and a ticker list whose middle entry has its
  // flag off.
  Build({L("User"), L("Berlin"), L("New York")},
        {{L("AAPL"), true}, {L("ignored"), false}, {L("MSFT"), true}});
  EXPECT_EQ(EntryTexts(rkCity), QStringList({"User", "Berlin", "New York"}));
  // "None" is put in front, and the entry with the flag off becomes a separator: its own text is
  // dropped and its value is 1, against 0 for the tickers around it.
  EXPECT_EQ(EntryTexts(rkTicker), QStringList({"None", "AAPL", "Separator", "MSFT"}));
  std::vector<int> values;
  for (const TPropEntry& entry : Row(rkTicker)->Entries()) values.push_back(entry.Value);
  EXPECT_EQ(values, std::vector<int>({0, 0, 1, 0}));
}

TEST_F(SidebarCatalogue, PeriodListsAndTheirButtonsSitOnTheIncrementLines) {
  // The other keys are derived from the line's own: CosmogramDateIncrement leads to
  // CosmogramDatePeriod and CosmogramDatePeriodOpenList.
  for (const char* line : {rkDateIncrement, rkTimeIncrement, rkCosmogramDateIncrement}) {
    SCOPED_TRACE(line);
    const QString increment = L(line);
    // Works on a copy, because replace changes the string it is called on and increment is const.
    const QString period = QString(increment).replace(L("Increment"), L("Period"));
    const QRect row = Rect(line);
    const QRect list = Rect(period.toLatin1().constData());
    const QRect button = Rect((period + L("OpenList")).toLatin1().constData());
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(list.top(), row.top());
    EXPECT_EQ(button.top(), row.top());
    // QRect::right() is the last column inside the rectangle, so right() + 1 is the first one
    // after it: the list touches the increment cell and the button touches the list, with no gap.
    EXPECT_EQ(list.left(), row.right() + 1);
    EXPECT_EQ(button.left(), list.right() + 1);
    EXPECT_EQ(sidebar_->ValueRect(Row(period.toLatin1().constData())->Index()).width(), 63);
  }
}

TEST_F(SidebarCatalogue, HolidaysValuesHoldsTheAddLineThenTheHolidayRows) {
  EXPECT_EQ(ChildKeys(rkHolidaysValues),
            QStringList({rkAddHolidaysPrefix, rkAddHolidays, rkAddHolidaysSuffix}));
  const QRect prefix = Rect(rkAddHolidaysPrefix);
  // Equal tops mean that the prefix, the button and the suffix share one line.
  EXPECT_EQ(Rect(rkAddHolidays).top(), prefix.top());
  EXPECT_EQ(Rect(rkAddHolidaysSuffix).top(), prefix.top());

  // Returns the holiday's value row; the delete button beside it is created by the same call.
  TPropItem* day = AddHolidayRows(*sidebar_, L("01.05"), true);
  ASSERT_NE(day, nullptr);
  AddHolidayRows(*sidebar_, L("25.12"), false);
  // A holiday that has its rows gets no second pair.
  EXPECT_EQ(AddHolidayRows(*sidebar_, L("01.05"), false), day);
  EXPECT_EQ(ChildKeys(rkHolidaysValues),
            QStringList({rkAddHolidaysPrefix, rkAddHolidays, rkAddHolidaysSuffix,
                         "HolidayValue01.05", "DeleteHoliday01.05", "HolidayValue25.12",
                         "DeleteHoliday25.12"}));
  EXPECT_EQ(day->Caption(), L("01.05"));
  // The row was created with true, so false shows that the repeated call updated the existing row
  // and didn't just return it.
  EXPECT_EQ(day->Value(), QVariant(false));
  EXPECT_EQ(Row("HolidayValue25.12")->Value(), QVariant(false));
  EXPECT_EQ(day->Tag(), L("Switchbox"));
  EXPECT_EQ(day->Style(), PropStyle::FixedToggle);
  EXPECT_EQ(day->CaptionOffset(), 42);
  EXPECT_EQ(day->RowHeight(), 17);
  EXPECT_EQ(day->ValueIndent(), 23);
  EXPECT_EQ(day->ValuePaint(), 3);
  EXPECT_EQ(day->DividerVisibility(), peHidden);
  EXPECT_FALSE(day->IsInline());
  const TPropItem* del = Row("DeleteHoliday01.05");
  EXPECT_EQ(del->Tag(), L("Delete"));
  // The button starts hidden and its style carries that flag, so the flag is masked out before the
  // comparison.
  EXPECT_EQ(del->Style() & ~PropStyle::Hidden, PropStyle::Button);
  EXPECT_TRUE(del->IsInline());
  EXPECT_FALSE(del->Visible());
  // The holiday rows are added after the add line, so the first one has to start below it.
  EXPECT_GT(Rect("HolidayValue01.05").top(), prefix.top());
}

TEST_F(SidebarCatalogue, VectorRowsGoUnderVectorsValues) {
  // The text goes into the key unchanged, dot included, which gives VectorValue45.5 and
  // DeleteVector45.5.
  TPropItem* vector = AddVectorRows(*sidebar_, L("45.5"), true);
  ASSERT_NE(vector, nullptr);
  EXPECT_EQ(ChildKeys(rkVectorsValues),
            QStringList({rkAddVectorPrefix, rkAddVector, rkAddVectorSuffix, "VectorValue45.5",
                         "DeleteVector45.5"}));
  EXPECT_EQ(vector->Caption(), L("45.5"));
  EXPECT_EQ(vector->Value(), QVariant(true));
  EXPECT_EQ(vector->CaptionOffset(), 42);
  EXPECT_EQ(vector->RowHeight(), 17);
  EXPECT_FALSE(Row("DeleteVector45.5")->Visible());

  // Without the parent group there is nowhere to put the rows: both functions return null and
  // leave the grid empty, with no stray row at top level.
  TPropEditEx empty;
  EXPECT_EQ(AddVectorRows(empty, L("45"), true), nullptr);
  EXPECT_EQ(AddHolidayRows(empty, L("01.01"), true), nullptr);
  EXPECT_EQ(empty.ItemCount(), 0);
}

TEST_F(SidebarCatalogue, PlanetTableFillsFourteenLinesBesideItsSwitch) {
  // The cosmogram system hides one of Sun and Earth.
  Row(rkEarth)->SetVisible(false);
  const QRect mode = Rect(rkPlanetsMode);
  // 238 is 14 lines of 17: twelve planets and the two totals. With Sun and Earth both shown there
  // would be one line too many, so one of them is hidden first.
  ASSERT_EQ(mode.height(), 238);
  const char* lines[] = {rkSun,     rkMoon,    rkMercury, rkVenus,  rkMars,
                         rkCeres,   rkJupiter, rkSaturn,  rkUranus, rkNeptune,
                         rkPluto,   rkEris,    rkSummary, rkAverage};
  for (size_t i = 0; i < std::size(lines); ++i) {
    SCOPED_TRACE(lines[i]);
    const QRect cell = Rect(lines[i]);
    // Each line must start right where the one before it ends: Summary, with index 12, starts at
    // 12 * 17 = 204.
    EXPECT_EQ(cell.top(), mode.top() + 17 * int(i));
    EXPECT_EQ(cell.height(), 17);
    // The cells stand to the right of the switch, which spans the full height of the table.
    EXPECT_GT(cell.left(), mode.right());
  }
  // The title and the value of a total are separate rows that have to end up on the same line.
  EXPECT_EQ(Rect(rkSummaryTitle).top(), Rect(rkSummary).top());
  EXPECT_EQ(Rect(rkAverageTitle).top(), Rect(rkAverage).top());
  // 136 is 8 * 17, the line of Uranus, where the third group of four planets begins. The totals
  // follow after twelve lines, at 204.
  EXPECT_EQ(Rect(rkLongTermHeader).top(), mode.top() + 136);
  EXPECT_EQ(Rect(rkTotalHeader).top(), mode.top() + 204);
}

TEST_F(SidebarCatalogue, ProjectionButtonsFormOneLineWithAGapAfterTheFirstShown) {
  const char* planets[] = {rkSun,     rkEarth,   rkMoon,   rkMercury, rkVenus,
                           rkMars,    rkCeres,   rkJupiter, rkSaturn, rkUranus,
                           rkNeptune, rkPluto,   rkEris};
  // Runs with Earth hidden and then with Sun hidden, since either can be the first button shown.
  for (const char* hidden : {rkEarth, rkSun}) {
    SCOPED_TRACE(hidden);
    // Both are shown again first, or the second pass would start with the button that the first
    // one hid.
    Row(rkSunProjection)->SetVisible(true);
    Row(rkEarthProjection)->SetVisible(true);
    Row((L(hidden) + L("Projection")).toLatin1().constData())->SetVisible(false);
    const QRect prefix = Rect(rkProjectionsPrefix);
    EXPECT_EQ(prefix.height(), 34);
    EXPECT_EQ(sidebar_->ValueRect(Row(rkProjectionsPrefix)->Index()).width(), 34);
    QRect previous = prefix;
    bool first = true;
    for (const char* planet : planets) {
      if (L(planet) == L(hidden)) continue;
      SCOPED_TRACE(planet);
      const TPropItem* button = Row((L(planet) + L("Projection")).toLatin1().constData());
      // Takes the button's own rectangle, not the whole item's: the rows after Earth have a
      // caption width of 1, which makes the gap in front of the button.
      const QRect cell = sidebar_->ButtonRect(button->Index());
      EXPECT_EQ(cell.top(), prefix.top());
      EXPECT_EQ(cell.height(), 34);
      EXPECT_EQ(cell.width(), 20);
      // Taking away right() and one more gives the number of empty columns: 0 between the prefix
      // and the first button shown, then 1 between neighbours.
      EXPECT_EQ(cell.left() - previous.right() - 1, first ? 0 : 1);
      previous = cell;
      first = false;
    }
    const QRect suffix = Rect(rkProjectionsSuffix);
    EXPECT_EQ(suffix.top(), prefix.top());
    // The suffix starts right at the last button, without the gap that separates the buttons.
    EXPECT_EQ(suffix.left(), previous.right() + 1);
  }
}

TEST_F(SidebarCatalogue, CaptionWidthsFollowTheDividerAtCreation) {
  // The widths in this test are one total less a fixed part, as the shape table spells them out:
  // 159 - 50 is 109 for the two totals.
  EXPECT_EQ(Row(rkSummaryTitle)->CaptionWidth(), 109);
  EXPECT_EQ(Row(rkAverageTitle)->CaptionWidth(), 109);
  // The first and the last aspect stand for the whole group; their width is 159 - 16.
  for (const char* aspect : {rkConjunctionTitle, rkOppositionTitle})
    EXPECT_EQ(Row(aspect)->CaptionWidth(), 143) << aspect;
  // 159 - 125 leaves 34. Here it is the value's width, because the prefix has no caption.
  EXPECT_EQ(Row(rkProjectionsPrefix)->ValueWidth(), 34);
}

}  // namespace
