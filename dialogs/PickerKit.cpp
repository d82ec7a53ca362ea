/*
 * Supplies the pickers with a framed window, a grid, painting helpers, cursor placement and strict
 * day-first date parsing. SetUpPickerWindow comes first, because the frame it returns is the
 * container for NewPickerGrid; ForwardKeysToGrid then ties the finished grid to the window. Apart
 * from the key press that a TKeyForwarder remembers, the helpers keep no state and work on what
 * they are handed. The readers report unusable text through their result.
 */
#include "dialogs/PickerKit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QStringList>

#include "chart/ChartHelpers.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "dialogs/CursorMover.h"
#include "dialogs/DialogKit.h"
#include "resources/Icons.h"

// Integer division cuts the half: a cell at left 0 and 20 wide gives 0 + 19 / 2 = 9.
QPoint CellCentre(const QRect& rect) {
  return {rect.left() + (rect.width() - 1) / 2, rect.top() + (rect.height() - 1) / 2};
}

void CursorMoverSetPos(QWidget* widget, QPoint client) {
  CursorMover().SetPos(widget->mapToGlobal(client));
}

void PointAtRow(TPropEdit& grid, int index) {
  const QRect r = grid.ItemRect(index);
  // Without this the cursor would jump to a meaningless point for a row that has no rectangle.
  if (r.isEmpty()) return;
  CursorMover().SetPos(grid.viewport()->mapToGlobal(CellCentre(r)));
}

void FillPickerGradient(QPainter& canvas, const QRect& rect) {
  QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
  gradient.setColorAt(0, ToQColor(LighterColor(clBtnFace, 25)));
  gradient.setColorAt(1, ToQColor(clBtnFace));
  canvas.fillRect(rect, gradient);
}

void DrawSpinButton(QPainter& canvas, const QRect& rect, const QString& imageName,
                    TPropDrawState state) {
  FillPickerGradient(canvas, rect);
  const bool pressed = state & pePressed;
  // Pressed wins over highlighted, so just one of the two edge styles is drawn.
  const bool hot = !pressed && (state & peHighLighted);
  if (pressed || hot) {
    // Raised inner edge when hot, sunken outer edge when pressed.
    const QColor light = ToQColor(pressed ? clBtnShadow : clBtnHighlight);
    const QColor dark = ToQColor(pressed ? clBtnHighlight : clBtnShadow);
    const QRect r = rect.adjusted(0, 0, -1, -1);
    canvas.setPen(light);
    canvas.drawLine(r.topLeft(), r.topRight());
    canvas.drawLine(r.topLeft(), r.bottomLeft());
    // The second pair of lines is drawn over the first and so owns the bottom-left and top-right
    // corners.
    canvas.setPen(dark);
    canvas.drawLine(r.bottomLeft(), r.bottomRight());
    canvas.drawLine(r.topRight(), r.bottomRight());
  }
  QImage image = LoadIcon(imageName);
  if (image.isNull()) return;
  TintPng(image, clBtnText);
  canvas.drawImage(rect.topLeft() + (pressed ? QPoint(1, 1) : QPoint()), image);
}

void DrawInsetFrame(QPainter& canvas, const QRect& rect, TColor color) {
  canvas.save();
  canvas.setBrush(Qt::NoBrush);
  canvas.setPen(ToQColor(color));
  // drawRect paints one pixel beyond the width it is given: for x from 0 to 19 the frame lies on 1
  // and 18.
  canvas.drawRect(rect.adjusted(1, 1, -2, -2));
  canvas.restore();
}

