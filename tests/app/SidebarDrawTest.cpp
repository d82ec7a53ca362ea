// The sidebar's painting of groups, boxes, lists, colours and row buttons, read from the
// log of what each cell drew and from a few pixels of the painted grid.
#include <QDir>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "astro/Locations.h"
#include "astro/Tickers.h"
#include "chart/Cosmogram.h"
#include "chart/ChartHelpers.h"
#include "chart/Format.h"
#include "resources/Icons.h"
#include "tests/app/SidebarPaintFixture.h"
#include "i18n/SidebarRowKeys.h"
#include "i18n/ToolbarKeys.h"

namespace {

using R = TSidebarPaintRecord;
// Reads the literal as UTF-8, since some texts passed in, such as the degree sign and the delta,
// take more than one byte. Plain ASCII keys go through QLatin1String instead.
QString S(const char* s) { return QString::fromUtf8(s); }
TColor Named(const char* name) { return ColorByName(QLatin1String(name)); }

class SidebarDraw : public SidebarPaintFixture {};

// A group whose setting is off shows a faded expander, grey text and a faded icon; on, all
// three come back.
TEST_F(SidebarDraw, GroupsGreyWithTheirSetting) {
  // One group and the two chart states to compare. Off and On are lambdas without captures, so
  // they convert to plain function pointers and get the chart as their argument.
  struct TCase {
    const char* Key;
    const char* Icon;
    void (*Off)(TGannChart&);
    void (*On)(TGannChart&);
  };
  // Several Off steps switch an outer setting rather than the group's own: the counter must go
  // grey because the protractor is hidden. On therefore restores the outer setting as well as the
  // group's own one. The chart isn't reset between cases, so whatever a case leaves switched on is
  // still on in the next.
  const TCase cases[] = {
      {rkCounter, rkCounter, [](TGannChart& g) { g.SetShowProtractor(false); },
       [](TGannChart& g) { g.SetShowProtractor(true), g.SetShowCounter(true); }},
      {rkProtractorSecondaryScale, "SecondaryScale",
       [](TGannChart& g) { g.SetShowProtractor(false); },
       [](TGannChart& g) { g.SetShowProtractor(true), g.SetShowSecondaryProtractor(true); }},
      {rkChronometerMarker, "Marker", [](TGannChart& g) { g.SetShowChronometer(false); },
       [](TGannChart& g) { g.SetShowChronometer(true), g.SetShowChronometerMarker(true); }},
      {rkHolidays, rkHolidays, [](TGannChart& g) { g.SetShowLayout(false); },
       [](TGannChart& g) { g.SetShowLayout(true), g.SetShowHolidays(true); }},
      {rkPlanets, rkPlanets, [](TGannChart& g) { g.SetShowCosmogram(false); },
       [](TGannChart& g) { g.SetShowCosmogram(true), g.FRadix.Visible = true; }},
      {rkInspector, rkInspector, [](TGannChart& g) { g.FRadix.Visible = g.FTransit.Visible = false; },
       [](TGannChart& g) { g.SetShowCosmogram(true), g.FTransit.Visible = true; }},
  };
  for (const TCase& c : cases) {
    const QString cell = QLatin1String(c.Key) + S("/body");
    // Off must be what greys the group. For the inspector that means hidden figures alone, so the
    // cosmogram has to be showing beforehand; the planets case then switches it off again itself.
    Chart->SetShowCosmogram(true);
    c.Off(*Chart);
    Paint();
    const int width = Grid->ValueRect(Row(c.Key)->Index()).width();
    // Images and texts are looked up by the row's key plus "/body", and by the name or text that
    // was drawn there.
    auto expander = Image(cell, S("Collapsed"));
    auto icon = Image(cell, QLatin1String(c.Icon));
    // Both lookups must have found something before they are dereferenced. The key is added to
    // each message because all cases run through the same lines.
    ASSERT_TRUE(expander && icon) << c.Key;
    EXPECT_EQ(expander->Look, TImageLook::Disabled) << c.Key;
    // The expander is 16 pixels wide and leaves one pixel free before the caption: with a caption
    // offset of 20 it starts at 3 and ends before 19.
    EXPECT_EQ(expander->Rect.topLeft(), QPointF(Row(c.Key)->CaptionOffset() - 17, 0)) << c.Key;
    EXPECT_EQ(icon->Look, TImageLook::Disabled) << c.Key;
    // The icon sits against the right edge of the value cell: in a cell 200 pixels wide it starts
    // at 184. Positions in the log count from the cell's own corner, not the grid's.
    EXPECT_EQ(icon->Rect, QRectF(width - 16, 0, 16, 16)) << c.Key;
    auto caption = Text(cell, Row(c.Key)->Caption());
    ASSERT_TRUE(caption) << c.Key;
    EXPECT_EQ(caption->Color, clGrayText) << c.Key;
    EXPECT_EQ(caption->Rect.topLeft(), QPointF(Row(c.Key)->CaptionOffset(), 1)) << c.Key;

    c.On(*Chart);
    Paint();
    EXPECT_EQ(Image(cell, S("Collapsed"))->Look, TImageLook::Plain) << c.Key;
    EXPECT_EQ(Image(cell, QLatin1String(c.Icon))->Look, TImageLook::Plain) << c.Key;
    EXPECT_NE(Text(cell, Row(c.Key)->Caption())->Color, clGrayText) << c.Key;
  }
}

TEST_F(SidebarDraw, SectionsHaveTheirGradientBoldCaptionAndCollapsedExpander) {
  // The row is collapsed here, yet the image looked for below is the one named "Expanded". The
  // image name is the opposite of the row's state, so don't swap it to match.
  Row(rkProtractor)->SetExpanded(false);
  Paint();
  const QString cell = S("Protractor/body");
  auto gradient = Find(cell, R::Gradient, S("horizontal"));
  ASSERT_TRUE(gradient);
  EXPECT_EQ(gradient->Color, clInfoBk);
  EXPECT_EQ(gradient->Color2, clBtnFace);
  auto caption = Text(cell, Row(rkProtractor)->Caption());
  ASSERT_TRUE(caption);
  EXPECT_TRUE(caption->Bold);
  EXPECT_EQ(caption->Color, clInfoText);
  // A section's bold caption starts one pixel further left than a group's, which sits exactly at
  // CaptionOffset.
  EXPECT_EQ(caption->Rect.topLeft(), QPointF(Row(rkProtractor)->CaptionOffset() - 1, 1));
  EXPECT_TRUE(Image(cell, S("Expanded")));
  // Colors has its icon and never a greyed one.
  Chart->SetHideFigures(true);
  Paint();
  EXPECT_EQ(Image(S("Colors/body"), S(rkColors))->Look, TImageLook::Plain);
  // Hiding the figures greys this icon, while the Colors icon from the same painting stays plain.
  EXPECT_EQ(Image(S("Figures/body"), S(rkFigures))->Look, TImageLook::Disabled);
  // The gradient starts at the left edge in the info colour.
  const QRgb left = Pixel(rkColors, peBody, 0, 8);
  // The match is only approximate because the colour already moves towards its other end along the
  // row; blue is given more room than red.
  EXPECT_NEAR(qRed(left), RedOf(clInfoBk), 3);
  EXPECT_NEAR(qBlue(left), BlueOf(clInfoBk), 8);
}

TEST_F(SidebarDraw, MoonPhaseGroupShowsThePhaseOfItsStartDayTinted) {
  // Starts at a value that is no expected answer, so the checks below can pass only if painting
  // really called the hook.
  TDateTime asked = -1;
  // Stands in for the moon calculation: it records the moment it was asked about and answers with
  // a fixed phase of -1, for which the row is expected to show the full moon.
  Form->FMoonPhaseAt = [&](TDateTime t) {
    asked = t;
    return Extended(-1);
  };
  Chart->FMoonPhasesToday = false;
  Chart->FMoonPhasesDate = 45001.75;
  Chart->SetShowCosmogram(true);
  Chart->SetShowMoonPhases(false);
  Paint();
  // The time of day is dropped before the phase is asked for: 45001.75 becomes 45001.
  EXPECT_EQ(asked, 45001.0);
  auto icon = Image(S("MoonPhases/body"), S("FullMoonIcon"));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->Look, TImageLook::Tinted);
  EXPECT_EQ(icon->Color, clGrayText);
  Chart->SetShowMoonPhases(true);
  Chart->FMoonPhasesToday = true;
  Paint();
  // With FMoonPhasesToday set, the stored 45001.75 no longer counts and the phase is asked for day
  // 45000 instead. The icon's tint has changed from grey to the button text colour as the group is
  // now on.
  EXPECT_EQ(asked, 45000.0);
  EXPECT_EQ(Image(S("MoonPhases/body"), S("FullMoonIcon"))->Color, clBtnText);
  EXPECT_EQ(Image(S("Cycles/body"), S(rkCycles))->Color, clGrayText);
}

