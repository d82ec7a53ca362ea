/*
 * Paints and drives the hint, link and toggle widgets by hand, and sets up a line edit with masked
 * text. A caller can size a hint with CalcHintRect, move that rectangle to where it wants it and
 * pass it to ActivateHint, which fits it to the screen through FitHintRect. In the link and the
 * toggle, the event handlers change a few flags and ask for a repaint, and paintEvent picks the
 * colour or image from those flags. Both run OnClick last, after their own state is settled, so a
 * handler sees the new state.
 */
#include "dialogs/SmallControls.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>

#include "chart/ChartHelpers.h"
#include "dialogs/DialogKit.h"
#include "resources/Icons.h"
#include "resources/Resources.h"

namespace {

// Takes the TColor apart channel by channel, so the paint code can name palette colours without
// knowing how TColor packs them.
QColor PaletteColor(const char* name) {
  const TColor c = ColorByName(QString::fromLatin1(name));
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// The hint's system colours: window white, info background pale yellow, info text black.
const QColor HintWindowColor(255, 255, 255);
const QColor HintBackColor(255, 255, 225);
const QColor HintTextColor(0, 0, 0);

}  // namespace

// ---- THint ---------------------------------------------------------------------------

QRect FitHintRect(const QRect& rect, const QRect& monitor) {
  const int width = rect.width();
  const int height = rect.height();
  int left = rect.left();
  int top = rect.top();
  // QRect::right() is left + width - 1, so the edges are summed here to get the first pixel past
  // the monitor.
  const int monitorRight = monitor.left() + monitor.width();  // exclusive edges
  const int monitorBottom = monitor.top() + monitor.height();
  if (left < monitor.left()) left = monitor.left();
  // On a monitor from 0 to 1920 a hint 100 wide at 1900 would reach 2000, so it moves to 1819 and,
  // at its final width of 101, ends at 1920. This test runs after the left one and has the last
  // word: a hint wider than the monitor hangs over on the left.
  if (left + width > monitorRight) left = monitorRight - width - 1;
  if (top < monitor.top()) top = monitor.top();
  // The height is returned unchanged, so no extra pixel is taken off: 30 high at 1070 on a monitor
  // 1080 high moves to 1050.
  if (top + height > monitorBottom) top = monitorBottom - height;
  return QRect(left, top, width + 1, height);
}

// The font set here is the one CalcHintRect measures with and paintEvent draws with, so a size
// worked out before the first show fits the text.
THint::THint(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::NoDropShadowWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFont(DialogFont());
}

QRect THint::CalcHintRect(int maxWidth, const QString& text) const {
  // The height of 1 << 20 lets the text wrap to as many lines as it needs, and qMax keeps a zero
  // or negative maxWidth from giving an empty layout rectangle. Text measuring 120 by 13 gives 126
  // by 16.
  const QRect extent = QFontMetrics(font()).boundingRect(QRect(0, 0, qMax(1, maxWidth), 1 << 20),
                                                         Qt::AlignLeft | Qt::TextWordWrap, text);
  return QRect(0, 0, extent.width() + 6, extent.height() + 2 + 1);
}

void THint::ActivateHint(const QRect& rect, const QString& text) {
  FCaption = text;
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  // The cursor can lie on no screen, and the primary one serves then. With no screen at all the
  // rectangle just gets the pixel of width that FitHintRect would have added.
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect placed = screen ? FitHintRect(rect, screen->geometry()) : rect.adjusted(0, 0, 1, 0);
  // The geometry is set before show, so the window does not appear first at its old place. If the
  // hint is already visible, show changes nothing, and raise and update bring it forward with the
  // new text.
  setGeometry(placed);
  show();
  raise();
  update();
}

void THint::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect();
  // Runs from the first pixel row to the last; qMax keeps the length above zero for a hint one
  // pixel high.
  QLinearGradient gradient(0, 0, 0, qMax(1, r.height() - 1));
  gradient.setColorAt(0, HintWindowColor);
  gradient.setColorAt(1, HintBackColor);
  painter.fillRect(r, gradient);
  painter.setPen(HintTextColor);
  // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height, so
  // both are cut by one to keep the frame inside the window.
  painter.drawRect(r.adjusted(0, 0, -1, -1));
  painter.setFont(font());
  // Qt's text drawing reads no mnemonic ampersands unless asked to.
  painter.drawText(r.translated(1, 1), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, FCaption);
}

