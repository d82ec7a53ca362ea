// Keeps the main window's frame, title bar included, inside the work area. Until the
// window manager reports the frame (platform/WindowFrame.h) Qt knows none, and a client
// area set to the whole work area puts the title bar above the screen.
#pragma once

#include <QMargins>
#include <QRect>
#include <optional>

#include "platform/WindowFrame.h"

class QWidget;

// Where the client area goes, decided afresh on every report of the window's state: the
// frame is fitted to the work area when its margins become known, and again whenever
// they or the work area change, until the window is moved or resized by someone else.
// From then on the window stays where that put it. All in device pixels: at a ratio of 2
// a frame of odd margins fits only so.
class TFrameFit {
 public:
  // ratio: device pixels per logical pixel. The window takes whole logical pixels only,
  // so a client size that is none grows to the next that is (the frame's far edge then
  // lies under a device pixel beyond the work area, where a size short of it would leave
  // a strip of the desktop).
  explicit TFrameFit(qreal ratio = 1) : FRatio(ratio) {}
  // The client geometry to set, or none. frame: the margins as now known (null while no
  // window manager has reported them); geometry: the client geometry now.
  std::optional<QRect> Check(const QMargins& frame, const QRect& geometry, const QRect& workArea);
  bool Ended() const { return FEnded; }

 private:
  qreal FRatio = 1;
  bool FPlaced = false;
  bool FEnded = false;
  QMargins FFrame;
  QRect FWorkArea;
  QRect FFrom;    // the geometry the last placement replaced
  QRect FTarget;  // the geometry the last placement set
};

// Applies TFrameFit to a shown top-level window. It checks at once, and again on each
// report of the window (TFrameReports) and each change of the work area. Owned by the
// window.
class TFramePlacement : public TFrameReports {
 public:
  explicit TFramePlacement(QWidget& window);
  ~TFramePlacement() override;

 protected:
  void Report() override { Place(); }

 private:
  void Place();
  void Stop();

  QWidget& FWindow;
  TFrameFit FFit;
  bool FStopped = false;
};