TEST_F(SidebarDraw, ValueAdornmentsFollowTheValue) {
  Set(rkProtractorAngle, S("123"));
  Set(rkLatitudeMinutes, S("7"));
  Set(rkConjunctionOrb, S("8"));
  Paint();
  QFont font = Grid->font();
  // The expected positions come from text widths, so the font measured here must have the same
  // pixel size as the one the cells are drawn with.
  font.setPixelSize(11);
  const QFontMetrics m(font);
  auto degree = Text(S("ProtractorAngle/body"), S("\u00B0"));
  ASSERT_TRUE(degree);
  // The sign follows the value: 3 pixels of margin, the width of the digits and a gap of 1. If
  // "123" measures 18 pixels, the degree sign starts at 22. The minute sign below uses a gap of 2.
  EXPECT_EQ(degree->Rect.topLeft(), QPointF(3 + m.horizontalAdvance(S("123")) + 1, 1));
  auto minute = Text(S("LatitudeMinutes/body"), S("'"));
  ASSERT_TRUE(minute);
  EXPECT_EQ(minute->Rect.topLeft(), QPointF(3 + m.horizontalAdvance(S("7")) + 2, 1));
  // The list has to match exactly, in drawing order: the degree sign first, then the delta, which
  // stands at the left edge. The value 8 itself isn't among the texts logged for this cell.
  EXPECT_EQ(Texts(S("ConjunctionOrb/body")), QStringList({S("\u00B0"), S("\u0394")}));
  EXPECT_EQ(Text(S("ConjunctionOrb/body"), S("\u0394"))->Rect.topLeft(), QPointF(1, 1));
  EXPECT_EQ(Images(S("CosmogramPriceValue/body")), QStringList{S("Pencil")});
  EXPECT_EQ(Images(S("CosmogramPriceMultiplier/body")), QStringList{S("Multiplication")});
  EXPECT_EQ(Images(S("CosmogramPriceDivisor/body")), QStringList{S("Division")});
}

