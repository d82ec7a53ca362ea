/*
 * Shows a popup of colour swatches and applies the chosen one to a sidebar row and the chart. A
 * property grid serves as the swatch table: each item's caption is its colour as a decimal number,
 * read back for drawing, the name label and the commit. The opener sets the row and CurrentColor
 * before Popup. Moving the pointer only selects; button-up, value click and Enter end in
 * PaletteValueClick, which commits and closes. Ready guards that path: while it is true, no click
 * commits.
 */
#include "dialogs/Palette.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>

#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"
#include "dialogs/DialogKit.h"
#include "dialogs/PickerHost.h"
#include "dialogs/PickerKit.h"
#include "documents/DisplayNames.h"
#include "i18n/SidebarRowKeys.h"

namespace {

struct TColorSetter {
  const char* Key;
  void (TGannChart::*Set)(TColor);
};

#define PICKER_COLOR_SETTER(Name, PaletteName) {rk##Name, &TGannChart::Set##Name},
// GANN_COLORS expands the macro for each of its entries, so a colour listed there needs an rk
// constant and a Set method on TGannChart.
constexpr TColorSetter kColorSetters[] = {GANN_COLORS(PICKER_COLOR_SETTER)};
#undef PICKER_COLOR_SETTER

// Accepts null, so callers pass lookup results straight in.
bool IsSwatch(const TPropItem* item) { return item && item->Tag() == u"Color"; }

}  // namespace

bool SetChartColor(TGannChart& chart, const QString& key, TColor color) {
  for (const TColorSetter& setter : kColorSetters) {
    if (key == QLatin1String(setter.Key)) {
      (chart.*setter.Set)(color);
      return true;
    }
  }
  // An unknown key leaves the chart untouched; PaletteValueClick ignores the result, so the row's
  // own value still changes.
  return false;
}

TPaletteForm::TPaletteForm(TPickerHost& host, QWidget* parent)
    : QWidget(parent, PickerWindowFlags),
      FHost(host) {
  Container = SetUpPickerWindow(*this, QStringLiteral("PaletteForm"), QSize(205, 120));
  Palette = NewPickerGrid(Container, QRect(1, 1, 203, 102), 17);
  ForwardKeysToGrid(*this, *Palette);
  Palette->DividerColor = LighterColor(clBtnShadow, 50);
  Palette->RowDividerColor = Palette->DividerColor;

  for (int n = 0; n < ColorNameCount; ++n) {
    // Items 0, 12, 24 and so on open a new line and the rest continue it. The names Color0, Color1
    // and so on are how SelectCurrentColor finds an item again.
    const bool lineStart = n % 12 == 0;
    TPropItem* row = Palette->InsertItem(
        QString::number(ColorToTColor(ColorOf(ColorNames[n]))), QStringLiteral("Color%1").arg(n),
        lineStart ? PropMode::Sibling : PropMode::Inline, PropStyle::Label, "Color");
    row->SetValueWidth(16);
    row->SetValuePaint(ppOwner);
    if (!lineStart) row->SetDividerVisibility(peVisible);
  }

  Palette->OnMouseMove = [this](TPropEdit*, TShiftState, int x, int y) { PaletteMouseMove(x, y); };
  Palette->OnMouseDown = [this](TPropEdit*, Qt::MouseButton button, TShiftState, int, int) {
    PaletteMouseDown(button);
  };
  Palette->OnMouseUp = [this](TPropEdit*, Qt::MouseButton button, TShiftState, int x, int y) {
    PaletteMouseUp(button, x, y);
  };
  Palette->OnSelectionChanged = [this](TPropEdit*) { PaletteSelectionChanged(); };
  Palette->OnValueClick = [this](TPropEdit*, TPropItem* item) { PaletteValueClick(item); };
  Palette->OnKeyDown = [this](TPropEdit*, int& key, TShiftState shift) {
    PaletteKeyDown(key, shift);
  };
  Palette->OnDraw = [this](TPropEdit*, TPropItem* item, TPropStamp stamp, QPainter& canvas,
                           QRect rect, TPropDrawState, int, const QString&) {
    PaletteDraw(item, stamp, canvas, rect);
  };

  lblColorValue = new QLabel(Container);
  lblColorValue->setFont(DialogFont());
  QPalette labelPal = lblColorValue->palette();
  labelPal.setColor(QPalette::WindowText, ToQColor(clWindowText));
  lblColorValue->setPalette(labelPal);
  lblColorValue->setGeometry(5, 104, 195, 14);
}

TPaletteForm::~TPaletteForm() {
  if (Shadow) Shadow->close();
}

// Only the name is kept and Item looks the row up at each call, so no row pointer is held while
// the popup is open.
void TPaletteForm::SetItem(const TPropItem* item) { FItemKey = item ? item->Name() : QString(); }

TPropItem* TPaletteForm::Item() const {
  return FItemKey.isEmpty() ? nullptr : FHost.Sidebar().Items(FItemKey);
}

void TPaletteForm::Popup(QPoint screenPos) {
  move(screenPos);
  show();
}

void TPaletteForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TPaletteForm::FormShow() {
  // Blocks a commit until a button goes down in the palette, so the release of the click that
  // opened it picks nothing.
  Ready = true;
  SelectCurrentColor();
  if (TPropItem* selected = Palette->Selected()) PointAtRow(*Palette, selected->Index());
  Palette->setFocus(Qt::OtherFocusReason);
  // Called directly because the selection may already be on this colour, with no change to report,
  // yet the label must be filled.
  PaletteSelectionChanged();
}

void TPaletteForm::SelectCurrentColor() {
  const uint32_t wanted = ColorToTColor(CurrentColor);
  for (int n = 0; n < ColorNameCount; ++n) {
    // Both sides are compared as numbers; the first match wins, and without a match the previous
    // selection stays.
    if (ColorToTColor(ColorOf(ColorNames[n])) == wanted) {
      Palette->Items(QStringLiteral("Color%1").arg(n))->Select();
      break;
    }
  }
  Palette->UpdateLayout();
}

void TPaletteForm::PaletteMouseMove(int x, int y) {
  const QPoint p(x, y);
  if (!Palette->viewport()->rect().contains(p)) return;
  TPropItem* item = Palette->Items(Palette->ItemAtPos(p));
  if (IsSwatch(item)) item->Select();
  FHost.HideHintWindow(true);
  FHost.HintItem() = -1;
  Palette->viewport()->unsetCursor();
}

void TPaletteForm::PaletteMouseDown(Qt::MouseButton button) {
  if (button == Qt::LeftButton) Ready = false;
}

void TPaletteForm::PaletteMouseUp(Qt::MouseButton button, int x, int y) {
  if (button != Qt::LeftButton) return;
  TPropItem* item = Palette->Items(Palette->ItemAtPos({x, y}));
  if (!IsSwatch(item) || !item->Enabled()) return;
  // Does nothing if the value click has already committed, since Ready is true by then.
  PaletteValueClick(item);
  Ready = true;
}

void TPaletteForm::PaletteSelectionChanged() {
  const TPropItem* item = Palette->Selected();
  if (!IsSwatch(item)) return;
  bool ok = false;
  const uint32_t value = item->Caption().toUInt(&ok);
  if (ok) lblColorValue->setText(FHost.ColorToLocalName(ColorFromTColor(value)));
}

void TPaletteForm::PaletteValueClick(TPropItem* item) {
  if (Ready || !IsSwatch(item)) return;
  Ready = true;  // one commit per click, whichever of value click and button-up comes first
  bool ok = false;
  const uint32_t value = item->Caption().toUInt(&ok);
  const TColor c = ColorFromTColor(value);
  // Picking the current colour just closes. Otherwise the row comes first, then the chart, then
  // the work area, which takes the chart's new background; the sidebar's layout is refreshed last.
  if (ok && c != CurrentColor) {
    if (TPropItem* target = Item()) {
      target->SetValue(ColorToName(c));
      TGannChart& chart = FHost.Chart();
      SetChartColor(chart, target->Name(), c);
      if (target->Name() == rkBackgroundColor) FHost.SetWorkareaColor(chart.BackgroundColor());
      FHost.Sidebar().UpdateLayout();
    }
  }
  close();
}

void TPaletteForm::PaletteKeyDown(int& key, TShiftState shift) {
  const bool alt = shift & ssAlt;
  if ((alt && (key == Qt::Key_Up || key == Qt::Key_Down)) || key == Qt::Key_Return ||
      key == Qt::Key_Enter) {
    key = 0;
    if (TPropItem* selected = Palette->Selected()) {
      // No button press has cleared Ready here, and the commit would return at once without this.
      Ready = false;
      PaletteValueClick(selected);
    }
  } else if (key == Qt::Key_Escape || key == Qt::Key_F4) {
    key = 0;
    close();
  }
}

void TPaletteForm::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (Shadow) Shadow->close();
  // Cleared so that the destructor does not close it again; the host hears of the close last.
  Shadow = nullptr;
  FHost.PopupClosed();
}

void TPaletteForm::PaletteDraw(TPropItem* item, TPropStamp stamp, QPainter& canvas, QRect rect) {
  if (stamp != peBody || !IsSwatch(item)) return;
  // The selected swatch sits in a highlight ring, focused or not.
  canvas.fillRect(rect, ToQColor(item == Palette->Selected() ? clHighlight : clBtnFace));
  // A 16 by 16 cell keeps a 2 pixel ring around a 12 by 12 swatch.
  const QRect swatch(rect.left() + 2, rect.top() + 2, rect.width() - 4, rect.height() - 4);
  canvas.fillRect(swatch, ToQColor(ColorFromTColor(item->Caption().toUInt())));
  canvas.setPen(ToQColor(clBtnShadow));
  canvas.setBrush(Qt::NoBrush);
  // A one pixel pen outlines one pixel beyond the rectangle's width and height, so it is shrunk to
  // stay on the swatch.
  canvas.drawRect(swatch.adjusted(0, 0, -1, -1));
}