// ---- TLink ---------------------------------------------------------------------------

TLink::TLink(QWidget* parent) : QWidget(parent) {
  setFont(DialogFont());
  setFocusPolicy(Qt::NoFocus);
  // Without tracking, Qt sends moves only while a button is down, and mouseMoveEvent could not
  // show the hand on plain hovering.
  setMouseTracking(true);
  resize(width(), 16);
}

void TLink::SetCaption(const QString& caption) {
  FCaption = caption;
  if (parentWidget()) resize(QFontMetrics(font()).horizontalAdvance(caption), height());
  update();
}

void TLink::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  // Disabled is tested first because disabling the link does not clear FHot.
  painter.setPen(!isEnabled() ? palette().color(QPalette::Disabled, QPalette::WindowText)
                 : FHot       ? PaletteColor("Red")
                              : PaletteColor("Blue"));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, FCaption);
}

void TLink::SetHot(bool hot) {
  // Hover comes here on every plain mouse move; the early return limits repaints to real changes.
  if (FHot == hot) return;
  FHot = hot;
  update();
}

// Changes only the colour; the hand cursor follows with the first move, through Hover.
void TLink::enterEvent(QEnterEvent*) {
  FInside = true;
  if (!isEnabled()) return;
  if ((QApplication::mouseButtons() & Qt::LeftButton) && !Pressed) return;  // a drag from elsewhere
  SetHot(true);
}

void TLink::leaveEvent(QEvent*) {
  FInside = false;
  if (!isEnabled()) return;
  SetHot(false);
  // While the button is held the hand stays; the release then sets or clears it through Hover.
  if (!Pressed) unsetCursor();
}

// Sets cursor and colour together, for moves with the left button up and for a release. Moves with
// it down change the colour alone.
void TLink::Hover(bool inside) {
  if (inside) {
    setCursor(Qt::PointingHandCursor);
    SetHot(true);
  } else {
    unsetCursor();
    SetHot(false);
  }
}

void TLink::mouseMoveEvent(QMouseEvent* event) {
  // Qt keeps sending moves to the pressed widget beyond its edges, so the position has to be
  // tested. A link 80 wide holds x from 0 to 79.
  const bool inside = rect().contains(event->position().toPoint());
  if (event->buttons() & Qt::LeftButton) {
    // The pressed link keeps the pointer: crossing its edge counts as leaving or coming back.
    if (Pressed && inside != FInside) {
      FInside = inside;
      if (isEnabled()) SetHot(inside);
    }
    return;
  }
  FInside = inside;
  if (isEnabled()) Hover(inside);
}

// Setting FInside gives mouseMoveEvent a true starting point for spotting the first crossing of
// the edge. QWidget's default double-click handler calls this too, so the second press of a double
// click starts another click.
void TLink::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    Pressed = true;
    FInside = true;
  }
}

void TLink::mouseReleaseEvent(QMouseEvent* event) {
  const bool inside = rect().contains(event->position().toPoint());
  // Worked out before the next line clears Pressed. Dragging off and letting go there gives no
  // click; dragging off and back does.
  const bool click = event->button() == Qt::LeftButton && Pressed && inside;
  if (event->button() == Qt::LeftButton) Pressed = false;
  FInside = inside;
  if (isEnabled()) Hover(inside);
  // Runs last, so the handler finds the link already released and may change it freely.
  if (click && OnClick) OnClick();
}

void TLink::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) update();
  QWidget::changeEvent(event);
}

// ---- TToggle -------------------------------------------------------------------------

QString ToggleImageName(TToggleState state, bool focused) {
  const char* base = nullptr;
  switch (state) {
    case asBlank: base = "Blank"; break;
    case asChecked: base = "Checked"; break;
    case asSwitchOff: base = "SwitchOff"; break;
    case asSwitchOn: base = "SwitchOn"; break;
    // Without an image name paintEvent draws the caption alone, still indented by 16 pixels.
    default: return QString();
  }
  return QString::fromLatin1(base) + (focused ? QStringLiteral("Focus") : QString());
}

