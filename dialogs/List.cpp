/*
 * Shows the choices of one grid item in a popup list, draws each row and passes the chosen row's
 * key to the host. The item's name and tag decide where row keys come from, which rows carry a
 * separator and how a row looks. SetItem comes first, then Setup, which fills the rows and sizes
 * the window, then showing it, which selects the current value. Mouse and keyboard both end in
 * ListClick, which calls ListApply and closes the window; hiding it leads to ListClosed. The flag
 * Ready, shared by these handlers, keeps ListClick idle until a choice has really begun.
 */
#include "dialogs/List.h"

#include <QFrame>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "astro/Locations.h"
#include "chart/ChartHelpers.h"
#include "chart/ChartRecords.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "dialogs/CursorMover.h"
#include "dialogs/Shadow.h"
#include "i18n/SidebarRowKeys.h"
#include "i18n/ToolbarKeys.h"
#include "platform/PropEdit.h"
#include "platform/SystemColors.h"
#include "resources/Icons.h"

namespace {

const QString SeparatorText = QStringLiteral("Separator");

bool KeyIs(const QString& key, const char* name) {
  return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}
// In these lists the entry's own text identifies the row, so no name table is consulted; FillItems
// treats the ruler lists the same way.
bool TakesEntryTexts(const QString& key) {
  return KeyIs(key, tkChart) || KeyIs(key, tkLanguage) || KeyIs(key, rkTicker) || KeyIs(key, rkCity);
}

// How a list draws its rows, where its rows are not plain names.
enum class TListLook { Plain, Ruler, LineStyle };

// A list of fixed entries: the table its row keys come from, and its look.
struct TListKind {
  // Matched by position: entry i of the item takes name i as its key. Left empty where the entry
  // texts serve as keys.
  TNameTable Table;
  TListLook Look = TListLook::Plain;
};

// Every list row with a table or a look of its own, by key; nullptr for the others.
const TListKind* ListKind(const QString& key) {
  // Built on the first call and not changed afterwards, so the pointers handed out into it stay
  // valid. Keys are lowered both here and at the lookup, which makes the search independent of
  // case.
  static const QHash<QString, TListKind> kinds = [] {
    QHash<QString, TListKind> k;
    const auto add = [&k](const char* name, TNameTable table, TListLook look = TListLook::Plain) {
      k.insert(QString::fromLatin1(name).toLower(), {table, look});
    };
    add(tkLines, LineToolNames);
    add(tkShapes, ShapeToolNames);
    add(rkView, ViewNames);
    add(rkDataType, DataTypeNames);
    add(rkDatePeriod, DatePeriodNames);
    add(rkCosmogramDatePeriod, DatePeriodNames);
    add(rkTimePeriod, TimePeriodNames);
    add(rkCosmogramTimePeriod, TimePeriodNames);
    add(rkDateFormat, DateFormatNames);
    add(rkTimeFormat, DateFormatNames);
    add(rkHighlightFill, HighlightFillNames);
    add(rkChronometerRange, ChronometerRangeNames);
    add(rkCosmogramSystem, CosmogramSystemNames);
    add(rkLatitudeDirection, LatitudeDirectionNames);
    add(rkLongitudeDirection, LongitudeDirectionNames);
    // The rulers' entries are planet names, their keys the entries' own texts.
    for (const char* ruler : {rkTetragramRuler, rkPentagramRuler, rkHexagramRuler})
      add(ruler, {}, TListLook::Ruler);
    for (const char* style : {rkConjunctionStyle, rkSemisextileStyle, rkSemisquareStyle,
                              rkSextileStyle, rkQuadratureStyle, rkTrineStyle,
                              rkSesquisquareStyle, rkQuincunxStyle, rkOppositionStyle})
      add(style, LineStyleNames, TListLook::LineStyle);
    add(rkVortexTrend, VortexTrendNames);
    return k;
  }();
  const auto found = kinds.constFind(key.toLower());
  return found == kinds.constEnd() ? nullptr : &*found;
}

TListLook ListLook(const QString& key) {
  const TListKind* kind = ListKind(key);
  return kind != nullptr ? kind->Look : TListLook::Plain;
}

QPixmap Icon(const QString& name, const TColor* tint = nullptr) {
  QImage image = LoadIcon(name);
  if (image.isNull()) return QPixmap();
  if (tint) TintPng(image, *tint);
  return QPixmap::fromImage(image);
}

// An icon that cannot be loaded leaves its place blank, and the caller still draws the rest of the
// row.
void DrawIcon(QPainter& canvas, int x, int y, const QString& name, const TColor* tint = nullptr) {
  const QPixmap pixmap = Icon(name, tint);
  if (!pixmap.isNull()) canvas.drawPixmap(x, y, pixmap);
}

// Here y is the top of the text, while QPainter wants the baseline, hence the added ascent. The
// pen is restored for whatever is drawn next.
void DrawTextAt(QPainter& canvas, int x, int y, const QString& text, TColor color) {
  canvas.save();
  canvas.setPen(ToQColor(color));
  const QFontMetrics metrics(canvas.font());
  canvas.drawText(x, y + metrics.ascent(), text);
  canvas.restore();
}

}  // namespace

