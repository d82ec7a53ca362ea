// The angle grid of "InspectorGrid": its slots and geometry, each cell's angle, aspect and
// visibility, and how the cells are painted.
#include <QDir>
#include <QPainter>
#include <cmath>

#include "chart/ChartHelpers.h"
#include "tests/app/SidebarPaintFixture.h"
#include "i18n/SidebarRowKeys.h"

namespace {

using R = TSidebarPaintRecord;
QString S(const char* s) { return QString::fromUtf8(s); }

constexpr int Sun = 1, Earth = 2, Moon = 3, Mercury = 4, Venus = 5, Mars = 6, Jupiter = 8;
constexpr int Saturn = 9, Eris = 13;

TEST(InspectorGeometry, SlotsInBothSystems) {
  struct TCase {
    int Planet;
    int Geocentric, Heliocentric;
  };
  for (const TCase& c : {TCase{Sun, 0, -1}, TCase{Earth, -1, 0}, TCase{Moon, 1, 1},
                         TCase{Mercury, 2, 2}, TCase{Eris, 11, 11}, TCase{0, -1, -1},
                         TCase{14, -1, -1}}) {
    EXPECT_EQ(InspectorColumnSlot(c.Planet, 0), c.Geocentric) << c.Planet;
    EXPECT_EQ(InspectorColumnSlot(c.Planet, 1), c.Heliocentric) << c.Planet;
  }
  // Sun x Moon with the divider at 159; Earth takes the Sun's place heliocentric.
  EXPECT_EQ(InspectorCell(Sun, Moon, 0, 159), QRect(34, 56, 21, 21));
  EXPECT_EQ(InspectorFilledArea(Sun, Moon, 0, 159), QRect(34, 55, 21, 21));
  EXPECT_EQ(InspectorCell(Earth, Moon, 1, 159), QRect(34, 56, 21, 21));
  EXPECT_EQ(InspectorCell(Eris, Eris, 0, 159), QRect(34 + 21 * 11, 14 + 21 * 12, 21, 21));
}

// A state with every planet shown, both snapshots at day 0 unless a case moves one.
TInspectorState State() {
  TInspectorState s;
  s.RadixShown.fill(true);
  s.TransitShown.fill(true);
  s.Orb.fill(5);
  for (auto& list : s.Planets) list.fill(true);
  s.Show.fill(true);
  return s;
}

TEST(InspectorCells, DiagonalMovementAndItsRetrogradeWindow) {
  struct TCase {
    int Planet;
    Extended Radix, Transit;
    long double TransitDays;  // after the Radix moment
    int Angle;
  };
  const TCase cases[] = {
      // 350 forward within Mercury's 35 days reads as 10 backwards.
      {Mercury, 12, 2, 20, 10},
      // Transit earlier: from Transit to Radix is 10 forward already.
      {Mercury, 12, 2, -20, 10},
      // Past the window the movement stays almost a full turn, folded by the opposition.
      {Mercury, 12, 2, 40, 10},
      {Mars, 100, 40, 20, 60},
      // The Sun and Moon have no window.
      {Sun, 12, 2, 20, 10},
      {Venus, 100, 100, 0, 0},
  };
  for (const TCase& c : cases) {
    TInspectorState s = State();
    s.Radix[size_t(c.Planet)] = c.Radix;
    s.Transit[size_t(c.Planet)] = c.Transit;
    s.TransitMoment = c.TransitDays * 86400;
    EXPECT_EQ(InspectorAngle(s, c.Planet, c.Planet), c.Angle) << c.Planet << " " << double(c.TransitDays);
  }
  // Unfolded by a wide opposition orb, the window shows: 350 within it reads as 10, past
  // it (Mercury at 40 days) stays 350.
  TInspectorState wide = State();
  wide.Orb[8] = 180;
  wide.Radix[Mercury] = 12;
  wide.Transit[Mercury] = 2;
  wide.TransitMoment = 20 * 86400.0L;
  EXPECT_EQ(InspectorAngle(wide, Mercury, Mercury), 10);
  wide.TransitMoment = 40 * 86400.0L;
  EXPECT_EQ(InspectorAngle(wide, Mercury, Mercury), 350);
  // Saturn's window (1075 days) is smaller than Jupiter's (1733).
  for (int p : {Saturn, Jupiter}) {
    wide.Radix[size_t(p)] = 10;
    wide.Transit[size_t(p)] = 0;
  }
  wide.TransitMoment = 1200 * 86400.0L;
  EXPECT_EQ(InspectorAngle(wide, Saturn, Saturn), 350);
  EXPECT_EQ(InspectorAngle(wide, Jupiter, Jupiter), 10);
}

TEST(InspectorCells, AnglesAspectsAndVisibility) {
  TInspectorState s = State();
  s.Show.fill(false);
  s.Show[8] = true;  // opposition, orb 5
  s.Show[0] = true;  // conjunction
  s.Radix[Sun] = 0;
  s.Radix[Moon] = 186;
  s.Radix[Mars] = 183.4L;
  s.Radix[Venus] = 0.4L;
  s.Transit[Sun] = 40;
  s.Transit[Moon] = 220.6L;
  // Below the diagonal: Radix; 186 folds to 174, no opposition; 183 is one.
  EXPECT_EQ(InspectorAngle(s, Sun, Moon), 174);
  EXPECT_EQ(InspectorAspect(s, Sun, Moon, 174), -1);
  EXPECT_EQ(InspectorAngle(s, Sun, Mars), 183);
  EXPECT_EQ(InspectorAspect(s, Sun, Mars, 183), 8);
  // Above it: Transit, 181 away.
  EXPECT_EQ(InspectorAngle(s, Moon, Sun), 181);
  // Conjunction off the diagonal only, and only for a listed planet.
  EXPECT_EQ(InspectorAngle(s, Sun, Venus), 0);
  EXPECT_EQ(InspectorAspect(s, Sun, Venus, 0), 0);
  s.Planets[0].fill(false);
  EXPECT_EQ(InspectorAspect(s, Sun, Venus, 0), -1);
  s.Planets[0][Venus] = true;
  EXPECT_EQ(InspectorAspect(s, Sun, Venus, 0), 0);
  EXPECT_EQ(InspectorAspect(s, Venus, Venus, 0), -1);
  // A hidden Transit planet hides its diagonal and the Transit cells, not the Radix ones.
  s.TransitShown[Moon] = false;
  EXPECT_FALSE(InspectorPairVisible(s, Moon, Moon));
  EXPECT_FALSE(InspectorPairVisible(s, Moon, Sun));
  EXPECT_TRUE(InspectorPairVisible(s, Sun, Moon));
  EXPECT_TRUE(InspectorPairVisible(s, Sun, Sun));
}

class SidebarInspector : public SidebarPaintFixture {
 protected:
  void SetUp() override {
    SidebarPaintFixture::SetUp();
    Chart->SetShowCosmogram(true);
    for (TCosmogram* c : {&Chart->FRadix, &Chart->FTransit}) {
      c->Visible = true;
      for (TPlanet& p : c->Planets) p.Visible = true;
    }
    Chart->FRadix.Date = Chart->FTransit.Date = 45000;
    Chart->FRadix.Time = Chart->FTransit.Time = 0.5;
    Chart->SetShowOpposition(true);
    Chart->SetOppositionOrb(5);
    Chart->SetOppositionColor(ColorByName(S("Red")));
    Chart->SetMarkerColor(ColorByName(S("Yellow")));
    for (auto& list : Chart->FAspectPlanets) list.fill(true);
    Chart->FRadix.Planets[Sun].Longitude = 0;
    Chart->FRadix.Planets[Moon].Longitude = 182;
  }
  QString CellText(int a, int b) const {
    const QRect cell = InspectorCell(a, b, Chart->FCosmogramSystem, 159);
    for (const R& r : Cell(S("InspectorGrid/body")))
      if (r.Kind == R::Text && r.Rect.top() == cell.top() + 4 && r.Rect.left() >= cell.left() &&
          r.Rect.right() <= cell.right() + 1)
        return r.Name;
    return QString();
  }
  std::optional<R> CellGlyph(int a, int b) const {
    const QRect cell = InspectorCell(a, b, Chart->FCosmogramSystem, 159);
    for (const R& r : Cell(S("InspectorGrid/body")))
      if (r.Kind == R::Image && r.Rect.topLeft() == QPointF(cell.left() + 2, cell.top() + 1))
        return r;
    return std::nullopt;
  }
};

TEST_F(SidebarInspector, CellsShowGlyphsOrNumbers) {
  Form->FAspectPairs[Sun][Mars] = true;
  Chart->FRadix.Planets[Mars].Longitude = 300;
  Paint();
  auto glyph = CellGlyph(Sun, Moon);
  ASSERT_TRUE(glyph);
  EXPECT_EQ(glyph->Name, S(rkOpposition));
  EXPECT_EQ(glyph->Color, ColorByName(S("Red")));
  EXPECT_EQ(CellText(Sun, Moon), QString());
  // The diagonal without movement is a number: never a conjunction.
  EXPECT_EQ(CellText(Sun, Sun), S("0\u00B0"));
  EXPECT_EQ(CellText(Sun, Mars), S("60\u00B0"));
  // Marked: highlighted area, the number in the highlight text colour.
  const QRect marked = InspectorFilledArea(Sun, Mars, 0, 159);
  EXPECT_EQ(Pixel(rkInspectorGrid, peBody, marked.left() + 3, marked.top() + 2), clHighlight);
  const QRect plain = InspectorFilledArea(Sun, Venus, 0, 159);
  EXPECT_EQ(Pixel(rkInspectorGrid, peBody, plain.left() + 3, plain.top() + 2),
            LighterColor(clBtnFace, 10));
  // The grid lines over the fills.
  EXPECT_EQ(Pixel(rkInspectorGrid, peBody, 159 - 147 + 21 * 3, 40),
            Grid->DividerColor);
  EXPECT_EQ(Pixel(rkInspectorGrid, peBody, 100, 12 + 21 * 2), Grid->DividerColor);
  // Headings: the Transit one along the top, the Radix one upright on the left.
  const QStringList texts = Texts(S("InspectorGrid/body"));
  EXPECT_TRUE(texts.contains(English.TransitCaption + S(": 15.03.2023 12:00")));
  EXPECT_TRUE(texts.contains(English.RadixCaption + S(": 15.03.2023 12:00")));
}

TEST_F(SidebarInspector, DiagonalAspectGetsTheMarkerSquareAndHiddenPlanetsShowNumbers) {
  Chart->SetShowSextile(true);
  Chart->SetSextileOrb(2);
  Chart->FRadix.Planets[Mars].Longitude = 10;
  Chart->FTransit.Planets[Mars].Longitude = 70;
  Chart->FTransit.Date = 45300;
  Paint();
  auto glyph = CellGlyph(Mars, Mars);
  ASSERT_TRUE(glyph);
  EXPECT_EQ(glyph->Name, S(rkSextile));
  const QRect area = InspectorFilledArea(Mars, Mars, 0, 159);
  bool found = false;
  for (const R& r : Cell(S("InspectorGrid/body")))
    if (r.Kind == R::Fill && r.Rect == QRectF(area.topLeft(), QSizeF(19, 19)))
      found = r.Color == Chart->MarkerColor();
  EXPECT_TRUE(found);

  Chart->FTransit.Planets[Mars].Visible = false;
  Paint();
  EXPECT_FALSE(CellGlyph(Mars, Mars));
  EXPECT_EQ(CellText(Mars, Mars), S("60\u00B0"));
}

TEST_F(SidebarInspector, HiddenCosmogramGreysEverything) {
  Form->FAspectPairs[Sun][Moon] = true;
  Chart->SetShowCosmogram(false);
  Paint();
  auto glyph = CellGlyph(Sun, Moon);
  ASSERT_TRUE(glyph);
  // Marked: the glyph keeps the highlight text colour; the highlight is lighter.
  EXPECT_EQ(glyph->Color, clHighlightText);
  const QRect area = InspectorFilledArea(Sun, Moon, 0, 159);
  EXPECT_EQ(Pixel(rkInspectorGrid, peBody, area.left() + 3, area.top() + 2),
            LighterColor(clHighlight, 50));
  for (const R& r : Cell(S("InspectorGrid/body")))
    if (r.Kind == R::Image && r.Name == QLatin1String(PlanetNames[Sun])) {
      EXPECT_EQ(r.Color, clGrayText);
    }
  // Heliocentric: the Sun has no row or column, the Earth takes its place.
  Chart->FCosmogramSystem = 1;
  Paint();
  EXPECT_FALSE(Image(S("InspectorGrid/body"), S(rkSun)));
  auto earth = Image(S("InspectorGrid/body"), S(rkEarth));
  ASSERT_TRUE(earth);
  EXPECT_EQ(earth->Rect.topLeft(), QPointF(159 - 142, 15 + 21));
}

// Pictures of the whole painted sidebar in both table modes and with the cosmogram hidden,
// for a person to look at.
TEST_F(SidebarInspector, PictureOfTheWholeSidebar) {
  // MORVALITH_SIDEBAR_PICTURES names a folder that keeps them.
  QString folder = qEnvironmentVariable("MORVALITH_SIDEBAR_PICTURES");
  if (folder.isEmpty()) folder = Dir.path();
  for (int p = 1; p <= Eris; ++p) {
    Chart->FRadix.Planets[size_t(p)].Longitude = std::fmod(27.3L * p, 360.0L);
    Chart->FTransit.Planets[size_t(p)].Longitude = std::fmod(31.1L * p, 360.0L);
    Chart->FTransit.Planets[size_t(p)].Movement = p % 3;
    Chart->FTransit.Planets[size_t(p)].MovementColor = p % 3 ? 0xFFFFB040u : NoMovementGroup;
  }
  for (const char* key : {rkSun, rkMoon, rkMercury, rkVenus, rkMars, rkJupiter, rkSaturn,
                          rkShowCosmogram, rkShowLayout, rkConjunction, rkTrine})
    Set(key, true);
  Set(rkTicker, S("None"));
  Set(rkTetragramRuler, S(rkMoon));
  Set(rkConjunctionStyle, S("Bold dash"));
  Set(rkGridColor, S("Red"));
  Chart->FRadix.PriceValue = 1000;
  Chart->FRadix.Multiplier = Chart->FRadix.Divisor = 1;
  Chart->SetShowTrine(true);
  Chart->SetTrineOrb(6);
  Form->FAspectPairs[Moon][Sun] = true;
  for (bool bottom : {false, true}) {
    PlanetsModeBottom = bottom;
    Paint();
    EXPECT_TRUE(Picture.save(
        QDir(folder).filePath(bottom ? S("sidebar-market.png") : S("sidebar-zodiac.png"))));
  }
  Chart->SetShowCosmogram(false);
  Paint();
  EXPECT_TRUE(Picture.save(QDir(folder).filePath(S("sidebar-hidden.png"))));
}

}  // namespace