TEST_F(SidebarDraw, CheckAndSwitchBoxes) {
  Set(rkShowLayout, true);
  Set(rkClockwise, false);
  Row(rkShowNumbers)->SetValue(true);
  Row(rkShowNumbers)->SetEnabled(false);
  // 29.02 exists only in leap years but must still be shown as a day; 31.02 exists in no year and
  // takes the other path checked below.
  ASSERT_NE(AddHolidayRows(*Grid, S("29.02"), true), nullptr);
  ASSERT_NE(AddHolidayRows(*Grid, S("31.02"), false), nullptr);
  ASSERT_NE(AddVectorRows(*Grid, S("45.5"), true), nullptr);
  Grid->UpdateLayout();
  // The clock is read on both sides of the painting. If midnight passes in between, the row may
  // show either date, and both are accepted.
  const TDateTime before = NowToMinute();
  Paint();
  const TDateTime after = NowToMinute();
  EXPECT_EQ(Images(S("ShowLayout/body")), QStringList{S("Checked")});
  EXPECT_EQ(Images(S("Clockwise/body")), QStringList{S("Blank")});
  EXPECT_EQ(Image(S("ShowNumbers/body"), S("Checked"))->Look, TImageLook::Disabled);
  EXPECT_EQ(Image(S("ShowLayout/body"), S("Checked"))->Rect.topLeft(), QPointF(1, 0));

  EXPECT_EQ(Images(S("HolidayValue29.02/body")), QStringList{S("Switched")});
  EXPECT_EQ(Texts(S("HolidayValue29.02/body")), QStringList{S("29 February")});
  // The box starts at 1 and is 16 pixels wide, so it ends at 17; one more pixel of gap puts the
  // text at 18.
  EXPECT_EQ(Text(S("HolidayValue29.02/body"), S("29 February"))->Rect.topLeft(), QPointF(18, 1));
  // A caption that is no day of the year shows the current date, as reading it gives.
  const QStringList today = {FormatDateTime(S("ddddd"), before, Form->FFormatSettings),
                             FormatDateTime(S("ddddd"), after, Form->FFormatSettings)};
  ASSERT_EQ(Texts(S("HolidayValue31.02/body")).size(), 1);
  EXPECT_TRUE(today.contains(Texts(S("HolidayValue31.02/body"))[0]));
  EXPECT_EQ(Images(S("HolidayValue31.02/body")), QStringList{S("Blank")});
  EXPECT_EQ(Texts(S("VectorValue45.5/body")), QStringList{S("45.5\u00B0")});
}

