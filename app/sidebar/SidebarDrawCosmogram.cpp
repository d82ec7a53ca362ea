// The cosmogram section's own rows: the Radix/Transit switch, the projection buttons, the
// planet table in its two modes, the aspect rows and the market row.
#include <QPainter>
#include <QPainterPath>

#include "app/Main.h"
#include "app/sidebar/SidebarDrawCell.h"
#include "chart/ChartHelpers.h"
#include "chart/Cosmogram.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "chart/GannChart.h"
#include "documents/DisplayNames.h"
#include "i18n/SidebarRowKeys.h"

namespace {

using Look = TImageLook;

// ---- 1: the switch ----

void DrawCosmogramMode(TSidebarCell& c) {
  TSidebarCanvas& canvas = c.Canvas;
  const TGannChart& chart = c.Chart;
  // Each paint call covers one cell: the head holds the Radix half of the switch, the body the
  // Transit half, and the two together must look like one control.
  const bool left = c.Stamp == peHead;
  if (!c.Selected)
    canvas.Gradient(QRectF(0, 0, canvas.Width(), canvas.Height()), LighterColor(clBtnFace, 25),
                    clBtnFace, true);
  const bool on = chart.ShowCosmogram();
  // Both halves read the same TransitActive, so exactly one of them counts as active.
  const bool active = left ? !TransitActive : TransitActive;
  // The image name is built from parts, for example "SwitchLeftCheckedFocus" or
  // "SwitchRightBlank"; only the active half can carry the focus suffix.
  QString half = left ? QStringLiteral("SwitchLeft") : QStringLiteral("SwitchRight");
  if (active) {
    half += QStringLiteral("Checked");
    if (c.SelectedAndFocused()) half += QStringLiteral("Focus");
  } else {
    half += QStringLiteral("Blank");
  }
  // The left image starts 15 before the cell's right edge and the right one at 0, so they meet at
  // the border between the cells. The caption areas below leave out the same 15.
  canvas.Image(half, QPointF(left ? canvas.Width() - 15 : 0, 0), on ? Look::Plain : Look::Disabled);
  const bool visible = left ? chart.RadixVisible() : chart.TransitVisible();
  if (!on) canvas.TextColor = clGrayText;
  // Bold must be set before the caption is measured for the lamp, or lamp and text would be placed
  // by different widths.
  canvas.Font.setBold(true);
  const QString caption = left ? chart.FRadix.Caption : chart.FTransit.Caption;
  const QRectF area = left ? QRectF(0, 0, canvas.Width() - 15, canvas.Height())
                           : QRectF(15, 0, canvas.Width() - 15, canvas.Height());
  // The lamp goes 17 left of the centred caption. In a left cell 115 wide the area is 100; a
  // caption of 40 starts at 30, so the lamp is at 13.
  const int lamp = int(area.left()) + (int(area.width()) - canvas.TextWidth(caption)) / 2 - 17;
  canvas.Image(visible ? QStringLiteral("StatusOn") : QStringLiteral("StatusOff"), QPointF(lamp, 0),
               on ? Look::Plain : Look::Disabled);
  canvas.TextCentred(area, caption);
}

// ---- 2: projection buttons ----

void DrawProjection(TSidebarCell& c) {
  TSidebarCanvas& canvas = c.Canvas;
  // The key must end in "Projection": chop cuts ten characters without looking at them, and what
  // is left is looked up as the planet's name.
  QString body = c.Key;
  body.chop(int(QStringLiteral("Projection").size()));
  const int index = NameToIndex(PlanetNames, body, 0);
  const QString image = QLatin1String(PlanetNames[size_t(index)]) + QStringLiteral("Icon");
  // A disabled button returns before the chart is asked, so it shows no checked look even when the
  // planet's projection is on.
  if (!c.Item.Enabled()) {
    canvas.Image(image, QPointF(2, 9), Look::Disabled);
    return;
  }
  // The first match wins: a button whose projection is on stays Checked while the mouse hovers
  // over it or presses it.
  const TButtonLook look = c.Chart.ActiveCosmogram()->Planets[size_t(index)].Projection
                               ? TButtonLook::Checked
                           : c.State == pePressed     ? TButtonLook::Pressed
                           : c.State == peHighLighted ? TButtonLook::Hot
                                                      : TButtonLook::Plain;
  DrawButtonLook(c, look);
  // Drawn after the look so that it lies on top. Only Pressed shifts the image, by one right and
  // one down; a checked button keeps its image in place.
  canvas.Image(image, look == TButtonLook::Pressed ? QPointF(3, 10) : QPointF(2, 9),
               look == TButtonLook::Plain ? Look::Plain : Look::Brightened);
}

// ---- 3: the planet table's switch ----

void DrawPlanetsMode(TSidebarCell& c) {
  TSidebarCanvas& canvas = c.Canvas;
  if (!c.Selected)
    canvas.Gradient(QRectF(0, 0, canvas.Width(), canvas.Height()), LighterColor(clBtnFace, 25),
                    clBtnFace, false);
  QString name = PlanetsModeBottom ? QStringLiteral("SwitchBottom") : QStringLiteral("SwitchTop");
  if (c.SelectedAndFocused()) name += QStringLiteral("Focus");
  // Stricter than the Radix/Transit switch: the active snapshot itself must be visible too, not
  // just the cosmogram as a whole.
  const bool on = c.Chart.ShowCosmogram() && c.Chart.ActiveCosmogram()->Visible;
  if (!on) canvas.TextColor = clGrayText;
  canvas.Image(name, QPointF(0, 103), on ? Look::Plain : Look::Disabled);
  // The two texts are placed at the middles of two equal stretches, 0 to 119 and 119 to 238, one
  // on either side of the switch image.
  canvas.VerticalText(c.Form.FZodiacText, QPointF(8, 59.5));
  canvas.VerticalText(c.Form.FMarketText, QPointF(8, 178.5));
}

// ---- 4: planet rows ----

int PlanetOfRow(const QString& key) {
  // Caption and value cells both come through here, so a key with "Title" and one without it give
  // the same planet index.
  QString name = key;
  name.remove(QStringLiteral("Title"));
  return NameToIndex(PlanetNames, name, 0);
}

// Bodies without a colour of their own get the caller's colour back, which keeps the canvas's
// current text colour for them.
TColor PlanetColor(int a, TColor other) {
  if (a == PlanetSun || a == PlanetMoon) return PaletteColor("Red");
  if (a == PlanetEarth) return PaletteColor("Blue");
  if (a == PlanetSummary || a == PlanetAverage) return PaletteColor("Plum");
  return other;
}

void DrawPlanetCaption(TSidebarCell& c, int a) {
  TSidebarCanvas& canvas = c.Canvas;
  // The colour is settled first because the tinted glyph and the caption text both use it.
  canvas.TextColor = c.Item.Enabled() ? PlanetColor(a, canvas.TextColor) : clGrayText;
  const int offset = c.Item.CaptionOffset();
  canvas.Image(QLatin1String(PlanetNames[size_t(a)]), QPointF(offset - 18, 0), Look::Tinted,
               canvas.TextColor);
  canvas.Text(QPointF(offset, 1), c.Chart.FPlanetNames[size_t(a)]);
}

TColor ElementColor(const TGannChart& chart, int sign) {
  // The elements repeat every four signs: signs 0, 4 and 8 are fire, and sign 5 gives 5 % 4 = 1,
  // earth.
  switch (sign % 4) {
    case 0: return chart.FireElementColor();
    case 1: return chart.EarthElementColor();
    case 2: return chart.AirElementColor();
    default: return chart.WaterElementColor();
  }
}

void DrawPositions(TSidebarCell& c, int a, bool shown, Extended longitude) {
  TSidebarCanvas& canvas = c.Canvas;
  const TColor divider = LighterColor(clBtnShadow, 25);
  canvas.Image(QStringLiteral("Divider"), QPointF(44, 0), Look::Tinted, divider);
  canvas.Image(QStringLiteral("Divider"), QPointF(90, 0), Look::Tinted, divider);
  canvas.Text(QPointF(18, 1), IntToStr(RoundToInt(longitude)) + QStringLiteral("\u00B0"));
  // The sign is taken from the unrounded longitude, not from the whole degrees just drawn.
  const int sign = SignOf(longitude);
  canvas.Text(QPointF(50, 1), DegreesInSignText(longitude) + QStringLiteral("\u00B0"));
  const QString signImage = QLatin1String(ZodiacSignNames[size_t(sign)]) + QStringLiteral("Icon");
  if (shown)
    canvas.Image(signImage, QPointF(71, 0), Look::Tinted, ElementColor(c.Chart, sign));
  else
    canvas.Image(signImage, QPointF(71, 0), Look::Disabled);

  // Movement comes from the Transit snapshot whichever snapshot is active, while the longitude
  // passed in belongs to the active one.
  const TPlanet& transit = c.Chart.FTransit.Planets[size_t(a)];
  if (transit.MovementColor != NoMovementGroup) {
    QPainterPath badge;
    badge.moveTo(92, 17.25);
    badge.lineTo(92, -1.25);
    // The arc starts at the top of its rectangle, which arcTo joins to the path with a straight
    // line, and the negative sweep runs clockwise down the right side. The badge is thus straight
    // at x 92 and round up to x 134.
    badge.arcTo(QRectF(117, -1.25, 17, 17.25), 90, -180);
    badge.closeSubpath();
    const TColor fill = WithAlpha(transit.MovementColor, shown ? 125 : 50);
    QPainter& p = canvas.Painter();
    // Save and restore keep the antialiasing and the shifted origin from reaching later drawing on
    // the same painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.translate(canvas.CentredOrigin());
    p.fillPath(badge, QColor::fromRgba(fill));
    p.restore();
    // The path went straight to the painter, so the fill is noted on the canvas by hand, with
    // bounds in the untranslated coordinates.
    canvas.Note(TSidebarPaintRecord::Fill, QStringLiteral("Badge"), badge.boundingRect());
    // Applies to the movement text and the delta sign below; in a row that is not shown they keep
    // the grey set by DrawPlanetValue.
    if (shown) canvas.TextColor = PaletteColor("Black");
  }
  canvas.Text(QPointF(106, 1), IntToStr(transit.Movement) + QStringLiteral("\u00B0"));
  canvas.Text(QPointF(96, 1), QStringLiteral("\u0394"));
}

void DrawProjections(TSidebarCell& c, bool shown, Extended longitude) {
  TSidebarCanvas& canvas = c.Canvas;
  const TCosmogram& active = *c.Chart.ActiveCosmogram();
  // Quotes 0 to 4 are prices and entry 5 is the change read by DrawMarket, so a Market of 5 or
  // more must not index the array; -1 stands for no quote.
  const Extended quote = active.Market < 5 ? active.Quotes[active.Market] : -1;
  // The price is read back from the formatted text, so the projection works on the digits that the
  // market row displays.
  const QString q = FormatQuote(active, quote);
  const Extended price = ProjectionPrice(active, q, FormatSettings.DecimalSeparator,
                                         FormatSettings.ThousandSeparator);
  const std::optional<Extended> y =
      ProjectedPrice(price, active.Multiplier, active.Divisor, longitude);
  // Without a projected price the cell shows a plain 0 and no arrow, in the text colour it already
  // has.
  if (!y) {
    canvas.Text(QPointF(18, 1), QStringLiteral("0"));
    return;
  }
  // A projection equal to the price counts as down.
  const bool up = *y > price;
  canvas.TextColor = PaletteColor(up ? "Green" : "Red");
  const QString arrow = up ? QStringLiteral("Up") : QStringLiteral("Down");
  if (shown) {
    canvas.Image(arrow, QPointF(15, 0), Look::Tinted, canvas.TextColor);
  } else {
    canvas.TextColor = clGrayText;
    canvas.Image(arrow, QPointF(15, 0), Look::Disabled);
  }
  canvas.Text(QPointF(32, 1), ProjectedPriceText(active, *y));
}

void DrawPlanetValue(TSidebarCell& c, int a) {
  if (!c.IsBool()) return;
  // The check box comes before the NoData test, so a planet without a position can still show its
  // switch.
  DrawCheckBox(c);
  // A disabled row is drawn as not shown even when its value is true.
  const bool shown = c.Item.Enabled() && c.Value.toBool();
  if (!shown) c.Canvas.TextColor = clGrayText;
  const TPlanet& planet = c.Chart.ActiveCosmogram()->Planets[size_t(a)];
  // A body the ephemeris gave no position has nothing to show.
  if (planet.NoData) return;
  if (PlanetsModeBottom)
    DrawProjections(c, shown, planet.Longitude);
  else
    DrawPositions(c, a, shown, planet.Longitude);
}

// ---- 5: aspect rows ----

TColor AspectColor(const TGannChart& chart, const QString& aspect) {
// The aspect list expands to one comparison per name, so each listed aspect needs a matching
// Color() method on the chart; an unlisted name falls through to the window text colour.
#define SIDEBAR_ASPECT_COLOR(A) \
  if (aspect == QLatin1String(#A)) return chart.A##Color();
  GANN_ASPECTS(SIDEBAR_ASPECT_COLOR)
#undef SIDEBAR_ASPECT_COLOR
  return clWindowText;
}

void DrawAspectTitle(TSidebarCell& c) {
  TSidebarCanvas& canvas = c.Canvas;
  QString aspect = c.Key;
  // DrawCosmogramRows lets only keys ending in "Title" through, which this blind cut relies on.
  // The remainder names both the colour and the image.
  aspect.chop(int(QStringLiteral("Title").size()));
  canvas.TextColor = c.Item.Enabled() ? AspectColor(c.Chart, aspect) : clGrayText;
  const int offset = c.Item.CaptionOffset();
  canvas.Image(aspect, QPointF(offset - 17, 0), Look::Tinted, canvas.TextColor);
  canvas.Text(QPointF(offset, 1), c.Item.Caption());
}

// ---- 6: the market row ----

void DrawMarket(TSidebarCell& c) {
  TSidebarCanvas& canvas = c.Canvas;
  const TCosmogram& active = *c.Chart.ActiveCosmogram();
  const Extended quote = active.Market < 5 ? active.Quotes[active.Market] : -1;
  const Extended change = active.Quotes[5];
  // Selection colours win over green and red; without a quote the text colour stays as it came. A
  // change of exactly 0 counts as up.
  if (c.SelectedAndFocused()) {
    canvas.Fill(QRectF(0, 0, canvas.Width(), canvas.Height()), clHighlight);
    canvas.TextColor = clHighlightText;
  } else if (quote > 0) {
    canvas.TextColor = PaletteColor(change >= 0 ? "Green" : "Red");
  }
  if (quote > 0) {
    const QString arrow = change >= 0 ? QStringLiteral("Up") : QStringLiteral("Down");
    if (c.Item.Enabled()) {
      canvas.Image(arrow, QPointF(1, 0), Look::Tinted, canvas.TextColor);
    } else {
      // Set before the colour is copied for the quote's parts, so a disabled row is grey
      // throughout.
      canvas.TextColor = clGrayText;
      canvas.Image(arrow, QPointF(1, 0), Look::Disabled);
    }
    const QString q = FormatQuote(active, quote);
    // The rest is laid out from the quote's width: at 40 the quote spans 18 to 58, the divider is
    // at 60 and the percentage at 66.
    const int width = canvas.TextWidth(q);
    canvas.Image(QStringLiteral("Divider"), QPointF(width + 20, 0), Look::Tinted,
                 c.SelectedAndFocused() ? clHighlightText : LighterColor(clBtnShadow, 25));
    // The arrow already tells the direction, so the sign is dropped: -1.25 shows as 1.25%, and the
    // third format section shows zero as 0%.
    canvas.Text(QPointF(width + 26, 1),
                FormatFloat(QStringLiteral("0.00;;0"), std::fabs(change)) + u'%');
    const TQuoteParts parts = SplitQuote(q, FormatSettings.DecimalSeparator);
    const TColor colour = canvas.TextColor;
    // The part in colour is the one that feeds the planet table's price.
    QString first = q, second;
    TColor firstColour = colour, secondColour = colour;
    // With "123.45", mode 0 colours "123" and greys ".45", mode 1 greys "123." and colours "45",
    // and other modes colour it all. In mode 0 a quote without a separator is grey as a whole.
    if (active.PriceMode == 0) {
      first = parts.Before;
      second = parts.Separator + parts.After;
      secondColour = clGrayText;
      if (parts.Separator.isEmpty()) first.clear(), second = q;
    } else if (active.PriceMode == 1) {
      first = parts.Before + parts.Separator;
      second = parts.After;
      firstColour = clGrayText;
    }
    if (!first.isEmpty()) {
      canvas.TextColor = firstColour;
      canvas.Text(QPointF(18, 1), first);
    }
    if (!second.isEmpty()) {
      canvas.TextColor = secondColour;
      // The second part starts where the first one ends, or at 18 when there is no first part.
      canvas.Text(QPointF(18 + canvas.TextWidth(first), 1), second);
    }
    canvas.TextColor = colour;
  } else {
    canvas.Text(QPointF(4, 1), c.Form.FLoadingText);
  }
  // Comes last so that the highlight fill cannot cover the focus mark.
  if (c.SelectedAndFocused()) canvas.Focus();
}

}  // namespace

// Key, tag and stamp together pick the painter for one cell; a combination not listed draws
// nothing.
void DrawCosmogramRows(TSidebarCell& c) {
  if (c.Key == rkCosmogramMode && (c.Stamp == peHead || c.Stamp == peBody)) {
    DrawCosmogramMode(c);
  } else if (c.Tag == u"Projection" && c.Stamp == peTail) {
    DrawProjection(c);
  } else if (c.Key == rkPlanetsMode && c.Stamp == peHead) {
    DrawPlanetsMode(c);
  } else if (c.Tag == u"Planet") {
    const int a = PlanetOfRow(c.Key);
    if (c.Stamp == peHead) DrawPlanetCaption(c, a);
    if (c.Stamp == peBody) DrawPlanetValue(c, a);
  } else if (c.Tag == u"Aspect") {
    // Aspect keys come in two kinds: those ending in "Title" draw only in the head, the others
    // only a check box in the body.
    if (c.Stamp == peHead && c.Key.endsWith(u"Title")) DrawAspectTitle(c);
    if (c.Stamp == peBody && !c.Key.endsWith(u"Title") && c.IsBool()) DrawCheckBox(c);
  } else if (c.Key == rkMarket && c.Stamp == peBody) {
    DrawMarket(c);
  }
}
