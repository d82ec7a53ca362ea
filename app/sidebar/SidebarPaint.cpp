/*
 * Draws the contents of one sidebar cell and works out the figures shown there. TSidebarCanvas
 * moves cell positions by the cell's origin, paints, and then logs the same step in cell
 * coordinates if a log is attached. For prices, ProjectionPrice reads P from the quote,
 * ProjectedPrice carries it to a longitude and ProjectedPriceText writes the result. The matrix
 * geometry rests on InspectorColumnSlot, and the matrix values on a TInspectorState, which
 * InspectorStateOf must fill from the chart first.
 */
#include "app/sidebar/SidebarPaint.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "chart/ChartHelpers.h"
#include "chart/Cosmogram.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "chart/GannChart.h"
#include "chart/NumberTexts.h"
#include "platform/PropEdit.h"
#include "resources/Icons.h"

// ---- Canvas ---------------------------------------------------------------------------------

TSidebarCanvas::TSidebarCanvas(QPainter& painter, QRect cell, TSidebarPaintLog* log,
                               const QString& cellName)
    : Font(painter.font()), FPainter(painter), FCell(cell), FLog(log), FCellName(cellName) {}

// Does nothing without a log. The record comes by value so that the cell's name can be added
// before it is moved in.
void TSidebarCanvas::Log(TSidebarPaintRecord record) {
  if (!FLog) return;
  record.Cell = FCellName;
  FLog->push_back(std::move(record));
}

int TSidebarCanvas::TextWidth(const QString& text) const {
  return QFontMetrics(Font).horizontalAdvance(text);
}

void TSidebarCanvas::Text(QPointF at, const QString& text) {
  FPainter.setFont(Font);
  FPainter.setPen(ToQColor(TextColor));
  // The drawing rules place a row's text one pixel below the top of its line: the text
  // goes on that line as the grid puts its own texts on theirs.
  const QPointF line = Origin() + at - QPointF(0, 1);
  // The wide box keeps the cell's width from limiting the text. The log keeps the point as given,
  // before the one pixel shift, with the measured width and no height.
  DrawPropText(FPainter, QRectF(line, QSizeF(4000, SidebarLineHeight)), text);
  Log({.Kind = TSidebarPaintRecord::Text, .Name = text, .Color = TextColor,
       .Rect = QRectF(at, QSizeF(TextWidth(text), 0)), .Face = Font.family(), .Bold = Font.bold()});
}

