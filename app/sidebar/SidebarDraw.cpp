// The sidebar's drawing handler: the rules every drawn cell shares, the group rows,
// check and switch boxes, lists, cities, colours and row buttons.
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <qdrawutil.h>

#include "app/Main.h"
#include "app/sidebar/SidebarDrawCell.h"
#include "astro/Locations.h"
#include "astro/Tickers.h"
#include "chart/ChartHelpers.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "chart/GannChart.h"
#include "documents/DisplayNames.h"
#include "i18n/SidebarRowKeys.h"

TColor PaletteColor(const char* name) { return ColorByName(QString::fromLatin1(name)); }

namespace {

using Look = TImageLook;

// The sections are the rows that DrawGroup gives a gradient band and a bold caption; other groups
// are drawn plain.
bool IsSection(const QString& key) {
  for (const char* section : {rkLayout, rkProtractor, rkChronometer, rkCosmogram, rkFigures, rkColors})
    if (key == QLatin1String(section)) return true;
  return false;
}

// ---- 1, 2: vertical labels and value adornments ----

void DrawAdornments(TSidebarCell& c) {
  TSidebarCanvas& canvas = c.Canvas;
  const QString text = c.Item.ValueText();
  const int indent = c.Item.ValueIndent();
  // The sign follows the value's text with a gap of one pixel: an indent of 4 and a text 20 wide
  // put it at x = 25. It is only painted, so the value itself stays a bare number.
  if (c.Key.contains(u"Angle") || c.Key == rkLatitudeDegrees || c.Key == rkLongitudeDegrees ||
      c.Tag == u"Orb")
    canvas.Text(QPointF(indent + canvas.TextWidth(text) + 1, 1), QStringLiteral("\u00B0"));
  if (c.Key == rkLatitudeMinutes || c.Key == rkLongitudeMinutes)
    canvas.Text(QPointF(indent + canvas.TextWidth(text) + 2, 1), QStringLiteral("'"));
  if (c.Key == rkCosmogramPriceValue)
    canvas.Image(QStringLiteral("Pencil"), QPointF(1, 0), Look::Tinted, canvas.TextColor);
  if (c.Tag == u"Operator")
    canvas.Image(c.Key.contains(u"Multiplier") ? QStringLiteral("Multiplication")
                                               : QStringLiteral("Division"),
                 QPointF(1, 0), Look::Tinted, canvas.TextColor);
  // The orb's delta, in the row's own face.
  if (c.Tag == u"Orb") canvas.Text(QPointF(1, 1), QStringLiteral("\u0394"));
}

// ---- 3: group rows ----

struct TGroupIcon {
  // Image may be null, in which case DrawGroupIcon asks MoonPhasePicture for the name. Lit decides
  // between the full and the greyed look.
  const char* Key;
  const char* Image;
  bool (*Lit)(const TGannChart&);
};

// The active snapshot is looked at only while the cosmogram is shown.
bool CosmogramShown(const TGannChart& g) {
  return g.ShowCosmogram() && g.ActiveCosmogram()->Visible;
}

// A nested group repeats its section's switch in its condition, so that its icon greys together
// with the section. A group row without an entry here gets no icon.
const TGroupIcon GroupIcons[] = {
    {rkLayout, rkLayout, [](const TGannChart& g) { return g.ShowLayout(); }},
    {rkPrice, rkPrice, [](const TGannChart& g) { return g.ShowLayout(); }},
    {rkDate, rkDate, [](const TGannChart& g) { return g.ShowLayout(); }},
    {rkTime, rkTime, [](const TGannChart& g) { return g.ShowLayout(); }},
    {rkSession, rkSession, [](const TGannChart& g) { return g.ShowLayout() && g.ShowSession(); }},
    {rkHolidays, rkHolidays, [](const TGannChart& g) { return g.ShowLayout() && g.ShowHolidays(); }},
    {rkHighlight, rkHighlight,
     [](const TGannChart& g) { return g.ShowLayout() && g.ShowHighlight(); }},
    {rkProtractor, rkProtractor, [](const TGannChart& g) { return g.ShowProtractor(); }},
    {rkCounter, rkCounter, [](const TGannChart& g) { return g.ShowProtractor() && g.ShowCounter(); }},
    {rkProtractorSecondaryScale, "SecondaryScale",
     [](const TGannChart& g) { return g.ShowProtractor() && g.ShowSecondaryProtractor(); }},
    {rkProtractorMarker, "Marker",
     [](const TGannChart& g) { return g.ShowProtractor() && g.ShowProtractorMarker(); }},
    {rkChronometer, rkChronometer, [](const TGannChart& g) { return g.ShowChronometer(); }},
    {rkChronometerSession, rkSession,
     [](const TGannChart& g) { return g.ShowChronometer() && g.ShowChronometerSession(); }},
    {rkChronometerSecondaryScale, "SecondaryScale",
     [](const TGannChart& g) { return g.ShowChronometer() && g.ShowSecondaryChronometer(); }},
    {rkChronometerMarker, "Marker",
     [](const TGannChart& g) { return g.ShowChronometer() && g.ShowChronometerMarker(); }},
    {rkCosmogram, rkCosmogram, [](const TGannChart& g) { return g.ShowCosmogram(); }},
    {rkLocation, rkLocation, [](const TGannChart& g) { return g.ShowCosmogram(); }},
    // MoonPhases and Cycles are tinted: see DrawGroupIcon.
    {rkMoonPhases, nullptr, [](const TGannChart& g) { return g.ShowCosmogram() && g.ShowMoonPhases(); }},
    {rkCycles, rkCycles, [](const TGannChart& g) { return g.ShowCosmogram() && g.ShowCycles(); }},
    {rkCosmogramPrice, rkPrice, CosmogramShown},
    {rkCosmogramDate, rkDate, CosmogramShown},
    {rkCosmogramTime, rkTime, CosmogramShown},
    {rkProjections, rkProjections, CosmogramShown},
    {rkPlanets, rkPlanets, CosmogramShown},
    {rkAspects, rkAspects,
     [](const TGannChart& g) { return g.CosmogramVisible() && !g.HideAspects(); }},
    {rkInspector, rkInspector, [](const TGannChart& g) { return g.CosmogramVisible(); }},
    {rkFigures, rkFigures, [](const TGannChart& g) { return !g.HideFigures(); }},
    {rkColors, rkColors, [](const TGannChart&) { return true; }},
};

QString MoonPhasePicture(TSidebarCell& c) {
  const TGannChart& chart = c.Chart;
  const TDateTime day = chart.FMoonPhasesToday ? NowToMinute() : chart.FMoonPhasesDate;
  // The phase is taken at midnight, so the picture stays the same all day: 45000.75 becomes 45000.
  const TDateTime midnight = std::trunc(day);
  // Until the form has a phase function, phase 0 stands in and the row still gets a picture.
  const Extended phase = c.Form.FMoonPhaseAt ? c.Form.FMoonPhaseAt(midnight) : 0;
  QString name;
  chart.MoonPhaseName(double(phase), name);
  return name + QStringLiteral("Icon");
}

void DrawGroupIcon(TSidebarCell& c) {
  for (const TGroupIcon& icon : GroupIcons) {
    if (c.Key != QLatin1String(icon.Key)) continue;
    const bool lit = icon.Lit(c.Chart);
    const bool tinted = c.Key == rkMoonPhases || c.Key == rkCycles;
    const QString image = icon.Image ? QString::fromLatin1(icon.Image) : MoonPhasePicture(c);
    const int width = image == u"Divider" ? 3 : 16;
    // Set against the right edge: in a cell 200 wide a 16 pixel icon starts at 184.
    const QPointF at(c.Canvas.Width() - width, 0);
    if (tinted) {
      // Unlit wins over selected, so a switched-off group stays grey even while its row is
      // selected.
      const TColor tint = !lit ? clGrayText : c.Selected ? clWindowText : clBtnText;
      c.Canvas.Image(image, at, Look::Tinted, tint);
    } else {
      c.Canvas.Image(image, at, lit ? Look::Plain : Look::Disabled);
    }
    return;
  }
}

void DrawGroup(TSidebarCell& c) {
  TSidebarCanvas& canvas = c.Canvas;
  const bool section = IsSection(c.Key);
  if (section) {
    // Painted before the caption and the icons, as it covers the whole cell. A selected section
    // skips it and keeps the background that the cell already has.
    if (!c.Selected)
      canvas.Gradient(QRectF(0, 0, canvas.Width(), canvas.Height()), clInfoBk, clBtnFace, false);
    canvas.TextColor = clInfoText;
    canvas.Font.setBold(true);
  }
  const int offset = c.Item.CaptionOffset();
  canvas.Image(c.Item.Expanded() ? QStringLiteral("Collapsed") : QStringLiteral("Expanded"),
               QPointF(offset - 17, 0), c.Item.Active() ? Look::Plain : Look::Disabled);
  canvas.Text(QPointF(section ? offset - 1 : offset, 1), c.Item.Caption());
  // The canvas is shared with the drawing that follows in SidebarDraw, so the bold face must not
  // stay on.
  canvas.Font.setBold(false);
  DrawGroupIcon(c);
}

// ---- 4, 5: check and switch boxes ----

QString BoxImage(const TSidebarCell& c, const char* on) {
  // Puts the image name together from value and focus: "Switched" when on, "Blank" when off, and
  // "SwitchedFocus" or "BlankFocus" when the row is selected in the focused grid.
  QString name = c.Value.toBool() ? QLatin1String(on) : QStringLiteral("Blank");
  if (c.SelectedAndFocused()) name += QStringLiteral("Focus");
  return name;
}

void DrawSwitchBox(TSidebarCell& c) {
  TSidebarCanvas& canvas = c.Canvas;
  canvas.Image(BoxImage(c, "Switched"), QPointF(1, 0),
               c.Item.Enabled() ? Look::Plain : Look::Disabled);
  // The holiday rows' captions hold only day and month, such as "29.02"; a year is added so that
  // the text can be parsed as a date.
  if (c.Key.contains(rkHolidayValue)) {
    // 1904 is a leap year, so 29 February reads.
    const TDateTime day = ParseDateTime(c.Item.Caption() + QStringLiteral(".1904"));
    canvas.Text(QPointF(18, 1), FormatDateTime(QStringLiteral("ddddd"), day, c.Form.FFormatSettings));
  } else if (c.Key.contains(rkVectorValue)) {
    canvas.Text(QPointF(18, 1), c.Item.Caption() + QStringLiteral("\u00B0"));
  }
}

// ---- 6, 7, 8: lists, the city, colours ----

// Owner-painted value cells get the selected look: the highlight while the grid has the
// focus, the window colour when it has not.
TColor ListBackground(TSidebarCell& c) {
  if (c.SelectedAndFocused()) return clHighlight;
  return c.Selected || SidebarRowMarked(c.Grid, c.Key) ? clWindow : clBtnFace;
}

// The row line under an owner-painted value cell, as the grid draws it under its own; the
// grid's look, so it is not logged.
void DrawRowLine(TSidebarCell& c) {
  TSidebarCanvas& canvas = c.Canvas;
  DrawPropRowLine(canvas.Painter(), QRect(canvas.Origin().toPoint(), QSize(canvas.Width(), canvas.Height())),
                  c.Grid.RowDividerColor);
}

// The grid paints nothing of a list's value cell: its background and row line are drawn here.
void FillListCell(TSidebarCell& c) {
  // Has to run before any text or picture of the cell: it paints over the whole area and sets the
  // text colour that the later calls use.
  TSidebarCanvas& canvas = c.Canvas;
  if (c.Selected || SidebarRowMarked(c.Grid, c.Key))
    canvas.Fill(QRectF(0, 0, canvas.Width(), canvas.Height()), ListBackground(c));
  DrawRowLine(c);
  if (c.SelectedAndFocused()) canvas.TextColor = clHighlightText;
}

// Draws the symbol only if the ticker list has it; a value that is not in the list, or a list not
// yet loaded, leaves the cell without text.
void DrawTicker(TSidebarCell& c, const QString& value) {
  TSidebarCanvas& canvas = c.Canvas;
  if (value == QLatin1String(NoTicker)) {
    canvas.Image(QStringLiteral("None"), QPointF(1, 0), Look::Tinted, canvas.TextColor);
    canvas.Text(QPointF(18, 1), c.Form.FNoneText);
    return;
  }
  if (!Tickers) return;
  const TXmlNode root = Tickers->Root();
  if (!root) return;
  for (const TXmlNode& node : root.Nodes()) {
    if (node.Name() != u"Symbol" || node.ReadAttributeString(QStringLiteral("Name")) != value)
      continue;
    const QString name = node.ReadAttributeString(QStringLiteral("Name"));
    canvas.Text(QPointF(4, 1), name);
    // A name that is too wide fades into the background instead of being cut off. Strip i gets the
    // opacity 5 * i, from 0 at the first to 255 at i = 51; in a cell 100 wide they run from x = 49
    // to the right edge. The background must be the one FillListCell used, or the fade would show
    // as a patch.
    if (canvas.TextWidth(name) > canvas.Width() - 6) {
      const TColor back = ListBackground(c);
      for (int i = 0; i <= 51; ++i)
        canvas.Fill(QRectF(canvas.Width() - 51 + i, 0, 2, canvas.Height()),
                    WithAlpha(back, uint8_t(5 * i)));
    }
    return;
  }
}

// With Contains set, Key may stand anywhere in the row's key, so one entry can serve several rows;
// otherwise the keys must be equal. ListTableOf takes the first match in table order.
struct TListTable {
  const char* Key;
  bool Contains;
  TNameTable Names;
};

const TListTable ListTables[] = {
    {rkView, false, ViewNames},
    {rkDataType, false, DataTypeNames},
    {rkDatePeriod, true, DatePeriodNames},
    {rkTimePeriod, true, TimePeriodNames},
    {"Format", true, DateFormatNames},
    {rkHighlightFill, false, HighlightFillNames},
    {rkChronometerRange, false, ChronometerRangeNames},
    {rkCosmogramSystem, false, CosmogramSystemNames},
    {rkLatitudeDirection, false, LatitudeDirectionNames},
    {rkLongitudeDirection, false, LongitudeDirectionNames},
    {rkVortexTrend, false, VortexTrendNames},
};

const TListTable* ListTableOf(const QString& key) {
  for (const TListTable& table : ListTables)
    if (table.Contains ? key.contains(QLatin1String(table.Key)) : key == QLatin1String(table.Key))
      return &table;
  return nullptr;
}

void DrawRuler(TSidebarCell& c, const QString& value) {
  TSidebarCanvas& canvas = c.Canvas;
  // A value that names no planet gives -1 and is drawn as the "None" entry.
  const int z = NameToIndex(PlanetNames, value, -1);
  // The colours of Sun, Moon and Earth are left out on a highlighted row, where the highlight's
  // text colour applies. The grey of a disabled row is set last and so overrides both.
  if (!c.SelectedAndFocused()) {
    if (z == PlanetSun || z == PlanetMoon) canvas.TextColor = PaletteColor("Red");
    if (z == PlanetEarth) canvas.TextColor = PaletteColor("Blue");
  }
  if (!c.Item.Enabled()) canvas.TextColor = clGrayText;
  canvas.Image(z < 0 ? QStringLiteral("None") : QLatin1String(PlanetNames[size_t(z)]), QPointF(1, 0),
               Look::Tinted, canvas.TextColor);
  canvas.Text(QPointF(18, 1), z < 0 ? c.Form.FNoneText : c.Chart.FPlanetNames[size_t(z)]);
}

void DrawLineStyle(TSidebarCell& c, const QString& value) {
  // An unknown name counts as style 0. Styles 0 and 2 are dashed, others solid; from 2 on the line
  // is 3 wide instead of 1, so style 3 is a thick solid line.
  const int style = NameToIndex(LineStyleNames, value, 0);
  const qreal width = style >= 2 ? 3 : 1;
  std::vector<qreal> dashes;
  if (style == 0) dashes = {7, 3};
  if (style == 2) dashes = {5, 2};
  c.Canvas.Line(QPointF(3, 7), QPointF(60, 7), c.Canvas.TextColor, width, dashes);
}

void DrawList(TSidebarCell& c) {
  FillListCell(c);
  const QString value = c.Value.toString();
  // The ticker is tested first, then the name tables, and only then the looser "Ruler" and "Style"
  // matches. A key that fits none gets its background and focus but no content.
  if (c.Key == rkTicker) {
    DrawTicker(c, value);
  } else if (const TListTable* table = ListTableOf(c.Key)) {
    // The stored value is a fixed name, while the text shown comes from the row's entries at the
    // same index. The name table and the entries must therefore keep the same order. The bounds
    // test covers a row with fewer entries than names.
    const int index = NameToIndex(table->Names, value, 0);
    if (index >= 0 && index < c.Item.EntryCount())
      c.Canvas.Text(QPointF(4, 1), c.Item.Entries()[size_t(index)].Text);
  } else if (c.Key.contains(u"Ruler")) {
    DrawRuler(c, value);
  } else if (c.Key.contains(u"Style")) {
    DrawLineStyle(c, value);
  }
  if (c.SelectedAndFocused()) c.Canvas.Focus();
}

void DrawCity(TSidebarCell& c) {
  const QString value = c.Value.toString();
  const TLocation* city = Locations.Find(value);
  // A name that is not among the locations gets the row line only, with neither text nor focus
  // frame.
  if (!city) {
    DrawRowLine(c);
    return;
  }
  FillListCell(c);
  if (!city->Flag.isNull()) {
    // Works on an image of its own, so that dimming it for a disabled row leaves the location's
    // flag as it was for the next drawing.
    QImage flag = city->Flag.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!c.Item.Enabled()) {
      DesaturatePng(flag, 192);
      FadePng(flag, 50);
    }
    c.Canvas.Painter().drawImage(c.Canvas.Origin() + QPointF(2, 0), flag);
    // The flag goes straight to the painter, past the canvas, and so has to be entered in the
    // paint log by hand.
    c.Canvas.Note(TSidebarPaintRecord::Image, QStringLiteral("Flag"),
                  QRectF(QPointF(2, 0), QSizeF(flag.size())));
  }
  c.Canvas.Text(QPointF(c.Item.ValueIndent(), 1),
                value == UserLocationName ? c.Form.FUserText : value);
  if (c.SelectedAndFocused()) c.Canvas.Focus();
}

