// Keeps the main window's frame, title bar included, inside the work area. A window
// manager frames the window some time after it is shown and only then reports the
// frame's margins (on X11 through _NET_FRAME_EXTENTS); until then Qt knows none, and a
// client area set to the whole work area puts the title bar above the screen.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <optional>

class QWidget;
class QWindow;

// Where the client area goes, decided afresh on every report of the window's state: the
// frame is fitted to the work area when its margins become known, and again whenever
// they or the work area change, until the window is moved or resized by someone else.
// From then on the window stays where that put it.
class TFrameFit {
 public:
  // The client geometry to set, or none. frame: the margins as now known (null while no
  // window manager has reported them); geometry: the client geometry now.
  std::optional<QRect> Check(const QMargins& frame, const QRect& geometry, const QRect& workArea);
  bool Ended() const { return FEnded; }

 private:
  bool FPlaced = false;
  bool FEnded = false;
  QMargins FFrame;
  QRect FWorkArea;
  QRect FFrom;    // the geometry the last placement replaced
  QRect FTarget;  // the geometry the last placement set
};

// Applies TFrameFit to a shown top-level window. It checks at once, and again after each
// exposure, move or resize of the window, each change of a property of its native window
// (where the frame's margins arrive) and each change of the work area; checks wait for
// the event loop, so Qt has taken in the change first. Owned by the window.
class TFramePlacement : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit TFramePlacement(QWidget& window);
  ~TFramePlacement() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void Schedule();
  void Place();
  void Stop();

  QWidget& FWindow;
  QPointer<QWindow> FHandle;
  TFrameFit FFit;
  quintptr FNativeId = 0;
  bool FScheduled = false;
  bool FStopped = false;
};