void TSidebarCanvas::PlacedText(QPointF topLeft, const QString& text) {
  FPainter.setFont(Font);
  FPainter.setPen(ToQColor(TextColor));
  const QPointF p = Origin() + topLeft;
  // Unlike Text, no pixel is taken off: the point is the real top of the text. TextDontClip lets
  // it run past the box.
  FPainter.drawText(QRectF(p, QSizeF(4000, 400)),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
  Log({.Kind = TSidebarPaintRecord::Text, .Name = text, .Color = TextColor,
       .Rect = QRectF(topLeft, QSizeF(TextWidth(text), 0)), .Face = Font.family(), .Bold = Font.bold()});
}

void TSidebarCanvas::TextCentred(const QRectF& box, const QString& text) {
  FPainter.setFont(Font);
  FPainter.setPen(ToQColor(TextColor));
  FPainter.drawText(box.translated(Origin()), Qt::AlignCenter | Qt::TextSingleLine, text);
  // The log needs the place the centring gives: a text 40 wide in a box 100 wide starts 30 from
  // the box's left edge.
  const qreal w = TextWidth(text);
  Log({.Kind = TSidebarPaintRecord::Text, .Name = text, .Color = TextColor,
       .Rect = QRectF(box.left() + (box.width() - w) / 2, box.top(), w, box.height()),
       .Face = Font.family(), .Bold = Font.bold()});
}

void TSidebarCanvas::Image(const QString& name, QPointF at, TImageLook look, TColor tint) {
  // At the device's pixel ratio: a high-density screen gets the icon sharp.
  QImage image = LoadIcon(name, FPainter.device() ? FPainter.device()->devicePixelRatio() : 1);
  switch (look) {
    case TImageLook::Plain:
      break;
    case TImageLook::Disabled:
      DesaturatePng(image, 192);
      FadePng(image, 50);
      break;
    case TImageLook::Tinted:
      // The alpha byte is forced to full, and the log stores the same opaque value.
      TintPng(image, tint | 0xFF000000u);
      break;
    case TImageLook::Brightened:
      BrightenPng(image, 10);
      break;
  }
  // A null image is not painted but is still logged, so the log shows that it was asked for.
  if (!image.isNull()) FPainter.drawImage(Origin() + at, image);
  Log({.Kind = TSidebarPaintRecord::Image, .Name = name, .Look = look,
       .Color = look == TImageLook::Tinted ? (tint | 0xFF000000u) : 0,
       .Rect = QRectF(at, image.deviceIndependentSize())});
}

void TSidebarCanvas::Fill(const QRectF& box, TColor color, bool antialiased) {
  // Saving and restoring keeps the antialiasing hint from changing what is drawn next.
  FPainter.save();
  FPainter.setRenderHint(QPainter::Antialiasing, antialiased);
  FPainter.fillRect(box.translated(Origin()), ToQColor(color));
  FPainter.restore();
  Log({.Kind = TSidebarPaintRecord::Fill, .Color = color, .Rect = box});
}

void TSidebarCanvas::Gradient(const QRectF& box, TColor from, TColor to, bool vertical) {
  const QRectF r = box.translated(Origin());
  // The end points come from the moved box, because the painter reads a gradient in its own
  // coordinates and not relative to the filled rectangle.
  QLinearGradient gradient(r.topLeft(), vertical ? r.bottomLeft() : r.topRight());
  gradient.setColorAt(0, ToQColor(from));
  gradient.setColorAt(1, ToQColor(to));
  FPainter.fillRect(r, gradient);
  Log({.Kind = TSidebarPaintRecord::Gradient, .Name = vertical ? "vertical" : "horizontal",
       .Color = from, .Color2 = to, .Rect = box});
}

void TSidebarCanvas::Line(QPointF from, QPointF to, TColor color, qreal width,
                          const std::vector<qreal>& dashes, bool antialiased) {
  FPainter.save();
  FPainter.setRenderHint(QPainter::Antialiasing, antialiased);
  // A flat cap ends the line exactly at its points. Dash lengths count in pen widths: {2, 1} with
  // a width of 2 draws 4 pixels and skips 2.
  QPen pen(ToQColor(color), width, Qt::SolidLine, Qt::FlatCap);
  if (!dashes.empty()) pen.setDashPattern(QList<qreal>(dashes.begin(), dashes.end()));
  FPainter.setPen(pen);
  const QPointF origin = antialiased ? CentredOrigin() : Origin();
  FPainter.drawLine(origin + from, origin + to);
  FPainter.restore();
  Log({.Kind = TSidebarPaintRecord::Line, .Color = color, .Rect = QRectF(from, to),
       .Width = width, .Dashes = dashes});
}

void TSidebarCanvas::Note(TSidebarPaintRecord::TKind kind, const QString& name, const QRectF& box) {
  Log({.Kind = kind, .Name = name, .Rect = box});
}

void TSidebarCanvas::Focus() {
  DrawFocus(FPainter, FCell);
  Log({.Kind = TSidebarPaintRecord::Focus, .Rect = QRectF(0, 0, Width(), Height())});
}

void TSidebarCanvas::VerticalText(const QString& text, QPointF centre, qreal length) {
  QFont font(QStringLiteral("Tahoma"));
  // Goes down from 11 one pixel at a time and stops at 7, so a very long text can still exceed
  // length. A length of 0 turns the shrinking off.
  int size = 11;
  font.setPixelSize(size);
  // A translated label longer than its row is drawn smaller, down to a size still legible.
  while (length > 0 && size > 7 && QFontMetricsF(font).horizontalAdvance(text) > length)
    font.setPixelSize(--size);
  const QFontMetricsF metrics(font);
  const QRectF bounds = metrics.boundingRect(QRectF(0, 0, 1000, 1000), Qt::AlignCenter, text);
  const int d = std::lround(bounds.width()) % 2 != 0 ? 1 : 0;
  FPainter.save();
  FPainter.setFont(font);
  FPainter.setPen(ToQColor(TextColor | 0xFF000000u));
  // Translate has to come before rotate, or the offset to the centre would be turned as well. The
  // text box is then centred on the new origin.
  FPainter.translate(Origin() + QPointF(centre.x(), centre.y() - d));
  FPainter.rotate(-90);
  FPainter.drawText(QRectF(-500, -500, 1000, 1000), Qt::AlignCenter, text);
  FPainter.restore();
  Log({.Kind = TSidebarPaintRecord::Text, .Name = text, .Color = TextColor,
       .Rect = QRectF(centre, QSizeF(metrics.horizontalAdvance(text), font.pixelSize())),
       .Face = QStringLiteral("vertical")});
}

// ---- Planet table -------------------------------------------------------------------------------

TQuoteParts SplitQuote(const QString& quote, QChar decimalSeparator) {
  // "123.45" gives "123", "." and "45", and "12345" gives two empty parts and "12345". Any further
  // separator stays in the last part.
  const qsizetype at = quote.indexOf(decimalSeparator);
  if (at < 0) return {QString(), QString(), quote};
  return {quote.left(at), QString(decimalSeparator), quote.mid(at + 1)};
}

namespace {

// An optional sign and decimal digits, read into long double; anything else is 0.
Extended WholeNumber(const QString& text) {
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  // Covers both an empty text and a lone sign.
  if (i == text.size()) return 0;
  Extended v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return 0;
    // Summing in long double means a very long digit string loses precision instead of overflowing
    // an integer.
    v = v * 10 + (text[i].unicode() - u'0');
  }
  return negative ? -v : v;
}

}  // namespace