void DrawColorValue(TSidebarCell& c, TColor colour) {
  TSidebarCanvas& canvas = c.Canvas;
  FillListCell(c);
  const QRectF swatch(2, 2, 12, canvas.Height() - 4);
  canvas.Fill(swatch, colour);
  QPainter& p = canvas.Painter();
  p.save();
  // SidebarDraw turns antialiasing on for the whole cell; with it the one pixel frame would blur.
  // The save and restore around this keep the change to the swatch.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor::fromRgba(clBtnShadow));
  p.setBrush(Qt::NoBrush);
  // Qt draws a one pixel outline one pixel wider and higher than its rectangle. Taking 1 off each
  // side makes a 12 by 12 swatch get a frame of 12 by 12 and not 13 by 13.
  p.drawRect(swatch.translated(canvas.Origin()).adjusted(0, 0, -1, -1));
  p.restore();
  canvas.Text(QPointF(16, 1), c.Form.ColorToLocalName(colour));
  if (c.SelectedAndFocused()) canvas.Focus();
}

}  // namespace

// ---- 9: row buttons ----

void DrawButtonLook(TSidebarCell& c, TButtonLook look) {
  const int lookValue = int(look);
  if (look == TButtonLook::Plain) return;
  TSidebarCanvas& canvas = c.Canvas;
  QPainter& p = canvas.Painter();
  const QRect r(canvas.Origin().toPoint(), QSize(canvas.Width(), canvas.Height()));
  // Indexed by the look's number, so the order must follow TButtonLook.
  const char* names[] = {"plain", "hot", "pressed", "checked"};
  canvas.Note(TSidebarPaintRecord::Frame, QLatin1String(names[lookValue]),
              QRectF(0, 0, canvas.Width(), canvas.Height()));
  // A themed sidebar leaves the panel to the widget style, with the look translated into state
  // flags. Otherwise the panel is drawn below by hand from the system colours.
  if (c.Form.FSidebarThemed) {
    QStyleOptionToolButton option;
    option.initFrom(&c.Grid);
    option.rect = r;
    option.state = QStyle::State_Enabled | QStyle::State_AutoRaise;
    if (look == TButtonLook::Hot) option.state |= QStyle::State_MouseOver | QStyle::State_Raised;
    if (look == TButtonLook::Pressed) option.state |= QStyle::State_Sunken | QStyle::State_MouseOver;
    if (look == TButtonLook::Checked) option.state |= QStyle::State_On | QStyle::State_Sunken;
    c.Grid.style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &p, &c.Grid);
    return;
  }
  QPalette palette;
  palette.setColor(QPalette::Light, QColor::fromRgba(clBtnHighlight));
  palette.setColor(QPalette::Dark, QColor::fromRgba(clBtnShadow));
  palette.setColor(QPalette::Mid, QColor::fromRgba(clBtnShadow));
  // The checked look is the face colour with a dotted highlight pattern over it; the edge is drawn
  // afterwards so that the fill does not cover it.
  if (look == TButtonLook::Checked) {
    p.fillRect(r, QColor::fromRgba(clBtnFace));
    p.fillRect(r, QBrush(QColor::fromRgba(clBtnHighlight), Qt::Dense4Pattern));
  }
  // Raised inner edge for hot, sunken outer edge for pressed and checked.
  qDrawShadePanel(&p, r, palette, look != TButtonLook::Hot, 1);
}