TEST_F(SidebarDraw, ListRowsShowTheTranslatedEntryOfTheirValue) {
  // Entry is the position that Value is expected to have in its list, counted from 0.
  struct TCase {
    const char* Key;
    const char* Value;
    int Entry;
  };
  const TCase cases[] = {{rkView, "Square of 9", 4},
                         {rkDatePeriod, "Month", 2},
                         {rkCosmogramTimePeriod, "Hour", 1},
                         {rkTimeFormat, "d mmm", 3},
                         {rkCosmogramSystem, "Heliocentric", 1},
                         {rkVortexTrend, "Sideways", 0}};
  // The values are set first and the lists then refilled with "entry 0" to "entry 4". No entry now
  // equals a value, so "Square of 9" can come out as "entry 4" only if the drawing turns the value
  // into a position and takes the entry there.
  for (const TCase& c : cases) Set(c.Key, S(c.Value));
  for (const TCase& c : cases) Row(c.Key)->ClearEntries();
  for (const TCase& c : cases)
    for (int i = 0; i < 5; ++i) Row(c.Key)->AddEntry(S("entry %1").arg(i));
  Paint();
  for (const TCase& c : cases) {
    const QString cell = QLatin1String(c.Key) + S("/body");
    EXPECT_EQ(Texts(cell), QStringList{S("entry %1").arg(c.Entry)}) << c.Key;
    EXPECT_EQ(Text(cell, S("entry %1").arg(c.Entry))->Rect.topLeft(), QPointF(4, 1)) << c.Key;
  }
}

TEST_F(SidebarDraw, CycleRulersInTheirPlanetColours) {
  struct TCase {
    const char* Value;
    const char* Image;
    TColor Colour;
  };
  // "Vulcan" is no known planet and must look just like "None", both in its image and in its text.
  // Mars stands for a planet without a colour of its own, drawn in the normal window text colour.
  const TCase cases[] = {{rkSun, rkSun, Named("Red")},
                         {rkMoon, rkMoon, Named("Red")},
                         {rkEarth, rkEarth, Named("Blue")},
                         {rkMars, rkMars, clWindowText},
                         {"None", "None", clWindowText},
                         {"Vulcan", "None", clWindowText}};
  for (const TCase& c : cases) {
    Set(rkTetragramRuler, S(c.Value));
    // The previous round ended with the row disabled, which would turn the text grey here.
    Row(rkTetragramRuler)->SetEnabled(true);
    Paint();
    const QString cell = S("TetragramRuler/body");
    auto image = Image(cell, QLatin1String(c.Image));
    ASSERT_TRUE(image) << c.Value;
    // The image's colour is logged with full alpha, so the alpha bits are added before comparing;
    // the text's colour below is compared as it is.
    EXPECT_EQ(image->Color, c.Colour | 0xFF000000u) << c.Value;
    // The expected text is the chart's own name for the planet, found by the value's index in
    // PlanetNames, and not the value itself. The "None" image goes with the translated word for
    // none.
    const QString text = QLatin1String(c.Image) == u"None"
                             ? English.None
                             : Chart->FPlanetNames[size_t(NameToIndex(PlanetNames, S(c.Value), 0))];
    EXPECT_EQ(Texts(cell), QStringList{text}) << c.Value;
    EXPECT_EQ(Text(cell, text)->Color, c.Colour) << c.Value;
    Row(rkTetragramRuler)->SetEnabled(false);
    Paint();
    EXPECT_EQ(Text(cell, text)->Color, clGrayText) << c.Value;
  }
}

TEST_F(SidebarDraw, LineStyleSamples) {
  // What the sample line should look like for a style name. An empty Dashes list means a solid
  // line.
  struct TCase {
    const char* Value;
    qreal Width;
    std::vector<qreal> Dashes;
  };
  // "Dotted" is expected to come out exactly like "Dash": width 1 with the pattern 7, 3.
  const TCase cases[] = {{"Dash", 1, {7, 3}},
                         {"Line", 1, {}},
                         {"Bold dash", 3, {5, 2}},
                         {"Bold line", 3, {}},
                         {"Dotted", 1, {7, 3}}};
  for (const TCase& c : cases) {
    Set(rkTrineStyle, S(c.Value));
    Paint();
    auto line = Find(S("TrineStyle/body"), R::Line, QString());
    ASSERT_TRUE(line) << c.Value;
    // For a line the logged rectangle holds the two end points, so this one has no height: it runs
    // from x 3 to x 60 at y 7.
    EXPECT_EQ(line->Rect, QRectF(QPointF(3, 7), QPointF(60, 7))) << c.Value;
    EXPECT_EQ(line->Width, c.Width) << c.Value;
    EXPECT_EQ(line->Dashes, c.Dashes) << c.Value;
  }
  // A bold line covers the three pixel rows round its centre, whole.
  Set(rkTrineStyle, S("Bold line"));
  Paint();
  // Each of these rows must be opaque black. A line placed half a pixel off would blend with the
  // background here and spill into row 5 or 9.
  for (int y : {6, 7, 8}) EXPECT_EQ(Pixel(rkTrineStyle, peBody, 30, y), 0xFF000000u) << y;
  for (int y : {5, 9})
    EXPECT_EQ(Pixel(rkTrineStyle, peBody, 30, y) & 0xFFFFFF, clBtnFace & 0xFFFFFF) << y;
}