Extended ProjectionPrice(const TCosmogram& cosmogram, const QString& quote, QChar decimalSeparator,
                         QChar groupSeparator) {
  if (!cosmogram.HasTicker()) return cosmogram.PriceValue;
  QString q = quote;
  // "1,234.56" must not read as 0.
  if (groupSeparator != decimalSeparator) q.remove(groupSeparator);
  // "1,234.56" arrives here as "1234.56": mode 0 reads 1234, mode 1 reads 56 and any other mode
  // reads 1234.56. Without a decimal separator, mode 0 gives 0 and mode 1 gets the whole number.
  const TQuoteParts parts = SplitQuote(q, decimalSeparator);
  switch (cosmogram.PriceMode) {
    case 0:
      return WholeNumber(parts.Before);
    case 1:
      return WholeNumber(parts.After);
    default: {
      Extended v = 0;
      return TryParseFloat(q, v) ? v : 0;
    }
  }
}

std::optional<Extended> ProjectedPrice(Extended price, Extended multiplier, Extended divisor,
                                       Extended longitude) {
  // Written as a negated test so that a NaN price is refused too.
  if (!(price > 0) || multiplier == 0 || divisor == 0) return std::nullopt;
  // With price 1000, multiplier and divisor 1 and longitude 90, 1000 / 360 is cut to 2 full turns
  // and Y is (2 + 0.25) x 360 = 810. Y can lie below or above the price, as only the turn is kept.
  const Extended turns = truncl(price * multiplier / divisor / 360);
  const Extended y = (turns + longitude / 360) * 360 * divisor / multiplier;
  if (!std::isfinite(y)) return std::nullopt;
  return y;
}