namespace {

void DrawRowButton(TSidebarCell& c) {
  TSidebarCanvas& canvas = c.Canvas;
  // A row with a note gets the window colour under its button, and the tint further down changes
  // to the window's text colour to match.
  if (!c.Item.Note().isEmpty())
    canvas.Fill(QRectF(0, 0, canvas.Width(), canvas.Height()), clWindow);
  const TButtonLook look = c.State == pePressed     ? TButtonLook::Pressed
                           : c.State == peHighLighted ? TButtonLook::Hot
                                                      : TButtonLook::Plain;
  DrawButtonLook(c, look);
  const bool pressed = look == TButtonLook::Pressed;
  // A pressed button moves its picture one pixel right and down; the caption of "Add" moves along,
  // from (17, 1) to (18, 2).
  const QPointF at = pressed ? QPointF(1, 1) : QPointF(0, 0);
  // These pictures keep their own colours and show their state by treatment; the rest are
  // single-colour shapes that take the tint of the text.
  const bool coloured = c.Tag == u"Find" || c.Tag == u"Add" || c.Tag == u"Delete" ||
                        c.Tag == u"Event" || c.Tag == u"Options";
  if (coloured) {
    // Disabled is tested first, so a disabled button does not brighten under the mouse.
    const Look treatment = !c.Item.Enabled()            ? Look::Disabled
                           : look != TButtonLook::Plain ? Look::Brightened
                                                        : Look::Plain;
    canvas.Image(c.Tag, at, treatment);
  } else {
    const TColor tint = !c.Item.Enabled()        ? clGrayText
                        : !c.Item.Note().isEmpty() ? clWindowText
                                                   : clBtnText;
    canvas.Image(c.Tag, at, Look::Tinted, tint);
  }
  if (c.Tag == u"Add")
    canvas.Text(pressed ? QPointF(18, 2) : QPointF(17, 1), c.Item.Caption());
}

// The kinds listed here are also image names, since DrawRowButton draws the picture named by the
// tag. A new kind needs an image of the same name.
bool IsRowButton(const QString& tag) {
  for (const char* kind :
       {"Combobox", "SpinDown", "SpinUp", "Open", "Find", "Add", "Delete", "Event", "Options"})
    if (tag == QLatin1String(kind)) return true;
  return false;
}

}  // namespace

