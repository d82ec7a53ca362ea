/*
 * Shows one toggle button per body and writes each click straight into the chart's set that Target
 * names. The opener sets Target, calls FillPlanets and then LoadStates, as the rows must exist
 * before they can take their states, and finally Popup. Rows are tied to bodies by name through
 * BodyOf, and PlanetSetEntry turns target and body into the flag that loading reads and clicking
 * writes. Hovering drives the hint state shared with the host, and closing takes the shadow along
 * and tells the host.
 */
#include "dialogs/PlanetsOptions.h"

#include <QCloseEvent>
#include <QFrame>
#include <QPainter>
#include <QVBoxLayout>

#include "chart/ChartHelpers.h"
#include "chart/ChartRecords.h"
#include "chart/GannChart.h"
#include "dialogs/DialogKit.h"
#include "dialogs/PickerHost.h"
#include "dialogs/PickerKit.h"
#include "resources/Icons.h"

namespace {

// Yields 0 for a name outside the table, which PlanetSetEntry answers with null.
int BodyOf(const TPropItem* item) {
  for (int i = 1; i <= 13; ++i)
    if (item->Name() == QLatin1String(PlanetNames[i])) return i;
  return 0;
}

}  // namespace

// The pointer leads into the chart's own data, so writing through it changes the set. Look it up
// anew for each use, because Summary and Average follow whichever snapshot is active at the call.
bool* PlanetSetEntry(TGannChart& chart, const QString& target, int body) {
  if (body < 1 || body > 13) return nullptr;
  if (target == rkSummary) return &chart.ActiveCosmogram()->SummaryInclude[body];
  if (target == rkAverage) return &chart.ActiveCosmogram()->AverageInclude[body];
  for (int a = 0; a < 9; ++a)
    if (target == QLatin1String(AspectTargetNames[a])) return &chart.FAspectPlanets[a][body];
  return nullptr;
}

TPlanetsOptionsForm::TPlanetsOptionsForm(TPickerHost& host, QWidget* parent)
    : QWidget(parent, PickerWindowFlags),
      FHost(host) {
  Container = SetUpPickerWindow(*this, QStringLiteral("PlanetsOptionsForm"), QSize(253, 35));
  // The grid covers x 1 to 251 and y 1 to 34 of a 253 by 35 window, leaving the frame's left, top
  // and right lines visible but covering the bottom one. The row divider takes the frame's colour.
  Options = NewPickerGrid(Container, QRect(1, 1, 251, 34), 34);
  ForwardKeysToGrid(*this, *Options);
  Options->RowDividerColor = clBtnShadow;

  Options->OnMouseMove = [this](TPropEdit*, TShiftState shift, int x, int y) {
    OptionsMouseMove(shift, x, y);
  };
  Options->OnMouseUp = [this](TPropEdit*, Qt::MouseButton button, TShiftState shift, int x,
                              int y) {
    // The hover step with the state after the release.
    TShiftState after = shift;
    // OptionsMouseMove ignores moves with the left button down, so without this the hint and
    // cursor would not be refreshed on release.
    if (button == Qt::LeftButton) after &= ~TShiftState(ssLeft);
    OptionsMouseMove(after, x, y);
  };
  Options->OnButtonClick = [this](TPropEdit*, TPropItem* item) { OptionsButtonClick(item); };
  Options->OnKeyDown = [this](TPropEdit*, int& key, TShiftState) { OptionsKeyDown(key); };
  Options->OnDraw = [this](TPropEdit*, TPropItem* item, TPropStamp stamp, QPainter& canvas,
                           QRect rect, TPropDrawState state, int, const QString&) {
    OptionsDraw(item, stamp, canvas, rect, state);
  };
}

TPlanetsOptionsForm::~TPlanetsOptionsForm() {
  // Covers destruction without a preceding close; after closeEvent the pointer is already null.
  if (Shadow) Shadow->close();
}

void TPlanetsOptionsForm::FillPlanets() {
  Options->Clear();
  const uint8_t system = FHost.Chart().FCosmogramSystem;
  bool first = true;
  for (int i = 1; i <= 13; ++i) {
    // System 0 leaves out body 2 and any other system body 1, so twelve of the thirteen remain.
    if ((system == 0 && i == 2) || (system != 0 && i == 1)) continue;
    TPropItem* row = Options->InsertItem(QString::number(i), QLatin1String(PlanetNames[i]),
                                         first ? PropMode::Sibling : PropMode::Inline,
                                         PropStyle::Button, "Planet");
    row->SetButtonWidth(20);
    row->SetButtonPaint(ppOwner);
    // A Bool value from the start matters, since OptionsDraw skips values of another type.
    row->SetValue(false);
    // Twelve buttons of 20 and eleven captions of 1 add up to 251, the grid's width.
    row->SetCaptionWidth(first ? 0 : 1);
    first = false;
  }
}

void TPlanetsOptionsForm::LoadStates() {
  for (int i = 0; i < Options->ItemCount(); ++i) {
    TPropItem* row = Options->Items(i);
    // An unknown target yields null and leaves the button as it was.
    if (const bool* entry = PlanetSetEntry(FHost.Chart(), Target, BodyOf(row)))
      row->SetValue(*entry);
  }
}

