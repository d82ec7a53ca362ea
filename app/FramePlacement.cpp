#include "app/FramePlacement.h"

#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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
  if (FTarget == geometry) return std::nullopt;
  return FTarget;
}

TFramePlacement::TFramePlacement(QWidget& window) : QObject(&window), FWindow(window) {
  FHandle = window.windowHandle();
  if (FHandle) FHandle->installEventFilter(this);
  FNativeId = quintptr(window.winId());
  QCoreApplication::instance()->installNativeEventFilter(this);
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

bool TFramePlacement::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Move:
    case QEvent::Resize:
      Schedule();
      break;
    default:
      break;
  }
  return false;
}

bool TFramePlacement::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  xcb_window_t window = XCB_WINDOW_NONE;
  switch (event->response_type & ~0x80) {
    // _NET_FRAME_EXTENTS is a property of the client window; framing reparents it.
    case XCB_PROPERTY_NOTIFY:
      window = reinterpret_cast<const xcb_property_notify_event_t*>(event)->window;
      break;
    case XCB_REPARENT_NOTIFY:
      window = reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window;
      break;
    default:
      return false;
  }
  if (window == FNativeId) Schedule();
  return false;
}

void TFramePlacement::Schedule() {
  if (FScheduled || FStopped) return;
  FScheduled = true;
  QTimer::singleShot(0, this, [this] {
    FScheduled = false;
    Place();
  });
}

void TFramePlacement::Place() {
  if (FStopped) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr || FHandle == nullptr) return;
  if (const std::optional<QRect> target =
          FFit.Check(FHandle->frameMargins(), FWindow.geometry(), screen->availableGeometry()))
    FWindow.setGeometry(*target);
  if (FFit.Ended()) Stop();
}

void TFramePlacement::Stop() {
  if (FStopped) return;
  FStopped = true;
  if (QCoreApplication* application = QCoreApplication::instance())
    application->removeNativeEventFilter(this);
  if (FHandle) FHandle->removeEventFilter(this);
}
