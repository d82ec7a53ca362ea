// The cosmogram rows as painted: the Radix/Transit switch, projection buttons, the planet
// table in both modes, the aspect and market rows; and the projection arithmetic.
#include <QPainter>
#include <cmath>

#include "chart/ChartHelpers.h"
#include "chart/Format.h"
#include "tests/app/SidebarPaintFixture.h"
#include "i18n/SidebarRowKeys.h"

namespace {

using R = TSidebarPaintRecord;
QString S(const char* s) { return QString::fromUtf8(s); }
TColor Named(const char* name) { return ColorByName(QLatin1String(name)); }

// Checks what the grid draws by reading records of the drawing instead of comparing pictures. A
// test changes chart fields, rows or the globals TransitActive and PlanetsModeBottom, calls Paint,
// and then asks for the images, texts, fills, frames or gradients of one cell, named by row key
// and part, such as "Mars/body". The records describe the latest Paint, so a change shows up after
// the next call. The last tests leave the painting aside in part: one calls the projection
// functions directly, another the style handler.
class SidebarCosmogramPaint : public SidebarPaintFixture {
 protected:
  void SetUp() override {
    SidebarPaintFixture::SetUp();
    Chart->SetShowCosmogram(true);
    Chart->FRadix.Visible = Chart->FTransit.Visible = true;
    // Neutral start for both snapshots: no ticker, so the price is the typed one; factors of 1, so
    // projections are not scaled; and no movement group, so no badge is drawn unless a test sets a
    // colour.
    for (TCosmogram* c : {&Chart->FRadix, &Chart->FTransit}) {
      c->Ticker = S("None");
      c->Multiplier = c->Divisor = 1;
      for (TPlanet& p : c->Planets) {
        p.Visible = true;
        p.MovementColor = NoMovementGroup;
      }
    }
  }
};

TEST_F(SidebarCosmogramPaint, SwitchShowsKnobAndLampsAndGreysWithTheCosmogram) {
  Paint();
  EXPECT_EQ(Images(S("CosmogramMode/caption")), QStringList({S("SwitchLeftChecked"), S("StatusOn")}));
  EXPECT_EQ(Images(S("CosmogramMode/body")), QStringList({S("SwitchRightBlank"), S("StatusOn")}));
  // The knob is drawn in two halves that meet at the column border: the left one starts 15 pixels
  // before the caption's right edge, the right one at the left edge of the body.
  const int width = Grid->CaptionRect(Row(rkCosmogramMode)->Index()).width();
  EXPECT_EQ(Image(S("CosmogramMode/caption"), S("SwitchLeftChecked"))->Rect.topLeft(),
            QPointF(width - 15, 0));
  EXPECT_EQ(Image(S("CosmogramMode/body"), S("SwitchRightBlank"))->Rect.topLeft(), QPointF(0, 0));
  auto radix = Text(S("CosmogramMode/caption"), English.RadixCaption);
  ASSERT_TRUE(radix);
  EXPECT_TRUE(radix->Bold);
  // The lamp stands 17 pixels left of the centred caption.
  const int textWidth = int(radix->Rect.width());
  // The caption is centred in the width left beside the knob. With a cell of 100 and a text of 45,
  // (100 - 15 - 45) / 2 = 20, so the lamp starts at 3.
  EXPECT_EQ(Image(S("CosmogramMode/caption"), S("StatusOn"))->Rect.left(),
            (width - 15 - textWidth) / 2 - 17);
  auto gradient = Find(S("CosmogramMode/caption"), R::Gradient, S("vertical"));
  ASSERT_TRUE(gradient);
  // clBtnFace raised by 25 reaches the top of the lightness scale: white, no further.
  EXPECT_EQ(gradient->Color, 0xFFFFFFFFu);
  EXPECT_EQ(LighterColor(clBtnFace, 25), 0xFFFFFFFFu);

  // The knob follows the active snapshot and the lamps follow visibility, independently: here the
  // Transit is active and the Radix lamp alone goes out.
  TransitActive = true;
  Chart->FRadix.Visible = false;
  Paint();
  EXPECT_EQ(Images(S("CosmogramMode/caption")), QStringList({S("SwitchLeftBlank"), S("StatusOff")}));
  EXPECT_EQ(Images(S("CosmogramMode/body")), QStringList({S("SwitchRightChecked"), S("StatusOn")}));

  Chart->SetShowCosmogram(false);
  Paint();
  for (const char* cell : {"CosmogramMode/caption", "CosmogramMode/body"}) {
    // A cell also holds texts and a gradient, so the records are filtered; knob and lamp must both
    // be drawn disabled. The texts are checked by colour below.
    for (const R& r : Cell(S(cell)))
      if (r.Kind == R::Image) {
        EXPECT_EQ(r.Look, TImageLook::Disabled) << r.Name.toStdString();
      }
  }
  EXPECT_EQ(Text(S("CosmogramMode/caption"), English.RadixCaption)->Color, clGrayText);
  EXPECT_EQ(Text(S("CosmogramMode/body"), English.TransitCaption)->Color, clGrayText);
}

TEST_F(SidebarCosmogramPaint, ProjectionButtons) {
  // A projection in use shows twice: the icon is brightened and the button gets the checked frame.
  // Mars, left off, has neither.
  Chart->FRadix.Planets[PlanetMoon].Projection = true;
  Paint();
  EXPECT_EQ(Image(S("MoonProjection/button"), S("MoonIcon"))->Look, TImageLook::Brightened);
  EXPECT_EQ(Image(S("MoonProjection/button"), S("MoonIcon"))->Rect.topLeft(), QPointF(2, 9));
  EXPECT_TRUE(Find(S("MoonProjection/button"), R::Frame, S("checked")));
  EXPECT_EQ(Image(S("MarsProjection/button"), S("MarsIcon"))->Look, TImageLook::Plain);
  EXPECT_FALSE(Find(S("MarsProjection/button"), R::Frame, S("checked")));
  // The classic checked look: a checker of the face and highlight colours.
  const QRgb a = Pixel(rkMoonProjection, peTail, 1, 1) & 0xFFFFFF;
  const QRgb b = Pixel(rkMoonProjection, peTail, 2, 1) & 0xFFFFFF;
  EXPECT_NE(a, b);
  // Neighbouring pixels of a checker differ, but which colour comes first depends on where the
  // pattern starts, so both orders pass. The masks drop the alpha byte before comparing.
  EXPECT_TRUE((a == (clBtnFace & 0xFFFFFF) && b == (clBtnHighlight & 0xFFFFFF)) ||
              (b == (clBtnFace & 0xFFFFFF) && a == (clBtnHighlight & 0xFFFFFF)));
  Row(rkMarsProjection)->SetEnabled(false);
  Paint();
  EXPECT_EQ(Image(S("MarsProjection/button"), S("MarsIcon"))->Look, TImageLook::Disabled);
}

TEST_F(SidebarCosmogramPaint, PlanetsModeSwitch) {
  Paint();
  EXPECT_EQ(Images(S("PlanetsMode/caption")), QStringList{S("SwitchTop")});
  EXPECT_EQ(Image(S("PlanetsMode/caption"), S("SwitchTop"))->Rect.topLeft(), QPointF(0, 103));
  EXPECT_EQ(Texts(S("PlanetsMode/caption")), QStringList({English.Zodiac, English.Market}));
  EXPECT_EQ(Text(S("PlanetsMode/caption"), English.Market)->Rect.topLeft(), QPointF(8, 178.5));
  // The top position stands for the zodiac and the bottom one for the market.
  PlanetsModeBottom = true;
  // Hiding the active snapshot is enough to grey the switch, though the Transit is still visible.
  Chart->FRadix.Visible = false;
  Paint();
  EXPECT_EQ(Image(S("PlanetsMode/caption"), S("SwitchBottom"))->Look, TImageLook::Disabled);
  EXPECT_EQ(Text(S("PlanetsMode/caption"), English.Zodiac)->Color, clGrayText);
}

TEST_F(SidebarCosmogramPaint, PlanetPositions) {
  Set(rkMars, true);
  Set(rkVenus, true);
  Set(rkSun, false);
  // Chosen for its rounding. The sign comes from the exact value, 59.6 / 30 = 1.99, so the second
  // sign, Taurus; the degrees within it, 29.6, are rounded afterwards. The cell therefore reads 30
  // degrees of Taurus, not 0 of Gemini.
  Chart->FRadix.Planets[6].Longitude = 59.6L;  // Mars
  Chart->FRadix.Planets[5].Longitude = 5;      // Venus
  Chart->FRadix.Planets[1].Longitude = 200.4L;
  // The movement is set on the Transit while the Radix is shown: that column reads the Transit in
  // either case.
  Chart->FTransit.Planets[6].Movement = 12;
  Chart->FTransit.Planets[6].MovementColor = 0xFFFF8040u;
  Chart->FTransit.Planets[5].Movement = 3;
  Paint();
  EXPECT_EQ(Texts(S("Mars/body")), QStringList({S("60\u00B0"), S("30\u00B0"), S("12\u00B0"), S("\u0394")}));
  EXPECT_EQ(Text(S("Mars/body"), S("30\u00B0"))->Rect.topLeft(), QPointF(50, 1));
  auto sign = Image(S("Mars/body"), S("TaurusIcon"));
  ASSERT_TRUE(sign);
  // Taurus is an earth sign and takes that element's colour. The alpha bits are added because the
  // drawing records an opaque colour.
  EXPECT_EQ(sign->Color, Chart->EarthElementColor() | 0xFF000000u);
  EXPECT_EQ(sign->Rect.topLeft(), QPointF(71, 0));
  // The badge turns the movement black.
  ASSERT_TRUE(Find(S("Mars/body"), R::Fill, S("Badge")));
  EXPECT_EQ(Text(S("Mars/body"), S("12\u00B0"))->Color, Named("Black"));
  // A one-digit value lines up under two-digit ones; white movement colour: no badge.
  EXPECT_EQ(Texts(S("Venus/body")), QStringList({S("5\u00B0"), S("  5\u00B0"), S("3\u00B0"), S("\u0394")}));
  EXPECT_FALSE(Find(S("Venus/body"), R::Fill, S("Badge")));
  // The exact list: box, two dividers and sign.
  EXPECT_EQ(Images(S("Venus/body")),
            QStringList({S("Checked"), S("Divider"), S("Divider"), S("AriesIcon")}));
  // Not shown: grey, the sign faded.
  EXPECT_EQ(Text(S("Sun/body"), S("200\u00B0"))->Color, clGrayText);
  // 200.4 / 30 = 6.68, so the seventh sign, Libra. A planet that is switched off keeps its
  // position in the table, in muted form.
  EXPECT_EQ(Image(S("Sun/body"), S("LibraIcon"))->Look, TImageLook::Disabled);
  // Caption: the planet's colour, glyph and translated name.
  auto glyph = Image(S("Sun/caption"), S(rkSun));
  ASSERT_TRUE(glyph);
  EXPECT_EQ(glyph->Color, Named("Red"));
  EXPECT_EQ(glyph->Rect.topLeft(), QPointF(Row(rkSun)->CaptionOffset() - 18, 0));
  EXPECT_EQ(Texts(S("Sun/caption")), QStringList{Chart->FPlanetNames[PlanetSun]});
  // The summary's glyph is drawn on its title row, while a planet has it on the row with the box.
  EXPECT_EQ(Image(S("SummaryTitle/caption"), S(rkSummary))->Color, Named("Plum"));
  EXPECT_EQ(Image(S("Earth/caption"), S(rkEarth))->Color, Named("Blue"));
}

TEST_F(SidebarCosmogramPaint, BodiesWithoutDataShowOnlyTheirBox) {
  Set(rkPluto, true);
  // Pluto. The row is switched on, so the empty cell comes from the missing data and not from the
  // box.
  Chart->FRadix.Planets[12].NoData = true;
  Paint();
  EXPECT_EQ(Images(S("Pluto/body")), QStringList{S("Checked")});
  EXPECT_TRUE(Texts(S("Pluto/body")).isEmpty());
}

TEST_F(SidebarCosmogramPaint, PriceProjections) {
  PlanetsModeBottom = true;
  Set(rkJupiter, true);
  struct TCase {
    Extended Price, Multiplier, Divisor;
    const char* Text;
    const char* Arrow;
  };
  // The price times multiplier over divisor is counted in whole turns of 360, the longitude
  // replaces the remainder, and the result is scaled back. 1000 / 360 gives N = 2, so (2 + 0.25) x
  // 360 = 810, below the price. With multiplier 4, 4000 / 360 gives N = 11, and 4050 / 4 = 1012.5,
  // above it. Zero or negative prices, zero factors and a ratio too small for the number type all
  // give 0 without an arrow.
  const TCase cases[] = {{1000, 1, 1, "810", "Down"},
                         {1000, 4, 1, "1012", "Up"},
                         {0, 1, 1, "0", nullptr},
                         {-5, 1, 1, "0", nullptr},
                         {1000, 0, 1, "0", nullptr},
                         {1000, 1, 0, "0", nullptr},
                         {1000, 1e-4000L, 1e4000L, "0", nullptr},
                         // The decimals of the price row's plain digits, 0.00002 and 0.0002.
                         {0.00002L, 10000000, 1, "0.00001", "Down"},
                         {0.0002L, 10000000, 1, "0.0002", "Down"}};
  // A quarter turn, the 0.25 in the projections above.
  Chart->FRadix.Planets[8].Longitude = 90;
  for (const TCase& c : cases) {
    Chart->FRadix.PriceValue = c.Price;
    Chart->FRadix.Multiplier = c.Multiplier;
    Chart->FRadix.Divisor = c.Divisor;
    Paint();
    EXPECT_EQ(Texts(S("Jupiter/body")), QStringList{S(c.Text)}) << c.Text;
    if (!c.Arrow) {
      EXPECT_EQ(Images(S("Jupiter/body")), QStringList{S("Checked")}) << c.Text;
      continue;
    }
    // The arrow compares the exact values, not the texts: 0.0002 with multiplier 10000000 projects
    // to 0.000189, which is shown as 0.0002 again but still points down.
    auto arrow = Image(S("Jupiter/body"), S(c.Arrow));
    ASSERT_TRUE(arrow) << c.Text;
    const TColor colour = Named(QLatin1String(c.Arrow) == u"Up" ? "Green" : "Red");
    EXPECT_EQ(arrow->Color, colour) << c.Text;
    EXPECT_EQ(arrow->Rect.topLeft(), QPointF(15, 0));
    EXPECT_EQ(Text(S("Jupiter/body"), S(c.Text))->Color, colour) << c.Text;
    EXPECT_EQ(Text(S("Jupiter/body"), S(c.Text))->Rect.topLeft(), QPointF(32, 1));
  }
}

TEST(SidebarProjection, PriceTextsAndParts) {
  TCosmogram c;
  c.Ticker = S("None");
  struct TCase {
    Extended Price;
    Extended Y;
    const char* Text;
  };
  // As many decimals as the price shows.
  for (const TCase& t : {TCase{1000, 810.25L, "810"}, TCase{12.5L, 9.126L, "9.1"},
                         TCase{0.125L, 0.5L, "0.500"}}) {
    // 12.5 shows one decimal, so 9.126 becomes 9.1; 0.125 shows three, so 0.5 is filled up to
    // 0.500.
    c.PriceValue = t.Price;
    EXPECT_EQ(ProjectedPriceText(c, t.Y), S(t.Text)) << t.Text;
  }
  c.Ticker = S("AAPL");
  c.TickerFormat = S("#,##0.00");
  c.PriceMode = 2;
  EXPECT_EQ(ProjectedPriceText(c, 1234.567L), S("1,234.57"));
  // Mode 0 works with the integer part, so the ticker's format is not applied: no decimals and no
  // grouping, and 1234.567 is rounded to 1235, not cut.
  c.PriceMode = 0;
  EXPECT_EQ(ProjectedPriceText(c, 1234.567L), S("1235"));

  // The price a quote text gives by mode; group separators never cut a number.
  struct TPart {
    const char* Quote;
    int Mode;
    Extended Price;
  };
  for (const TPart& t : {TPart{"1,234.56", 2, 1234.56L}, TPart{"1,234.56", 0, 1234},
                         TPart{"1,234.56", 1, 56}, TPart{"1234", 0, 0}, TPart{"1234", 1, 1234},
                         TPart{"12.x5", 1, 0}, TPart{"", 2, 0}}) {
    c.PriceMode = uint8_t(t.Mode);
    // Mode 2 reads the whole quote, 0 the part before the decimal separator and 1 the part after
    // it. Without a separator the whole text counts as the part after, so "1234" gives 0 in mode 0
    // and 1234 in mode 1. A part that is not a number, or an empty text, gives 0. The separators
    // are passed in, so the result does not depend on the system's.
    EXPECT_EQ(ProjectionPrice(c, S(t.Quote), u'.', u','), t.Price) << t.Quote << " " << t.Mode;
  }
  // A longitude that is not a number gives no value at all, which is distinct from a projected
  // price of 0.
  EXPECT_FALSE(ProjectedPrice(1000, 1, 1, std::nanl("")).has_value());
  EXPECT_EQ(*ProjectedPrice(1000, 1, 1, 90), 810);
}

TEST_F(SidebarCosmogramPaint, MarketRowSplitsTheQuoteByMode) {
  Chart->FRadix.Ticker = S("AAPL");
  Chart->FRadix.TickerFormat = S("0.00");
  Chart->FRadix.Market = 4;
  // Market 4 picks the fifth number as the price; the last one is the change in percent. Its sign
  // is shown by arrow and colour, so -2.5 is written as 2.50%.
  Chart->FRadix.Quotes = {0, 0, 0, 0, 1234.25L, -2.5L};
  Set(rkMarket, S("Closing price"));
  const TColor red = Named("Red");
  // The part in colour is the one the planet table's price reads.
  struct TCase {
    int Mode;
    const char *First, *Second;
    TColor FirstColour, SecondColour;
  };
  // The decimal separator goes with the grey part on either side of the split, so the coloured
  // part is a bare number.
  for (const TCase& c : {TCase{0, "1234", ".25", red, clGrayText},
                         TCase{1, "1234.", "25", clGrayText, red}}) {
    Chart->FRadix.PriceMode = uint8_t(c.Mode);
    Paint();
    EXPECT_EQ(Texts(S("Market/body")), QStringList({S("2.50%"), S(c.First), S(c.Second)}))
        << c.Mode;
    EXPECT_EQ(Text(S("Market/body"), S(c.First))->Color, c.FirstColour) << c.Mode;
    EXPECT_EQ(Text(S("Market/body"), S(c.First))->Rect.topLeft(), QPointF(18, 1)) << c.Mode;
    EXPECT_EQ(Text(S("Market/body"), S(c.Second))->Color, c.SecondColour) << c.Mode;
    EXPECT_EQ(Image(S("Market/body"), S("Down"))->Color, red);
  }
  // Mode 2 does not split the quote: one text, coloured by the direction of the change.
  Chart->FRadix.PriceMode = 2;
  Chart->FRadix.Quotes[5] = 1;
  Paint();
  EXPECT_EQ(Texts(S("Market/body")), QStringList({S("1.00%"), S("1234.25")}));
  EXPECT_EQ(Text(S("Market/body"), S("1234.25"))->Color, Named("Green"));
  EXPECT_TRUE(Image(S("Market/body"), S("Up")));

  // Without a decimal separator: all grey in integer-part mode, all in colour in the other.
  Chart->FRadix.TickerFormat = S("0");
  // Agrees with ProjectionPrice, which takes 0 from a quote without a separator in mode 0 and the
  // whole number in mode 1.
  Chart->FRadix.PriceMode = 0;
  Paint();
  EXPECT_EQ(Text(S("Market/body"), S("1234"))->Color, clGrayText);
  Chart->FRadix.PriceMode = 1;
  Paint();
  EXPECT_EQ(Text(S("Market/body"), S("1234"))->Color, Named("Green"));

  // A negative quote is painted as the loading text alone, without percentage or arrow.
  Chart->FRadix.Quotes[4] = -1;
  Paint();
  EXPECT_EQ(Texts(S("Market/body")), QStringList{English.Loading});
  EXPECT_EQ(Text(S("Market/body"), English.Loading)->Rect.topLeft(), QPointF(4, 1));
}

TEST_F(SidebarCosmogramPaint, GroupedQuoteReadsWhole) {
  PlanetsModeBottom = true;
  Set(rkMoon, true);
  Chart->FRadix.Ticker = S("AAPL");
  Chart->FRadix.TickerFormat = S("#,##0.00");
  // The whole quote, "1,234.56", has to be read back as 1234.56. Cut at the group separator the
  // price would be 1, N would be 0 and the cell would read 90.00.
  Chart->FRadix.PriceMode = 2;
  Chart->FRadix.Market = 0;
  Chart->FRadix.Quotes = {1234.56L, 0, 0, 0, 0, 0};
  Chart->FRadix.Planets[PlanetMoon].Longitude = 90;
  Paint();
  // N = 3 turns: (3 + 0.25) x 360.
  EXPECT_EQ(Texts(S("Moon/body")), QStringList{S("1,170.00")});
}

TEST_F(SidebarCosmogramPaint, AspectRows) {
  // The title row takes the aspect's own colour for both glyph and text; the switch row below it
  // draws nothing but its box.
  Chart->SetTrineColor(Named("Green"));
  Set(rkTrine, true);
  Paint();
  auto glyph = Image(S("TrineTitle/caption"), S(rkTrine));
  ASSERT_TRUE(glyph);
  EXPECT_EQ(glyph->Color, Named("Green"));
  EXPECT_EQ(glyph->Rect.topLeft(), QPointF(Row(rkTrineTitle)->CaptionOffset() - 17, 0));
  EXPECT_EQ(Text(S("TrineTitle/caption"), Row(rkTrineTitle)->Caption())->Color, Named("Green"));
  EXPECT_EQ(Images(S("Trine/body")), QStringList{S("Checked")});
  Row(rkTrineTitle)->SetEnabled(false);
  Paint();
  // A disabled title gives up the aspect's colour for grey, so the glyph does not look active.
  EXPECT_EQ(Image(S("TrineTitle/caption"), S(rkTrine))->Color, clGrayText);
}

TEST_F(SidebarCosmogramPaint, StyleHandlerMarksGroupsAndGreysRows) {
  // One note on the style row has to mark the whole trine group, so the loop below checks rows
  // that carry no note themselves.
  Row(rkTrineStyle)->SetNote(S("*"));
  Row("DoFindPrice")->SetNote(S("*"));
  Chart->SetShowProtractor(false);
  TPropFont caption, value, button;
  TColor captionBack = clBtnFace, valueBack = clBtnFace, buttonBack = clBtnFace;
  for (const char* key : {rkTrineTitle, rkTrine, rkTrineOrb}) {
    // The handler changes these colours through its arguments, so they are reset for each row;
    // otherwise the mark left by the previous row would pass the check.
    captionBack = valueBack = clBtnFace;
    Form->SidebarFetchStyle(Grid.get(), Row(key), caption, captionBack, value, valueBack, button,
                            buttonBack);
    EXPECT_EQ(captionBack, clWindow) << key;
    EXPECT_EQ(valueBack, clWindow) << key;
  }
  captionBack = valueBack = clBtnFace;
  // Sextile has no note in its group, so the background handed in must come back unchanged.
  Form->SidebarFetchStyle(Grid.get(), Row(rkSextileOrb), caption, captionBack, value, valueBack,
                          button, buttonBack);
  EXPECT_EQ(valueBack, clBtnFace);
  // On this row the mark is expected on the button's background.
  Form->SidebarFetchStyle(Grid.get(), Row("DoFindPrice"), caption, captionBack, value, valueBack,
                          button, buttonBack);
  EXPECT_EQ(buttonBack, clWindow);
  // A known starting colour, so that grey can only come from the handler. The counter's row is
  // inactive because the protractor section was switched off above.
  value.Color = clWindowText;
  Form->SidebarFetchStyle(Grid.get(), Row(rkCounter), caption, captionBack, value, valueBack, button,
                          buttonBack);
  EXPECT_FALSE(Row(rkCounter)->Active());
  EXPECT_EQ(value.Color, clGrayText);
  // The sections themselves never grey.
  value.Color = clWindowText;
  Form->SidebarFetchStyle(Grid.get(), Row(rkProtractor), caption, captionBack, value, valueBack,
                          button, buttonBack);
  // The section's own row stays active while the section is off, since it is the switch that
  // brings it back.
  EXPECT_TRUE(Row(rkProtractor)->Active());
  EXPECT_EQ(value.Color, clWindowText);
}

}  // namespace