QString DayMonthText(int day, int month) {
  return QStringLiteral("%1.%2").arg(day, 2, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0'));
}

bool ReadDayMonthYear(const QString& text, TDateTime& date) {
  const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
  if (parts.isEmpty() || parts.size() > 2) return false;
  const QStringList dmy = parts[0].split(u'.');
  // Fixed widths are required, so "5.3.2024" fails while "05.03.2024" goes on to the number check.
  // A second part is accepted but left to ReadTimeOfDay.
  if (dmy.size() != 3 || dmy[0].size() != 2 || dmy[1].size() != 2 || dmy[2].size() != 4)
    return false;
  bool okD = false, okM = false, okY = false;
  const int d = dmy[0].toInt(&okD), m = dmy[1].toInt(&okM), y = dmy[2].toInt(&okY);
  return okD && okM && okY && TryEncodeDate(y, m, d, date);
}

bool ReadTimeOfDay(const QString& text, TDateTime& time) {
  const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
  if (parts.size() != 2) return false;
  const QStringList hm = parts[1].split(u':');
  // Exactly hours and minutes: "12:30:15" splits into three and fails. The date part before it is
  // not examined here.
  if (hm.size() != 2) return false;
  bool okH = false, okM = false;
  const int h = hm[0].toInt(&okH), m = hm[1].toInt(&okM);
  return okH && okM && TryEncodeTime(h, m, 0, 0, time);
}

// Swaps the outer bytes and ignores the top one: 0x000000FF becomes 0xFFFF0000, opaque red.
TColor ColorFromTColor(uint32_t value) {
  return 0xFF000000u | ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

uint32_t ColorToTColor(TColor color) {
  return uint32_t(BlueOf(color)) << 16 | uint32_t(GreenOf(color)) << 8 | uint32_t(RedOf(color));
}

QFrame* SetUpPickerWindow(QWidget& window, const QString& name, QSize size) {
  window.setObjectName(name);
  window.setAttribute(Qt::WA_NoMouseReplay);
  window.setFont(DialogFont());
  window.setFixedSize(size);
  QPalette pal = window.palette();
  pal.setColor(QPalette::Window, ToQColor(clBtnFace));
  // A plain QFrame draws its line in WindowText, which the child frame inherits from here.
  pal.setColor(QPalette::WindowText, ToQColor(clBtnShadow));
  window.setPalette(pal);
  window.setAutoFillBackground(true);
  auto* frame = new QFrame(&window);
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame->setLineWidth(1);
  frame->setGeometry(QRect(QPoint(0, 0), size));
  return frame;
}

namespace {

// Being a child of the window, it is deleted together with it. A press sent to the window is
// redirected to the grid; if the grid ignores it, Qt offers the same event object to the parents,
// and the remembered address stops it from going round again.
class TKeyForwarder : public QObject {
 public:
  TKeyForwarder(QWidget& window, TPropEdit& grid) : QObject(&window), FWindow(window), FGrid(grid) {
    window.installEventFilter(this);
    grid.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &FGrid) {
      // Remembered until its release, so that a press the grid leaves is not sent back
      // to it when it comes up to the window.
      if (event->type() == QEvent::KeyPress) FGridKey = event;
      else if (event->type() == QEvent::KeyRelease) FGridKey = nullptr;
      return false;
    }
    if (watched != &FWindow) return false;
    // A later event may be given the same address, so a stale one must not survive the release.
    if (event->type() == QEvent::KeyRelease) FGridKey = nullptr;
    if (event->type() != QEvent::KeyPress) return false;
    if (event == FGridKey) {
      FGridKey = nullptr;
      return false;
    }
    // With the focus moved, later presses reach the grid directly.
    FGrid.setFocus(Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&FGrid, event);
    return true;
  }

 private:
  QWidget& FWindow;
  TPropEdit& FGrid;
  // Compared by address only and not dereferenced, since the event may be gone by then.
  const QEvent* FGridKey = nullptr;
};

}  // namespace

void ForwardKeysToGrid(QWidget& window, TPropEdit& grid) { new TKeyForwarder(window, grid); }

// The geometry is relative to container, which also owns the grid.
TPropEditEx* NewPickerGrid(QWidget* container, QRect geometry, int itemHeight) {
  auto* grid = new TPropEditEx(container);
  grid->setGeometry(geometry);
  grid->BackColor = clBtnFace;
  grid->SetBorderStyle(peNone);
  grid->DefaultItemHeight = itemHeight;
  grid->DividerStyle = peSimple;
  grid->ItemSelection = peAutomatic;
  grid->SetScrollBar(peHidden);
  return grid;
}
