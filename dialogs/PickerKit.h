// What the picker grids share: their look, the spin buttons, the cursor placed on a
// cell, and the day-first date texts that no locale changes.
#pragma once

#include <QFrame>
#include <QPoint>
#include <QRect>
#include <QString>

#include "chart/Types.h"
#include "platform/PropEdit.h"

class QPainter;
class QWidget;

// The grid's centre pixel of rect: left + (width - 1) div 2, top + (height - 1) div 2.
QPoint CellCentre(const QRect& rect);
// The mouse cursor onto a point of widget's client area.
void CursorMoverSetPos(QWidget* widget, QPoint client);
// The mouse cursor onto the centre of row index of grid; nothing for a row without a
// rectangle.
void PointAtRow(TPropEdit& grid, int index);

// The vertical gradient of captions and spin buttons: LighterColor(clBtnFace, 25) at
// the top to clBtnFace at the bottom.
void FillPickerGradient(QPainter& canvas, const QRect& rect);
// A spin button: the gradient, its frame for the state (raised when hot, sunken when
// pressed, none when plain), the image named like the kind word tinted with clBtnText at
// the top-left corner, one pixel right and down while pressed.
void DrawSpinButton(QPainter& canvas, const QRect& rect, const QString& imageName,
                    TPropDrawState state);
// The one-pixel frame inset by one pixel from rect, as the day cells show today.
void DrawInsetFrame(QPainter& canvas, const QRect& rect, TColor color);

// "dd.mm" whatever the locale (the whole date is DocDate's).
QString DayMonthText(int day, int month);
// The date of a "dd.mm.yyyy" or "dd.mm.yyyy hh:nn" text read day first, years 1 to 9999;
// false when it is none. What an opener hands the calendar as its initial date.
bool ReadDayMonthYear(const QString& text, TDateTime& date);
// The time of day of a "dd.mm.yyyy hh:nn" text read day first; false when it has none.
bool ReadTimeOfDay(const QString& text, TDateTime& time);

// ARGB (alpha 255) of a TColor number ($00BBGGRR) and back.
TColor ColorFromTColor(uint32_t value);
uint32_t ColorToTColor(TColor color);

// A drop-down picker is a popup, as the list drop-down is: it takes the keyboard and
// the pointer while it is open, whether or not the window system would activate it.
inline constexpr Qt::WindowFlags PickerWindowFlags =
    Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;

// The body of a drop-down picker's window: its name, the dialog font, a fixed size, the
// face colour and a one-pixel frame over the whole window, which holds the grid. The
// click outside that closes the picker is not replayed.
QFrame* SetUpPickerWindow(QWidget& window, const QString& name, QSize size);
// From now on a key press that reaches the picker's window without passing its grid
// (sent to the window itself) goes to the grid, which takes the focus.
void ForwardKeysToGrid(QWidget& window, TPropEdit& grid);
// What every picker's grid has: the face colour, no border, simple dividers, automatic
// selection and no scroll bar, at geometry inside its container.
TPropEditEx* NewPickerGrid(QWidget* container, QRect geometry, int itemHeight);