TEST_F(SidebarDraw, TickerNamesFadeOnlyWhenTooWide) {
  Tickers = std::make_unique<TXmlDocument>();
  TXmlNode root = Tickers->CreateRoot(S("Tickers"));
  // The same name exists once as a group and once as a symbol; the row must still show it a single
  // time.
  root.NodeNew(S("Group")).WriteAttributeString(S("Name"), S("AAPL"));
  root.NodeNew(S("Symbol")).WriteAttributeString(S("Name"), S("AAPL"));
  root.NodeNew(S("Symbol"))
      .WriteAttributeString(S("Name"), S("An-exceedingly-long-ticker-name-that-cannot-fit-its-cell"));
  Set(rkTicker, S("AAPL"));
  Paint();
  const int width = Grid->ValueRect(Row(rkTicker)->Index()).width();
  EXPECT_EQ(Texts(S("Ticker/body")), QStringList{S("AAPL")});
  // A name that fits gets no fill at all, so a missing fill is the sign that no fade was drawn.
  EXPECT_FALSE(Find(S("Ticker/body"), R::Fill, QString()));

  Set(rkTicker, S("An-exceedingly-long-ticker-name-that-cannot-fit-its-cell"));
  Paint();
  // The fade is a series of fills, kept here in drawing order. In a cell 200 pixels wide the first
  // starts at 149, fully transparent, and the last at 200, fully opaque in the cell's own colour,
  // so the name dissolves into the background.
  std::vector<R> fills;
  for (const R& r : Cell(S("Ticker/body")))
    if (r.Kind == R::Fill) fills.push_back(r);
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills.front().Rect.left(), width - 51);
  EXPECT_EQ(AlphaOf(fills.front().Color), 0);
  EXPECT_EQ(fills.back().Rect.left(), width);
  EXPECT_EQ(AlphaOf(fills.back().Color), 255);
  EXPECT_EQ(fills.back().Color & 0xFFFFFF, clBtnFace & 0xFFFFFF);
  // The right end is the cell's own colour again.
  EXPECT_EQ(Pixel(rkTicker, peBody, width - 2, 8) & 0xFFFFFF, clBtnFace & 0xFFFFFF);

  Set(rkTicker, S("None"));
  Paint();
  EXPECT_EQ(Images(S("Ticker/body")), QStringList{S("None")});
  EXPECT_EQ(Texts(S("Ticker/body")), QStringList{English.None});
  Tickers.reset();
}

TEST_F(SidebarDraw, ColourRowsShowSwatchAndTranslatedName) {
  Set(rkGridColor, S("Red"));
  Paint();
  auto swatch = Find(S("GridColor/body"), R::Fill, QString());
  ASSERT_TRUE(swatch);
  const int height = Grid->ValueRect(Row(rkGridColor)->Index()).height();
  // The swatch keeps 2 pixels free above and below: in a row 17 pixels high it is 13 high.
  EXPECT_EQ(swatch->Rect, QRectF(2, 2, 12, height - 4));
  EXPECT_EQ(swatch->Color, Named("Red"));
  EXPECT_EQ(Texts(S("GridColor/body")), QStringList{Form->ColorToLocalName(Named("Red"))});
  EXPECT_EQ(Pixel(rkGridColor, peBody, 7, 7), Named("Red"));
  // The leftmost column of the swatch shows the shadow colour although the fill covers it too, so
  // the border has to be painted after the fill.
  EXPECT_EQ(Pixel(rkGridColor, peBody, 2, 7), clBtnShadow);
}