QString TListFormHost::PlanetName(int body) const {
  if (body < 0 || body >= PlanetCount) return QString();
  return QString::fromLatin1(PlanetNames[size_t(body)]);
}

TNameTable ListKeyTable(const QString& key) {
  const TListKind* kind = ListKind(key);
  return kind != nullptr ? kind->Table : TNameTable();
}

bool ListHoldsRulers(const QString& key) { return ListLook(key) == TListLook::Ruler; }

namespace {
// Row keys of the market list: the quote prices first, then the price parts, and an empty key
// beyond both. ListDrawItem separates the two groups by row number, so a change in the order or
// length of these tables has to be matched there.
QString MarketKey(int index) {
  if (index >= 0 && index < int(QuotePriceNames.size())) return QString::fromLatin1(QuotePriceNames[size_t(index)]);
  const int part = index - int(QuotePriceNames.size());
  if (part >= 0 && part < int(PricePartNames.size())) return QString::fromLatin1(PricePartNames[size_t(part)]);
  return QString();
}
}  // namespace

// The row keys below which a line is drawn. FillItems compares them exactly, including case, and a
// name that matches no row has no effect.
QStringList ListFixedSeparators(const QString& key) {
  if (KeyIs(key, rkView)) return {QStringLiteral("Circle of 36"), QStringLiteral("Permanent square")};
  if (KeyIs(key, rkDataType)) return {QStringLiteral("Time")};
  if (ListLook(key) == TListLook::Ruler) return {QStringLiteral("None"), QStringLiteral("Moon")};
  if (KeyIs(key, rkTicker)) return {QStringLiteral("None")};
  if (KeyIs(key, rkMarket)) return {QStringLiteral("Closing price")};
  if (KeyIs(key, rkVortexTrend)) return {QStringLiteral("Bear trend")};
  return {};
}

// Formats the number 1 and masks its digits, so the sample shows only the shape of a price: where
// the formatted text is "1.00", the result is "X.XX".
QString NumberModeSample(const QString& tickerFormat) {
  QString sample = FormatFloat(QStringLiteral("%1;;0").arg(tickerFormat), 1);
  for (QChar& c : sample)
    if (c.isDigit()) c = u'X';
  return sample;
}

// Divides a price into a part in the text colour and a grey one. "12.34" gives "12" and a grey
// ".34" in mode 0, a grey "12." and "34" in mode 1, and stays whole in the other modes. With no
// separator, modes 0 and 1 put the whole text in Second.
TNumberSplit SplitNumber(const QString& text, int mode, QChar separator) {
  const qsizetype at = text.indexOf(separator);
  switch (mode) {
    case 0:
      if (at < 0) return {QString(), text, false};
      return {text.left(at), text.mid(at), false};
    case 1:
      if (at < 0) return {QString(), text, true};
      return {text.left(at + 1), text.mid(at + 1), true};
    default:
      return {text, QString(), false};
  }
}

