#include "app/FramePlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

std::optional<QRect> TFrameFit::Check(const QMargins& frame, const QRect& geometry,
                                      const QRect& workArea) {
  if (FEnded) return std::nullopt;
  // Until a window manager reports a frame the client area is the work area already; a
  // frame it takes away later is a change like any other.
  if ((frame.isNull() && !FPlaced) || workArea.isEmpty()) return std::nullopt;
  if (FPlaced && frame == FFrame && workArea == FWorkArea) {
    // Bounds that are neither the ones set nor a late report of the ones they replaced
    // were chosen by the user (or granted so by the window manager): they stay.
    if (geometry != FTarget && geometry != FFrom) FEnded = true;
    return std::nullopt;
  }
  FPlaced = true;
  FFrame = frame;
  FWorkArea = workArea;
  FFrom = geometry;
  FTarget = workArea.marginsRemoved(frame);
  const auto whole = [this](int device) {
    return int(std::lround(std::ceil(device / FRatio - 1e-6) * FRatio));
  };
  FTarget.setSize(QSize(whole(FTarget.width()), whole(FTarget.height())));
  if (FTarget == geometry) return std::nullopt;
  return FTarget;
}

TFramePlacement::TFramePlacement(QWidget& window)
    : TFrameReports(window), FWindow(window), FFit(window.devicePixelRatio()) {
  auto watchScreen = [this](QScreen* screen) {
    if (screen) connect(screen, &QScreen::availableGeometryChanged, this, [this] { Schedule(); });
  };
  watchScreen(QGuiApplication::primaryScreen());
  connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this, watchScreen](QScreen* screen) {
    watchScreen(screen);
    Schedule();
  });
  Place();
}

// The window is gone by now (the placement is one of its children); only the filters go.
TFramePlacement::~TFramePlacement() { Stop(); }

void TFramePlacement::Place() {
  if (FStopped) return;
  if (QGuiApplication::primaryScreen() == nullptr || FWindow.windowHandle() == nullptr) return;
  const TDeviceFrame now = DeviceFrame(FWindow);
  if (const std::optional<QRect> target = FFit.Check(now.Frame, now.Geometry, DeviceWorkArea()))
    SetDeviceGeometry(FWindow, *target, now.Frame);
  if (FFit.Ended()) Stop();
}

void TFramePlacement::Stop() {
  if (FStopped) return;
  FStopped = true;
  EndReports();
}