TEST_F(SidebarDraw, RowButtonsByLookAndKind) {
  Paint();
  EXPECT_EQ(Images(S("IncreaseSize/button")), QStringList{S("SpinUp")});
  EXPECT_EQ(Image(S("IncreaseSize/button"), S("SpinUp"))->Color, clBtnText | 0xFF000000u);
  EXPECT_EQ(Image(S("DoFindPrice/button"), S("Find"))->Look, TImageLook::Plain);
  EXPECT_EQ(Image(S("DoFindPrice/button"), S("Find"))->Rect.topLeft(), QPointF(0, 0));
  EXPECT_FALSE(Find(S("DoFindPrice/button"), R::Frame, S("hot")));
  auto add = Text(S("AddHolidays/button"), Row(rkAddHolidays)->Caption());
  ASSERT_TRUE(add);
  EXPECT_EQ(add->Rect.topLeft(), QPointF(17, 1));

  Row("DoFindPrice")->SetEnabled(false);
  Row("IncreaseSize")->SetEnabled(false);
  // A note on the row changes the colour of its button image: further down this one is expected in
  // the window text colour instead of the button text colour.
  Row("DecreaseSize")->SetNote(S("*"));
  Paint();
  EXPECT_EQ(Image(S("DoFindPrice/button"), S("Find"))->Look, TImageLook::Disabled);
  EXPECT_EQ(Image(S("IncreaseSize/button"), S("SpinUp"))->Color, clGrayText);
  EXPECT_EQ(Image(S("DecreaseSize/button"), S("SpinDown"))->Color, clWindowText | 0xFF000000u);

  // Hot and pressed, as the grid reports them.
  Log.clear();
  // From here the drawing is called directly with the wanted state bits, without a mouse, so it
  // needs a picture to paint on. The log is emptied before each call; otherwise a lookup could
  // find a record of an earlier drawing.
  QImage image(20, 17, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  Form->SidebarDraw(Grid.get(), Row(rkAddVector), peTail, painter, QRect(0, 0, 20, 17),
                    peHighLighted, -1, QString());
  EXPECT_EQ(Image(S("AddVector/button"), S("Add"))->Look, TImageLook::Brightened);
  EXPECT_TRUE(Find(S("AddVector/button"), R::Frame, S("hot")));
  Log.clear();
  Form->SidebarDraw(Grid.get(), Row(rkAddVector), peTail, painter, QRect(0, 0, 20, 17), pePressed,
                    -1, QString());
  EXPECT_TRUE(Find(S("AddVector/button"), R::Frame, S("pressed")));
  // Pressing shifts the content by one pixel each way: the icon from (0, 0) to (1, 1) and the
  // caption from (17, 1) to (18, 2).
  EXPECT_EQ(Image(S("AddVector/button"), S("Add"))->Rect.topLeft(), QPointF(1, 1));
  EXPECT_EQ(Text(S("AddVector/button"), Row(rkAddVector)->Caption())->Rect.topLeft(),
            QPointF(18, 2));
  // Pressed while the row is selected is no exact pressed state: plain.
  Log.clear();
  Form->SidebarDraw(Grid.get(), Row(rkAddVector), peTail, painter, QRect(0, 0, 20, 17),
                    pePressed | peSelected, -1, QString());
  // The state has to equal pePressed as a whole. Testing just the pressed bit would draw the frame
  // here too.
  EXPECT_FALSE(Find(S("AddVector/button"), R::Frame, S("pressed")));
}

TEST_F(SidebarDraw, VerticalLabels) {
  Paint();
  auto label = Text(S("QuoteHeader/caption"), Row(rkQuoteHeader)->Caption());
  ASSERT_TRUE(label);
  const QRect r = Grid->CaptionRect(Row(rkQuoteHeader)->Index());
  EXPECT_EQ(label->Face, S("vertical"));
  // A vertical label is logged at the middle of its caption cell, not at a corner. The halves are
  // whole numbers: a width of 17 gives 8.
  EXPECT_EQ(label->Rect.topLeft(), QPointF(r.width() / 2, r.height() / 2));
}

// A translated label longer than its row is drawn smaller, whole inside the row; the
// English one keeps its size.
TEST_F(SidebarDraw, VerticalLabelsFitTheirRows) {
  const struct {
    const char* Caption;
    bool Shrunk;
  } cases[] = {{"Total", false}, {"Gesamt", true}};
  for (const auto& c : cases) {
    Row(rkTotalHeader)->SetCaption(S(c.Caption));
    Paint();
    const QRect r = Grid->CaptionRect(Row(rkTotalHeader)->Index());
    auto label = Text(S("TotalHeader/caption"), S(c.Caption));
    ASSERT_TRUE(label) << c.Caption;
    // 11 is the height of the normal label font, so anything below it means the label was shrunk.
    EXPECT_EQ(label->Rect.height() < 11, c.Shrunk) << c.Caption;
    if (c.Shrunk) {
      // The label's width runs along the row's height because the text is turned; the 2 leaves one
      // pixel free at each end.
      EXPECT_LE(label->Rect.width(), r.height() - 2) << c.Caption;
    }
    // The ink between the cell's side lines stays off its top and bottom rows.
    int top = r.bottom() + 1, bottom = r.top() - 1;
    // Top and bottom start outside the cell on the wrong sides, for rows 0 to 50 at 51 and -1.
    // Each dark pixel pulls them inwards, so with no ink top stays greater than bottom and the
    // first check below fails.
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left() + 3; x <= r.left() + 13; ++x)
        if (qGray(Picture.pixel(x, y)) < 160) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    EXPECT_LE(top, bottom) << c.Caption << ": no ink";
    EXPECT_GT(top, r.top()) << c.Caption;
    EXPECT_LT(bottom, r.bottom()) << c.Caption;
  }
}