TListForm::TListForm(TListFormHost* host, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), FHost(host) {
  setWindowTitle(QStringLiteral("List form"));
  // The click outside that closes the list is swallowed, not replayed.
  setAttribute(Qt::WA_NoMouseReplay);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(13);
  setFont(font);
  FContainer = new QFrame(this);
  FContainer->setFrameStyle(QFrame::Box | QFrame::Plain);
  FContainer->setLineWidth(1);
  FList = new TListBoxEx(FContainer);
  // The offset leaves the one-pixel frame visible; the "- 2" in Setup and FormShow accounts for
  // the same frame on both sides.
  FList->move(1, 1);
  FList->OnMouseDown = [this](TListBoxEx&, QMouseEvent* e) { ListMouseDown(e); };
  FList->OnMouseUp = [this](TListBoxEx&, QMouseEvent* e) { ListMouseUp(e); };
  FList->OnKeyDown = [this](TListBoxEx&, QKeyEvent* e) { ListKeyDown(e); };
  FList->OnDrawItem = [this](TListBoxEx&, QPainter& canvas, int index, const QRect& rect) {
    ListDrawItem(canvas, index, rect);
  };
  resize(100, 1);
}

TListForm::~TListForm() {
  // Only a shadow still open is closed here; FormClose clears the pointer once it has closed one.
  if (Shadow) Shadow->close();
}

// Keeps the item's name instead of its pointer, and Item() looks it up in the grid each time, so
// callers must be ready for a null result. Passing a null item clears the name.
void TListForm::SetItem(TPropEdit* grid, TPropItem* item) {
  FGrid = grid;
  FItemKey = item ? item->Name() : QString();
}

TPropItem* TListForm::Item() const {
  if (!FGrid || FItemKey.isEmpty()) return nullptr;
  return FGrid->Items(FItemKey);
}

void TListForm::FillItems() {
  TItemExList& rows = FList->Items();
  rows.Clear();
  TPropItem* item = Item();
  if (!item) return;
  if (item->Tag() == QLatin1String("Event")) {
    const TLocation* city = CurrentLocation();
    if (!city) return;
    const TXmlNode root = city->History.Root();
    if (!root) return;
    // The date is the row's key and thus what ListApply receives, while the row shows the year and
    // the note, as in "1998 - Note". A date that does not parse leaves the year empty but keeps
    // the row.
    for (const TXmlNode& node : root.Nodes()) {
      TItemEx row;
      const QString date = node.ReadAttributeString(QStringLiteral("Date"));
      row.Height = 16;
      TDateTime when = 0;
      const QString year = TryParseDateTime(date, when) ? FormatDateTime(QStringLiteral("yyyy"), when) : QString();
      row.Text = QStringLiteral("%1 - %2").arg(year, node.ReadAttributeString(QStringLiteral("Note")));
      rows.Add(date, row);
    }
    return;
  }
  const QString key = item->Name();
  // A row key comes from one of three sources: the entry's own text, MarketKey by position, or the
  // name table by position. The key, not the shown text, is later compared with the item's value
  // and applied.
  const bool entryTexts = TakesEntryTexts(key) || ListLook(key) == TListLook::Ruler;
  const TNameTable table = ListKeyTable(key);
  const bool market = KeyIs(key, rkMarket);
  const bool picker = item->Tag() == QLatin1String("Picker");
  const bool city = KeyIs(key, rkCity);
  const std::vector<TPropEntry>& entries = item->Entries();
  for (int i = 0; i < int(entries.size()); ++i) {
    const TPropEntry& entry = entries[size_t(i)];
    QString rowKey;
    if (entryTexts) {
      // Only entries marked as separators become lines; a name "Separator" is a row.
      if (entry.Value == 1 && entry.Text == SeparatorText) {
        // A separator belongs to the row above it, so one that comes before the first row is
        // dropped.
        if (rows.Count() > 0) rows.Item(rows.Count() - 1).Separator = true;
        continue;
      }
      rowKey = entry.Text;
    } else if (market) {
      rowKey = MarketKey(i);
    } else {
      // Entries beyond the end of the table, or of a list without a table, fall back on their own
      // text.
      rowKey = i < int(table.size()) ? QString::fromUtf8(table[size_t(i)]) : entry.Text;
    }
    TItemEx row;
    row.Height = picker ? 21 : 16;
    row.Text = entry.Text;
    if (city) {
      // City rows hold two lines of text, drawn by ListDrawItem at offsets 1 and 18, so they need
      // about twice the usual height.
      row.Height = 33;
      row.Separator = true;
      // The key stays UserLocationName, which ListDrawItem tests for; only the shown text is
      // replaced.
      if (rowKey == UserLocationName) row.Text = Texts.User;
    }
    rows.Add(rowKey, row);
  }
  for (const QString& after : ListFixedSeparators(key))
    for (int i = 0; i < rows.Count(); ++i)
      if (rows.Key(i) == after) rows.Item(i).Separator = true;
}