void DrawCheckBox(TSidebarCell& c) {
  c.Canvas.Image(BoxImage(c, "Checked"), QPointF(1, 0),
                 c.Item.Enabled() ? Look::Plain : Look::Disabled);
}

// Called for one part of one row at a time. It wraps the cell's state in a TSidebarCell and picks
// the drawing by stamp, tag and key. The painter's state is saved first and restored at the end,
// so a return added in between would leave the hints changed for the grid.
void TMainForm::SidebarDraw(TPropEdit* sender, TPropItem* item, TPropStamp stamp, QPainter& canvas,
                            QRect rect, TPropDrawState state, int, const QString&) {
  if (!sender || !item || !GannChart) return;
  // Indexed by stamp and used only to name the cell for the paint log; the order must follow
  // TPropStamp.
  const char* stamps[] = {"caption", "body", "button", "entry", "expander"};
  TSidebarCanvas cellCanvas(canvas, rect, FSidebarPaintLog,
                            item->Name() + u'/' + QLatin1String(stamps[stamp]));
  // A line height of 13 pixels.
  cellCanvas.Font.setPixelSize(11);
  // Starts from the pen colour the grid has set, so text follows the grid's own choice for the row
  // until a drawing function changes it.
  cellCanvas.TextColor = canvas.pen().color().rgba();
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing, true);
  canvas.setRenderHint(QPainter::TextAntialiasing, true);
  canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // Filled by position, so the values must stay in the order of the struct's members.
  TSidebarCell c{*this,
                 *GannChart,
                 *sender,
                 *item,
                 stamp,
                 cellCanvas,
                 state,
                 sender->Selected() == item,
                 sender->GridHasFocus(),
                 item->Name(),
                 item->Tag(),
                 item->Value()};

  if (stamp == peHead && c.Key.contains(u"Header"))
    cellCanvas.VerticalText(item->Caption(), QPointF(rect.width() / 2, rect.height() / 2),
                            rect.height() - 2);
  if (stamp == peBody) {
    DrawAdornments(c);
    if (c.Tag == u"Toggle") DrawGroup(c);
    if (c.Tag == u"Checkbox" && c.IsBool()) DrawCheckBox(c);
    if (c.Tag == u"Switchbox" && c.IsBool()) DrawSwitchBox(c);
    // Box, list and colour drawings run only when the value has the type they read. The city is a
    // list by its tag but is drawn on its own, because its flag and name come from the locations
    // and not from the row's entries.
    if (c.Tag == u"List" && c.Key != rkCity && c.IsText()) DrawList(c);
    if (c.Tag == u"List" && c.Key == rkCity && c.IsText()) DrawCity(c);
    if (c.Tag == u"Color" && c.IsText()) DrawColorValue(c, ColorByName(c.Value.toString()));
  }
  if (stamp == peTail && IsRowButton(c.Tag)) DrawRowButton(c);
  // Called for every stamp, so it has to tell by itself which cells are its own.
  DrawCosmogramRows(c);
  if (stamp == peBody && c.Key == rkInspectorGrid) DrawInspectorGrid(c);
  canvas.restore();
}