TEST_F(SidebarDraw, SelectedAndFocusedListRowsGetHighlightAndFocus) {
  Grid->show();
  QApplication::setActiveWindow(Grid.get());
  // A widget has keyboard focus only in the active window, so the test waits for activation before
  // it sets the focus and relies on it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Grid.get()));
  Grid->setFocus();
  Set(rkView, S("Circle of 24"));
  Row(rkView)->Select();
  ASSERT_EQ(Grid->Selected(), Row(rkView));
  ASSERT_TRUE(Grid->GridHasFocus());
  Paint();
  const QString cell = S("View/body");
  auto fill = Find(cell, R::Fill, QString());
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->Color, clHighlight);
  ASSERT_EQ(Texts(cell).size(), 1);
  EXPECT_EQ(Text(cell, Texts(cell)[0])->Color, clHighlightText);
  EXPECT_TRUE(Find(cell, R::Focus, QString()));
  EXPECT_EQ(Pixel(rkView, peBody, 40, 14), clHighlight);

  Row(rkShowLayout)->SetValue(true);
  Row(rkShowLayout)->Select();
  Paint();
  // A check box shows the focus through its image: "CheckedFocus" replaces "Checked".
  EXPECT_EQ(Images(S("ShowLayout/body")), QStringList{S("CheckedFocus")});
}

TEST_F(SidebarDraw, CityRowsShowFlagAndName) {
  auto paris = std::make_unique<TLocation>();
  paris->Flag = QImage(16, 11, QImage::Format_ARGB32_Premultiplied);
  paris->Flag.fill(Qt::blue);
  ASSERT_TRUE(Locations.Add(S("Paris"), std::move(paris)));
  ASSERT_TRUE(Locations.Add(S("Nowhere"), std::make_unique<TLocation>()));
  // The user's location may already be in the list, with or without a flag. It is added only when
  // absent, and the flag it really has decides the indent expected below.
  if (!Locations.Find(UserLocationName))
    Locations.Add(UserLocationName, std::make_unique<TLocation>());
  const bool userFlag = !Locations.Find(UserLocationName)->Flag.isNull();
  struct TCase {
    QString Value;
    bool Flag;
    int Indent;
    QString Text;
  };
  // A flag is 16 pixels wide and moves the name from 4 to 20; without one the name starts at 4.
  // The user's location shows a translated word instead of its stored name.
  for (const TCase& c : {TCase{S("Paris"), true, 20, S("Paris")},
                         TCase{S("Nowhere"), false, 4, S("Nowhere")},
                         TCase{UserLocationName, userFlag, userFlag ? 20 : 4, English.User}}) {
    Set(rkCity, c.Value);
    Paint();
    EXPECT_EQ(Row(rkCity)->ValueIndent(), c.Indent);
    EXPECT_EQ(bool(Image(S("City/body"), S("Flag"))), c.Flag);
    EXPECT_EQ(Texts(S("City/body")), QStringList{c.Text});
    EXPECT_EQ(Text(S("City/body"), c.Text)->Rect.topLeft(), QPointF(c.Indent, 1));
  }
  Set(rkCity, S("Paris"));
  Paint();
  EXPECT_EQ(Pixel(rkCity, peBody, 5, 5), QColor(Qt::blue).rgba());
  // A city that is not known draws nothing.
  Set(rkCity, S("Atlantis"));
  Paint();
  EXPECT_TRUE(Cell(S("City/body")).empty());
  Locations.Clear();
}

// Every name a rule can ask for is one of the program's images, at its size.
TEST(SidebarImages, EveryNameExists) {
  QStringList names = {"Collapsed", "Expanded", "Checked", "CheckedFocus", "Blank", "BlankFocus",
                       "Switched", "SwitchedFocus", "Combobox", "Open", "Find", "Add", "Delete",
                       "Event", "Options", "Pencil", "Multiplication", "Division", "None",
                       "StatusOn", "StatusOff", "Up", "Down", "SwitchLeftChecked",
                       "SwitchLeftCheckedFocus", "SwitchLeftBlank", "SwitchRightChecked",
                       "SwitchRightCheckedFocus", "SwitchRightBlank", rkSummary, rkAverage};
  for (const char* group : {rkLayout, rkPrice, rkDate, rkTime, rkSession, rkHolidays, rkHighlight,
                            rkProtractor, rkCounter, "SecondaryScale", "Marker", rkChronometer,
                            rkCosmogram, rkLocation, rkCycles, rkProjections, rkPlanets,
                            rkAspects, rkInspector, rkFigures, rkColors})
    names << QLatin1String(group);
  for (int p = 1; p <= PlanetEris; ++p) names << QLatin1String(PlanetNames[size_t(p)]);
  for (const char* sign : ZodiacSignNames) names << QLatin1String(sign) + S("Icon");
  for (const TInspectorAspect& aspect : InspectorAspectOrder) names << QLatin1String(aspect.Name);
  for (const char* phase : MoonPhaseNames) names << QLatin1String(phase) + S("Icon");
  // A null QImage has size 0 by 0, so a name without an image fails this check as well as one of
  // the wrong size.
  for (const QString& name : names) EXPECT_EQ(LoadIcon(name).size(), QSize(16, 16)) << name.toStdString();
  // The second image of each planet, with "Icon" added to the name, only has to exist; its size is
  // left open.
  for (int p = 1; p <= PlanetEris; ++p)
    EXPECT_FALSE(LoadIcon(QLatin1String(PlanetNames[size_t(p)]) + S("Icon")).isNull()) << p;
  EXPECT_EQ(LoadIcon(S("SpinDown")).size(), QSize(8, 16));
  EXPECT_EQ(LoadIcon(S("SpinUp")).size(), QSize(8, 16));
  EXPECT_EQ(LoadIcon(S("Divider")).size(), QSize(3, 16));
  for (const char* name : {"SwitchTop", "SwitchTopFocus", "SwitchBottom", "SwitchBottomFocus"})
    EXPECT_EQ(LoadIcon(QLatin1String(name)).size(), QSize(16, 32)) << name;
}