// Needs SetItem first, since FillItems reads the item. The argument rows is the most rows to show
// at once: with 10 allowed, 3 present and a row height of 16, the window is 3 * 16 + 1 = 49 pixels
// high and the list inside it 47. The caller's rowHeight should agree with the heights FillItems
// gives the rows.
void TListForm::Setup(int rows, int rowHeight) {
  FillItems();
  const int count = FList->Items().Count();
  const int n = rows >= count ? count : rows;
  // An empty list is no pixel high, not one less than nothing.
  const int height = n > 0 ? rowHeight * n + 1 : 0;
  resize(width(), qMax(height, 1));
  FList->SetVisibleCount(n);
  FList->resize(FList->width(), qMax(height - 2, 0));
}

void TListForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

void TListForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  FormClose();
}

void TListForm::FormShow() {
  // While this is true ListClick does nothing, so a button release without a press inside the list
  // picks no row.
  Ready = true;
  // The sizes are taken again from the window, whose width may have been set after Setup.
  FContainer->setGeometry(rect());
  FList->resize(qMax(width() - 2, 0), qMax(height() - 2, 0));
  FList->ClearSelection();
  FList->ResetScrollBar();
  FList->setFocus();
  const int count = FList->Items().Count();
  if (count == 0) return;
  // The first row is the fallback when no key matches the item's value; event lists skip the
  // comparison and start there as well.
  int current = 0;
  TPropItem* item = Item();
  if (item && item->Tag() != QLatin1String("Event")) {
    const QString value = item->ValueText();
    for (int i = 0; i < count; ++i)
      if (FList->Items().Key(i).compare(value, Qt::CaseInsensitive) == 0) {
        current = i;
        break;
      }
  }
  // The opening scroll replays no hover, so the list opens on its current value.
  const bool keyScrolling = FList->KeyScrolling();
  FList->SetKeyScrolling(true);
  FList->SetItemIndex(current);
  FList->SetKeyScrolling(keyScrolling);
  const QRect bounds = FList->Items().Item(current).Bounds;
  // QRect::right() is left + width - 1, so this adds (width - 1) / 2 to the left edge: a row from
  // 0 to 97 has its centre at 48. The pointer is then put on the selected row.
  const QPoint centre(bounds.left() + (bounds.right() + 1 - bounds.left() - 1) / 2,
                      bounds.top() + (bounds.bottom() + 1 - bounds.top() - 1) / 2);
  CursorMover().SetPos(FList->mapToGlobal(centre));
}

// Runs on each hide event, whether a row was chosen or not. The host is told last, when the shadow
// pointer is already cleared.
void TListForm::FormClose() {
  if (Shadow) Shadow->close();
  Shadow = nullptr;
  if (FHost) FHost->ListClosed(*this);
}

void TListForm::ListMouseDown(QMouseEvent* event) {
  // A left press inside the list arms ListClick for the release that follows; other buttons leave
  // it idle.
  if (event->button() == Qt::LeftButton) Ready = false;
}

void TListForm::ListMouseUp(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  ListClick();
  Ready = true;
}

void TListForm::ListKeyDown(QKeyEvent* event) {
  const int key = event->key();
  const bool alt = event->modifiers() & Qt::AltModifier;
  if (key == Qt::Key_Return || key == Qt::Key_Enter || (alt && (key == Qt::Key_Up || key == Qt::Key_Down))) {
    // No mouse press precedes a key, so the handler arms ListClick itself. Escape and F4 close the
    // list without applying anything.
    Ready = false;
    ListClick();
  } else if (key == Qt::Key_Escape || key == Qt::Key_F4) {
    close();
  }
}

// Applies the selected row and closes. With no row selected, or when the key equals the item's
// present value, the host's ListApply is not called but the list still closes. This comparison
// heeds case, unlike the search in FormShow.
void TListForm::ListClick() {
  if (Ready) return;
  const int index = FList->SelectedIndex();
  TPropItem* item = Item();
  if (index >= 0 && item) {
    const QString key = FList->Items().Key(index);
    if (item->ValueText() != key && FHost) FHost->ListApply(*this, index, key);
  }
  // Set before closing, so that a further click event finds ListClick idle. Neither the item nor
  // the rows are read after ListApply has run.
  Ready = true;
  close();
}