QString ProjectedPriceText(const TCosmogram& cosmogram, Extended y) {
  if (!cosmogram.HasTicker()) {
    // Counted in the plain digits the price row shows: FloatToStr writes 2E-5.
    const QString shown = FloatToPlainStr(cosmogram.PriceValue);
    const qsizetype at = shown.indexOf(FormatSettings.DecimalSeparator);
    QString pattern = QStringLiteral("0");
    if (at >= 0) {
      // A PriceValue shown as 1.25 gives two decimals and so the pattern "0.00".
      int decimals = 0;
      for (qsizetype i = at + 1; i < shown.size() && shown[i].isDigit(); ++i) ++decimals;
      if (decimals > 0) pattern += u'.' + QString(decimals, u'0');
    }
    // The pattern is still the bare "0", so Y is made whole first, with halves going to the even
    // number in the default rounding mode.
    if (pattern.size() == 1) y = std::nearbyint(y);
    return FormatFloat(pattern + QStringLiteral(";;0"), y);
  }
  if (cosmogram.PriceMode == 2) return FormatQuote(cosmogram, y);
  return FormatFloat(QStringLiteral("0;;0"), std::nearbyint(y));
}

int SignOf(Extended longitude) { return ZodiacSignIndex(longitude); }

QString DegreesInSignText(Extended longitude) {
  const long double rounded = RoundedDegree(longitude);
  // Longitude 37 lies in sign 1, which leaves 7 degrees. "%2d" writes one blank before the 7 and
  // the replacement below makes it two.
  const int d = RoundToInt(NormalizeAngle<long double>(rounded - 30.0L * SignOf(longitude), false));
  QString text = Format(QStringLiteral("%2d"), {d});
  text.replace(u' ', QStringLiteral("  "));
  return text;
}

// ---- Aspect matrix ------------------------------------------------------------------------------

const std::array<TInspectorAspect, 9> InspectorAspectOrder = {{
    {8, 180, "Opposition"},
    {7, 150, "Quincunx"},
    {6, 135, "Sesquisquare"},
    {5, 120, "Trine"},
    {4, 90, "Quadrature"},
    {3, 60, "Sextile"},
    {2, 45, "Semisquare"},
    {1, 30, "Semisextile"},
    {0, 0, "Conjunction"},
}};

// The Sun and planet 2 share slot 0, which works because the system leaves one of them out. Planet
// 3 follows in slot 1 and planet 13 in slot 11, so the slots have no gap.
int InspectorColumnSlot(int planet, uint8_t cosmogramSystem) {
  if (planet < 1 || planet > PlanetEris || planet == LeftOutBody(cosmogramSystem)) return -1;
  return planet == PlanetSun ? 0 : planet - 2;
}

// Neither planet may be the body left out, since slot -1 would land on the headings. With the
// divider at 200, column slot 3 and row slot 0 give x = 75 + 63 = 138 and y = 14 + 21 = 35.
QRect InspectorCell(int a, int b, uint8_t cosmogramSystem, int divider) {
  return QRect(divider - 125 + 21 * InspectorColumnSlot(a, cosmogramSystem),
               14 + 21 * (InspectorColumnSlot(b, cosmogramSystem) + 1), 21, 21);
}

QRect InspectorFilledArea(int a, int b, uint8_t cosmogramSystem, int divider) {
  return InspectorCell(a, b, cosmogramSystem, divider).translated(0, -1);
}

QPoint InspectorRowHeading(int p, uint8_t cosmogramSystem, int divider) {
  return QPoint(divider - 142, 15 + 21 * (InspectorColumnSlot(p, cosmogramSystem) + 1));
}

QPoint InspectorColumnHeading(int p, uint8_t cosmogramSystem, int divider) {
  return QPoint(divider - 123 + 21 * InspectorColumnSlot(p, cosmogramSystem), 17);
}

QRect InspectorRowHeadingArea(int p, uint8_t cosmogramSystem, int divider) {
  return QRect(InspectorRowHeading(p, cosmogramSystem, divider) - QPoint(1, 1), QSize(18, 18));
}

QRect InspectorColumnHeadingArea(int p, uint8_t cosmogramSystem, int divider) {
  return QRect(InspectorColumnHeading(p, cosmogramSystem, divider) - QPoint(1, 1), QSize(18, 18));
}