void TPlanetsOptionsForm::Popup(QPoint screenPos) {
  move(screenPos);
  show();
}

void TPlanetsOptionsForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event sent by the window system must not move the user's cursor again.
  if (!event->spontaneous()) FormShow();
}

void TPlanetsOptionsForm::FormShow() {
  Options->setFocus(Qt::OtherFocusReason);
  if (Options->ItemCount() > 0) {
    const QRect r = Options->ButtonRect(0);
    if (!r.isEmpty()) CursorMoverSetPos(Options->viewport(), CellCentre(r));
  }
}

void TPlanetsOptionsForm::OptionsButtonClick(TPropItem* item) {
  item->SetValue(!item->Value().toBool());
  // The flag is stored before the recalculation, which has to see the new set. Aspect sets skip
  // that step and only repaint.
  if (bool* entry = PlanetSetEntry(FHost.Chart(), Target, BodyOf(item))) {
    *entry = item->Value().toBool();
    if (Target == rkSummary || Target == rkAverage) FHost.Chart().RecalculateCosmograms();
  }
  FHost.Chart().Invalidate();
  FHost.Sidebar().UpdateLayout();
}

void TPlanetsOptionsForm::WithdrawHint() {
  FHost.HideHintWindow(true);
  // No row has index -1, so the next button hovered counts as a change.
  FHost.HintItem() = -1;
  Options->viewport()->unsetCursor();
}

void TPlanetsOptionsForm::OptionsMouseMove(TShiftState shift, int x, int y) {
  const QPoint p(x, y);
  if (!Options->viewport()->rect().contains(p)) {
    WithdrawHint();
    return;
  }
  // During a press the hint and cursor stay as they are.
  if (shift & ssLeft) return;
  const int index = Options->ItemAtPos(p);
  const TPropItem* item = Options->Items(index);
  QString text;
  if (item && Options->ButtonRect(index).contains(p)) {
    const int body = BodyOf(item);
    if (body) text = FHost.Chart().FPlanetNames[body];
  }
  if (text.isEmpty()) {
    WithdrawHint();
    return;
  }
  Options->viewport()->setCursor(TGannChart::ChartCursor(TGannChart::crHandPoint));
  // Another row or name first removes the old hint. While none is shown, each further move stores
  // the text and calls StartHintTimer again.
  if (text != FHost.HintText() || index != FHost.HintItem()) FHost.HideHintWindow(true);
  if (!FHost.HintShown()) {
    FHost.HintItem() = index;
    FHost.HintText() = text;
    FHost.StartHintTimer();
  }
}

void TPlanetsOptionsForm::OptionsKeyDown(int& key) {
  // Each click has already taken effect, so Escape closes just like Return and undoes nothing.
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
      key == Qt::Key_F4) {
    key = 0;
    close();
  }
}

void TPlanetsOptionsForm::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (Shadow) Shadow->close();
  // The shadow deletes itself on close, possibly a little later; clearing the pointer keeps the
  // destructor from closing it again.
  Shadow = nullptr;
  FHost.PopupClosed();
}

void TPlanetsOptionsForm::OptionsDraw(TPropItem* item, TPropStamp stamp, QPainter& canvas,
                                      QRect rect, TPropDrawState state) {
  if (stamp != peTail || item->Value().typeId() != QMetaType::Bool) return;
  // The text colour the grid handed over, before the edges below take the pen.
  const TColor textColor = TColor(canvas.pen().color().rgba());
  QImage image = LoadIcon(item->Name());
  const bool latched = item->Value().toBool();
  // A latched button keeps its sunken look whatever the mouse does, so pressed and hot apply to
  // unlatched ones only.
  const bool pressed = !latched && (state & pePressed);
  const bool hot = !latched && !pressed && (state & peHighLighted);
  const QRect r = rect.adjusted(0, 0, -1, -1);
  if (latched) {
    canvas.fillRect(rect, ToQColor(clBtnFace));
    // The pattern leaves gaps, through which the face colour filled before it shows.
    canvas.fillRect(rect, QBrush(ToQColor(clBtnHighlight), Qt::Dense4Pattern));
  }
  if (hot || pressed || latched) {
    const bool sunken = pressed || latched;
    canvas.setPen(ToQColor(sunken ? clBtnShadow : clBtnHighlight));
    canvas.drawLine(r.topLeft(), r.topRight());
    canvas.drawLine(r.topLeft(), r.bottomLeft());
    canvas.setPen(ToQColor(sunken ? clBtnHighlight : clBtnShadow));
    canvas.drawLine(r.bottomLeft(), r.bottomRight());
    canvas.drawLine(r.topRight(), r.bottomRight());
  }
  if (image.isNull()) return;
  const int body = BodyOf(item);
  TColor tint = textColor;
  if (body == 1 || body == 3) tint = ColorByName(QStringLiteral("Red"));
  else if (body == 2) tint = ColorByName(QStringLiteral("Blue"));
  TintPng(image, tint);
  // Tests the state itself and not pressed, so the icon of a latched button also shifts by one
  // pixel while held.
  const QPoint at = state & pePressed ? QPoint(3, 10) : QPoint(2, 9);
  canvas.drawImage(rect.topLeft() + at, image);
}