// Each kind of list has its own branch, which draws the whole row and returns; the first match
// wins and the plain look at the end takes what is left. The order matters where a tag and a name
// could both apply.
void TListForm::ListDrawItem(QPainter& canvas, int index, const QRect& rect) {
  TPropItem* item = Item();
  if (!item) return;
  const TItemEx& row = FList->Items().Item(index);
  const QString rowKey = FList->Items().Key(index);
  const QString key = item->Name();
  // R and B lie one past the last pixel, unlike QRect::right() and bottom(), so differences such
  // as R - L are true widths.
  const int L = rect.left(), T = rect.top(), R = rect.left() + rect.width(), B = rect.top() + rect.height();
  TColor textColor = row.Selected ? clHighlightText : clWindowText;
  // Marks the row holding the item's current value, which need not be the selected one. A row that
  // is both gets "ToggleCheckedFocus".
  const QString check = QString::fromLatin1(rowKey == item->ValueText() ? "ToggleChecked" : "ToggleBlank") +
                        (row.Selected ? QStringLiteral("Focus") : QString());
  const QFontMetrics metrics(canvas.font());

  if (KeyIs(key, tkChart) || item->Tag() == QLatin1String("Event")) {
    if (row.Selected) DrawIcon(canvas, L + 1, T, QStringLiteral("Bullet"));
    // The first 18 pixels are kept for the bullet, and the clip stops long or scrolling text from
    // running into them.
    const QRect box(L + 18, T, R - (L + 18), B - T);
    // Four pixels are held back: in a box 80 wide, a text of 76 fits and one of 77 is faded out at
    // the right.
    const bool fits = row.TextWidth <= box.width() - 4;
    // The marquee copy only while the marquee runs.
    const QString text = !fits && row.Selected && FList->Marquee().isActive() ? row.ScrollText : row.Text;
    canvas.save();
    canvas.setClipRect(box, Qt::IntersectClip);
    canvas.setPen(ToQColor(textColor));
    canvas.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    canvas.restore();
    if (!fits) {
      canvas.save();
      canvas.setRenderHint(QPainter::Antialiasing, false);
      const QColor back = ToQColor(row.Selected ? clHighlight : clWindow);
      // Must follow the text, which it covers. The strips go from alpha 0 at R - 51 up to 5 * 51 =
      // 255 at R, so an overlong text melts into the row's own background.
      for (int k = 0; k <= 51; ++k) {
        QColor c = back;
        c.setAlpha(5 * k);
        canvas.fillRect(QRect(R - 51 + k, T, 2, B - T), c);
      }
      canvas.restore();
    }
    return;
  }
  if (item->Tag() == QLatin1String("Picker")) {
    const TColor tint = row.Selected ? textColor : TColor(0xFF0066CCu);
    // These rows show only an icon, and the row key is its name.
    DrawIcon(canvas, L + 2, T - 1, rowKey, &tint);
    return;
  }
  if (KeyIs(key, tkLanguage)) {
    // Without a host or a flag the text is still drawn at the same indent, so the rows stay
    // aligned.
    const QImage flag = FHost ? FHost->LanguageFlag(rowKey) : QImage();
    if (!flag.isNull()) canvas.drawImage(L + 2, T, flag);
    DrawTextAt(canvas, L + 20, T + 1, row.Text, textColor);
    return;
  }
  if (KeyIs(key, rkCity)) {
    // Stays empty for a key that Locations does not know; the row then shows its name alone.
    QString second;
    if (rowKey == UserLocationName) {
      DrawIcon(canvas, L + 2, T, QStringLiteral("User"));
      second = Texts.Home;
    } else if (const TLocation* city = Locations.Find(rowKey)) {
      if (!city->Flag.isNull()) canvas.drawImage(L + 2, T, city->Flag);
      second = city->Country;
    }
    DrawTextAt(canvas, L + 20, T + 1, row.Text, textColor);
    DrawTextAt(canvas, L + 20, T + 18, second, row.Selected ? textColor : clGrayText);
    return;
  }
  if (ListLook(key) == TListLook::Ruler) {
    // A key that is no planet name gives -1 and is drawn below as the "None" row.
    const int body = NameToIndex(PlanetNames, rowKey, -1);
    // The colours by planet apply to unselected rows only; a selected one keeps the highlight text
    // colour. The icon is tinted to match the text.
    if (!row.Selected) {
      if (body == 1 || body == 3) textColor = ColorByName(QStringLiteral("Red"));
      else if (body == 2) textColor = ColorByName(QStringLiteral("Blue"));
    }
    DrawIcon(canvas, L + 1, T, body < 0 ? QStringLiteral("None") : rowKey, &textColor);
    const QString text = body < 0 ? Texts.None : (FHost ? FHost->PlanetName(body) : rowKey);
    DrawTextAt(canvas, L + 18, T + 1, text, textColor);
    return;
  }
  if (KeyIs(key, rkTicker)) {
    if (rowKey == QLatin1String(NoTicker)) {
      DrawIcon(canvas, L + 1, T, QStringLiteral("None"), &textColor);
      DrawTextAt(canvas, L + 18, T + 1, Texts.None, textColor);
    } else {
      DrawIcon(canvas, L + 1, T, check);
      DrawTextAt(canvas, L + 18, T + 1, rowKey, textColor);
    }
    return;
  }
  if (KeyIs(key, rkMarket)) {
    const TCosmogram* cosmogram = FHost ? FHost->Cosmogram() : nullptr;
    const QChar separator = FormatSettings.DecimalSeparator;
    // Draws the two parts side by side, the second starting where the measured width of the first
    // ends, with exactly one of them in grey.
    auto drawSplit = [&](const QString& text, int mode) {
      const TNumberSplit split = SplitNumber(text, mode, separator);
      DrawTextAt(canvas, L + 18, T + 1, split.First, split.FirstGrey ? clGrayText : textColor);
      DrawTextAt(canvas, L + 18 + metrics.horizontalAdvance(split.First), T + 1, split.Second,
                 split.FirstGrey ? textColor : clGrayText);
    };
    // Rows 0 to 4 show prices, the later ones the number modes.
    if (index <= 4) {
      QString prefix;
      // A negative Quotes[5] selects the "Bear" images; zero, a positive value or no cosmogram
      // selects "Bull". Row 2 has one image for both and takes no prefix.
      if (index != 2) prefix = cosmogram && cosmogram->Quotes[5] < 0 ? QStringLiteral("Bear") : QStringLiteral("Bull");
      DrawIcon(canvas, L + 1, T, prefix + QString::fromLatin1(PriceKindImageNames[size_t(index)]), &textColor);
      // A quote of zero or less counts as not yet there, as does a missing cosmogram, and the
      // loading text takes its place.
      if (cosmogram && cosmogram->Quotes[size_t(index)] > 0)
        drawSplit(FormatQuote(*cosmogram, cosmogram->Quotes[size_t(index)]), cosmogram->PriceMode);
      else
        DrawTextAt(canvas, L + 18, T + 1, Texts.Loading, textColor);
    } else {
      // Row 5 stands for mode 0, row 6 for mode 1 and so on. The sample is split by the row's own
      // mode, while the prices above use the cosmogram's PriceMode.
      const int mode = index - 5;
      const bool checked = cosmogram && cosmogram->PriceMode == mode;
      DrawIcon(canvas, L + 1, T,
               QString::fromLatin1(checked ? "ToggleChecked" : "ToggleBlank") + (row.Selected ? QStringLiteral("Focus") : QString()));
      drawSplit(NumberModeSample(cosmogram ? cosmogram->TickerFormat : QString()), mode);
    }
    return;
  }
  if (ListLook(key) == TListLook::LineStyle) {
    DrawIcon(canvas, L + 1, T, check);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    // Rows 0 and 1 are thin, later ones thick; rows 0 and 2 are dashed. Qt measures dashes in pen
    // widths, so {5, 2} at width 3 gives dashes of 15 pixels and gaps of 6.
    const int width = index >= 2 ? 3 : 1;
    QPen pen(ToQColor(textColor), width);
    // Flat caps keep the dashes at their exact length; Qt's default square caps would lengthen
    // them and narrow the gaps.
    pen.setCapStyle(Qt::FlatCap);
    if (index == 0) pen.setDashPattern({7, 3});
    if (index == 2) pen.setDashPattern({5, 2});
    canvas.setPen(pen);
    canvas.drawLine(QPointF(L + 17, T + 7), QPointF(L + 74, T + 7));
    canvas.restore();
    return;
  }
  DrawIcon(canvas, L + 1, T, check);
  DrawTextAt(canvas, L + 18, T + 1, row.Text, textColor);
}