// One pixel smaller than the 21 pixel step, so neighbouring cells never both claim a point.
QRect InspectorCellArea(int a, int b, uint8_t cosmogramSystem, int divider) {
  return QRect(InspectorFilledArea(a, b, cosmogramSystem, divider).topLeft(), QSize(20, 20));
}

TInspectorState InspectorStateOf(const TGannChart& chart, TDateTime now) {
  TInspectorState s;
  for (int p = 0; p < PlanetCount; ++p) {
    s.Radix[size_t(p)] = chart.FRadix.Planets[size_t(p)].Longitude;
    s.Transit[size_t(p)] = chart.FTransit.Planets[size_t(p)].Longitude;
    s.RadixShown[size_t(p)] = Placed(chart.FRadix.Planets[size_t(p)]);
    s.TransitShown[size_t(p)] = Placed(chart.FTransit.Planets[size_t(p)]);
  }
  s.RadixMoment = SnapshotMoment(chart.FRadix, now);
  s.TransitMoment = SnapshotMoment(chart.FTransit, now);
  // k counts in the order of GANN_ASPECTS, which must match TInspectorAspect::Kind, because Show,
  // Orb and Planets are later read by that kind.
  int k = 0;
#define SIDEBAR_ASPECT(A)       \
  s.Show[size_t(k)] = chart.Show##A(); \
  s.Orb[size_t(k)] = chart.A##Orb();   \
  ++k;
  GANN_ASPECTS(SIDEBAR_ASPECT)
#undef SIDEBAR_ASPECT
  s.Planets = chart.FAspectPlanets;
  return s;
}

// The matrix holds three comparisons: the diagonal is one body's movement from radix to transit,
// column before row compares two radix bodies, and column after row compares two transit bodies.
int InspectorAngle(const TInspectorState& s, int a, int b) {
  long double angle;
  if (a == b) {
    angle = PlanetMovement(a, s.Radix[size_t(a)], s.Transit[size_t(a)], s.RadixMoment,
                           s.TransitMoment);
  } else if (a < b) {
    angle = std::fabs(RoundedDegree(s.Radix[size_t(b)]) - RoundedDegree(s.Radix[size_t(a)]));
  } else {
    angle = std::fabs(RoundedDegree(s.Transit[size_t(b)]) - RoundedDegree(s.Transit[size_t(a)]));
  }
  // Angles past the half turn are folded, 350 to 10, except within the opposition's orb: with an
  // orb of 5, 184 stays 184 and is still 4 from 180.
  if (angle > 180 + s.Orb[8]) angle = 360 - angle;
  return RoundToInt(angle);
}

int InspectorAspect(const TInspectorState& s, int a, int b, int angle) {
  // The first match wins and not the nearest. With orbs of 8, an angle of 127 is a Sesquisquare, 8
  // away, although Trine is only 7 away, so the order of the table decides overlaps.
  for (const TInspectorAspect& aspect : InspectorAspectOrder) {
    const size_t k = size_t(aspect.Kind);
    // A body that has hardly moved would otherwise count as in conjunction with itself.
    if (aspect.Kind == 0 && a == b) continue;
    if (!s.Show[k]) continue;
    // One of the two bodies in the aspect's list is enough.
    if (!s.Planets[k][size_t(a)] && !s.Planets[k][size_t(b)]) continue;
    if (std::abs(angle - aspect.Angle) <= s.Orb[k]) return aspect.Kind;
  }
  return -1;
}

// Splits the cells in the same way as InspectorAngle, so a cell shows only if both positions its
// angle is measured from are placed.
bool InspectorPairVisible(const TInspectorState& s, int a, int b) {
  if (a == b) return s.RadixShown[size_t(a)] && s.TransitShown[size_t(a)];
  if (a < b) return s.RadixShown[size_t(a)] && s.RadixShown[size_t(b)];
  return s.TransitShown[size_t(a)] && s.TransitShown[size_t(b)];
}