// The program's own sidebar paints this way from start-up on, and is as wide as the
// divider allows, plus the scroll bar while it shows.
TEST(SidebarProgram, PaintsItselfAndFollowsItsScrollBar) {
  QTemporaryDir dir;
  TMainForm form(std::make_unique<TNoDocumentServices>(), dir.path() + u'/');
  TSidebarPaintLog log;
  // The log is attached before the window is shown, so that the first painting is recorded as
  // well.
  form.FSidebarPaintLog = &log;
  // The height of 300 is kept low so that the rows don't all fit and the scroll bar appears; the
  // assertion further down depends on it.
  form.resize(900, 300);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QApplication::processEvents();
  form.FSidebar->grab();
  const bool painted = std::any_of(log.begin(), log.end(), [](const R& r) {
    return r.Cell == u"Layout/body" && r.Kind == R::Image && r.Name == rkLayout;
  });
  EXPECT_TRUE(painted);
  ASSERT_TRUE(form.FSidebar->VerticalScrollBarShown());
  // The bar's width depends on the platform's style, so it is asked for instead of written as a
  // number. With a bar of 15 the sidebar is 335 wide.
  const int bar = form.FSidebar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                        form.FSidebar);
  EXPECT_EQ(form.SidebarContainer->width(), 320 + bar);
  // The toolbar's chart list follows the sidebar's width.
  TPropItem* chart = form.FToolbar->Items(S(tkChart));
  if (chart == nullptr) chart = form.FToolbar->Add(QString(), S(tkChart), 260, S("List"));
  form.SidebarResize(form.FSidebar);
  // The chart list is 17 pixels narrower than the sidebar: 318 with a bar of 15, and 303 once the
  // bar is hidden.
  EXPECT_EQ(chart->ValueWidth(), 320 + bar - 17);
  form.FSidebar->SetScrollBar(peHidden);
  QApplication::processEvents();
  form.FSidebar->UpdateLayout();
  form.SidebarResize(form.FSidebar);
  EXPECT_EQ(form.SidebarContainer->width(), 320);
  EXPECT_EQ(chart->ValueWidth(), 303);
}

}  // namespace

TEST(SidebarCanvasImage, OnAHighDensityDeviceAnIconGetsEveryDevicePixelOfItsRaster) {
  for (qreal ratio : {1.0, 2.0}) {
    // The picture has the same logical size of 60 by 40 at both ratios, which makes 120 by 80 real
    // pixels at ratio 2. Painter coordinates stay logical.
    QImage device(int(60 * ratio), int(40 * ratio), QImage::Format_ARGB32_Premultiplied);
    device.fill(Qt::transparent);
    device.setDevicePixelRatio(ratio);
    {
      // The block ends the painter before the picture is read back and its ratio changed.
      QPainter painter(&device);
      TSidebarCanvas canvas(painter, QRect(10, 5, 40, 30), nullptr, QStringLiteral("Test"));
      canvas.Image(QStringLiteral("StatusOn"), QPointF(3, 4));
    }
    QImage icon = LoadIcon(QStringLiteral("StatusOn"), ratio);
    ASSERT_FALSE(icon.isNull());
    // With both ratios back at 1 the two pictures are compared pixel for pixel in their raw size.
    icon.setDevicePixelRatio(1);
    device.setDevicePixelRatio(1);
    // The cell starts at (10, 5) and the icon at (3, 4) inside it, so it lands on (13, 9), or (26,
    // 18) in device pixels at ratio 2. Over a transparent background an unscaled icon leaves
    // exactly its own pixels, so any stretching or smoothing breaks the equality.
    EXPECT_EQ(device.copy(QRect(int(13 * ratio), int(9 * ratio), icon.width(), icon.height())), icon)
        << ratio;
  }
}
