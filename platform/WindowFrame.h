// A top-level window as the window manager frames it. A window manager frames a window
// some time after it is shown, moves it where it goes and only then reports the frame's
// margins (on X11 through _NET_FRAME_EXTENTS); until then Qt knows neither.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;
class QWindow;

// Calls Report() from the event loop after each exposure, move or resize of a shown
// top-level window, each change of a property of its native window (where the frame's
// margins arrive) and each reparenting of it (framing), and after Schedule(); by then Qt
// has taken in the change. A child of the window.
class TFrameReports : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit TFrameReports(QWidget& window);
  ~TFrameReports() override;

 protected:
  virtual void Report() = 0;
  void Schedule();
  // No more reports.
  void EndReports();
  QWidget& ReportedWindow() const { return FWindow; }

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QWidget& FWindow;
  QPointer<QWindow> FHandle;
  quintptr FNativeId = 0;
  bool FScheduled = false;
  bool FEnded = false;
};

// A window's frame and client area in device pixels: on X11 as the X server has them, so
// that margins of an odd number of device pixels stay exact at a pixel ratio of 2;
// elsewhere Qt's, times the ratio. Frame is null while no window manager frames it.
struct TDeviceFrame {
  QMargins Frame;
  QRect Geometry;
};
TDeviceFrame DeviceFrame(const QWidget& window);

// The primary screen's work area in device pixels.
QRect DeviceWorkArea();

// Moves and sizes the window's client area to geometry, in device pixels. frame: its
// frame's margins as DeviceFrame gives them.
void SetDeviceGeometry(QWidget& window, const QRect& geometry, const QMargins& frame);

// Where a configure request puts a client area at geometry: a window of north-west
// gravity names its frame's top-left corner, one of static gravity its own.
QPoint RequestedPosition(const QRect& geometry, const QMargins& frame, bool northWestGravity);