TToggleState ToggledState(TToggleState state) {
  // The states form pairs, so two clicks restore the first one. A value outside the enum matches
  // no case and comes back unchanged.
  switch (state) {
    case asBlank: return asChecked;
    case asChecked: return asBlank;
    case asSwitchOff: return asSwitchOn;
    case asSwitchOn: return asSwitchOff;
    case asStatusOff: return asStatusOn;
    case asStatusOn: return asStatusOff;
  }
  return state;
}

TToggle::TToggle(QWidget* parent) : QWidget(parent) {
  setFont(DialogFont());
  // Tab focus only: a press takes the focus in mousePressEvent, and only for the left button.
  setFocusPolicy(Qt::TabFocus);
}

void TToggle::SetState(TToggleState state) {
  // Neither path runs OnClick, so code can set the state without setting off the click handler.
  // The width is not worked out again either.
  if (state == FState) return;
  FState = state;
  update();
}

void TToggle::SetCaption(const QString& caption) {
  FCaption = caption;
  // The width depends on the state at this moment, so a switch state must be set before the
  // caption. A switch with text 50 pixels wide gets 86: paintEvent starts the text at 34, it ends
  // at 84, and two pixels are left over.
  if (parentWidget()) resize((IsSwitch() ? 36 : 18) + QFontMetrics(font()).horizontalAdvance(caption), height());
  update();
}

// The common end of the mouse, double-click and space bar paths. The state flips before OnClick,
// so the handler reads the new one from State().
void TToggle::Click() {
  FState = ToggledState(FState);
  update();
  if (OnClick) OnClick();
}

void TToggle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QString name = ToggleImageName(FState, hasFocus());
  if (!name.isEmpty()) {
    // Rastered for the pixels painted on (a screen's, or an image's that the widget is
    // rendered into), as the icons are: no upscaled bitmap.
    const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    QImage image = LoadIcon(name, target ? target->devicePixelRatioF() : devicePixelRatioF());
    // ToggleImageName has no names for disabled images, so that look is made from the normal one.
    if (!isEnabled()) {
      DesaturatePng(image, 192);
      FadePng(image, 50);
    }
    painter.drawImage(0, 0, image);
  }
  painter.setFont(font());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  painter.drawText(rect().adjusted(IsSwitch() ? 34 : 16, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   FCaption);
}

void TToggle::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The focus policy covers only Tab, so the press takes the focus by hand; focusInEvent then
  // brings up the focused image.
  setFocus(Qt::MouseFocusReason);
  FClickPending = true;
}

void TToggle::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // FClickPending is false here when the press was not on this widget or mouseDoubleClickEvent has
  // already counted the click.
  const bool click = FClickPending && rect().contains(event->position().toPoint());
  FClickPending = false;
  if (click) Click();
}

void TToggle::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is one more click at once; its release adds none.
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  // Starting from asBlank, the first release gives asChecked, this second press gives asBlank
  // again, and the last release finds nothing pending.
  FClickPending = false;
  Click();
}

void TToggle::keyReleaseEvent(QKeyEvent* event) {
  // Toggles on the key's release, and releases reported by auto-repeat are left to QWidget, so
  // holding the key down toggles once.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    Click();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

void TToggle::focusInEvent(QFocusEvent* event) {
  // The focus is part of the image name, so gaining or losing it needs a repaint.
  update();
  QWidget::focusInEvent(event);
}

void TToggle::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}

void TToggle::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) update();
  QWidget::changeEvent(event);
}

// ---- TPassword -----------------------------------------------------------------------

TPassword::TPassword(QWidget* parent) : QLineEdit(parent) {
  setEchoMode(QLineEdit::Password);
  // The standard menu of QLineEdit offers clipboard commands, so it is switched off.
  setContextMenuPolicy(Qt::NoContextMenu);
  setDragEnabled(false);
  setAcceptDrops(false);
}

void TPassword::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) return;  // no selection paste
  QLineEdit::mousePressEvent(event);
}

void TPassword::mouseReleaseEvent(QMouseEvent* event) {
  // QLineEdit inserts the selection when the middle button is released, so stopping the press
  // alone would not be enough.
  if (event->button() == Qt::MiddleButton) return;
  QLineEdit::mouseReleaseEvent(event);
}

// An ignored enter event leaves this widget out of the drag, and dropEvent refuses as well, even
// if drops are enabled again later.
void TPassword::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }
void TPassword::dropEvent(QDropEvent* event) { event->ignore(); }
