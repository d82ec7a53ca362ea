/*
 * Reads and sets a window's frame margins and client rectangle in device pixels, asking the X
 * server where there is one and otherwise scaling Qt's logical values by the pixel ratio.
 * TFrameReports watches both Qt's events and the raw xcb events of one window and folds bursts of
 * them into a single later Report call. The margins that DeviceFrame returns are what
 * SetDeviceGeometry expects back, because a request may have to name the frame's corner instead of
 * the client's. Queries to the server wait for a reply, and a failed one falls back to Qt's value.
 */
#include "platform/WindowFrame.h"

#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// xcb hands out replies allocated with malloc, so they must go through free, not delete.
struct TFree {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using TReply = std::unique_ptr<T, TFree>;

// Null without an application object or when Qt does not run on X11; the callers then use Qt's own
// values.
xcb_connection_t* X11Connection() {
  if (qGuiApp == nullptr) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  // The 0 lets the server create a name it does not know yet, so the result stays valid for the
  // statics below even if the window manager starts later.
  const TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a property, at most count of them; empty when it is not set.
std::vector<uint32_t> Cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                xcb_atom_t type, uint32_t count) {
  std::vector<uint32_t> values;
  if (property == XCB_ATOM_NONE) return values;
  const TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, count), nullptr));
  // An unset property comes back with format 0, and 8-bit or 16-bit data cannot be read as
  // uint32_t.
  if (!reply || reply->format != 32) return values;
  const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes, while count above is in 32-bit units: four values are 16 bytes.
  values.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
  return values;
}

xcb_window_t RootWindow(xcb_connection_t* connection) {
  const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  return screens.rem > 0 ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Position and size are rounded separately: at a ratio of 1.5, x 101 becomes 152 and width 33
// becomes 50.
QRect Scaled(const QRect& r, qreal ratio) {
  return QRect(qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio),
               qRound(r.height() * ratio));
}

QMargins Scaled(const QMargins& m, qreal ratio) {
  return QMargins(qRound(m.left() * ratio), qRound(m.top() * ratio), qRound(m.right() * ratio),
                  qRound(m.bottom() * ratio));
}

qreal RatioOf(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle != nullptr ? handle->devicePixelRatio() : window.devicePixelRatioF();
}

}  // namespace

TFrameReports::TFrameReports(QWidget& window) : QObject(&window), FWindow(window) {
  // winId creates the native window if there is none yet, so it must come before windowHandle,
  // which would otherwise be null.
  FNativeId = quintptr(window.winId());
  FHandle = window.windowHandle();
  if (FHandle) FHandle->installEventFilter(this);
  // This filter sees the native events of the whole application, hence the comparison with
  // FNativeId in nativeEventFilter.
  QCoreApplication::instance()->installNativeEventFilter(this);
}

TFrameReports::~TFrameReports() { EndReports(); }

void TFrameReports::Schedule() {
  // One timer at a time: many moves before the event loop comes round give one Report.
  if (FScheduled || FEnded) return;
  FScheduled = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the call, so that Report may schedule the next one. FEnded is asked again
    // because EndReports may have run while the timer waited.
    FScheduled = false;
    if (!FEnded) Report();
  });
}

// May be called repeatedly, as the destructor calls it too. At shutdown the application object or
// the QWindow may already be gone, so both are tested.
void TFrameReports::EndReports() {
  if (FEnded) return;
  FEnded = true;
  if (QCoreApplication* application = QCoreApplication::instance())
    application->removeNativeEventFilter(this);
  if (FHandle) FHandle->removeEventFilter(this);
}

bool TFrameReports::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Move:
    case QEvent::Resize:
      Schedule();
      break;
    default:
      break;
  }
  // The events are only observed; true would keep them from the window.
  return false;
}

bool TFrameReports::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  xcb_window_t window = XCB_WINDOW_NONE;
  // The top bit marks an event sent by another client. It is masked off so that 156 is recognised
  // as 28, a property change.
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

TDeviceFrame DeviceFrame(const QWidget& window) {
  const qreal ratio = RatioOf(window);
  // Qt's values are the starting point; each early return below hands back what is known so far.
  TDeviceFrame result{Scaled(window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins(), ratio),
                      Scaled(window.geometry(), ratio)};
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || window.windowHandle() == nullptr) return result;
  const auto id = xcb_window_t(window.winId());
  const TReply<xcb_get_geometry_reply_t> size(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
  if (!size) return result;
  // The geometry reply gives a position relative to the parent, which is the frame once the window
  // is framed. Translating the window's own 0,0 to the root gives the place on the screen.
  const TReply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, id, size->root, 0, 0), nullptr));
  if (!place) return result;
  result.Geometry = QRect(place->dst_x, place->dst_y, size->width, size->height);
  // left, right, top, bottom; a window manager without the property keeps Qt's margins
  static const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  const std::vector<uint32_t> frame = Cardinals(connection, id, extents, XCB_ATOM_CARDINAL, 4);
  // The property's order differs from that of QMargins: 1, 2, 30, 4 becomes left 1, top 30, right
  // 2, bottom 4.
  if (frame.size() == 4) result.Frame = QMargins(int(frame[0]), int(frame[2]), int(frame[1]), int(frame[3]));
  return result;
}

QRect DeviceWorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return QRect();
  const qreal ratio = screen->devicePixelRatio();
  const QRect scaled = Scaled(screen->availableGeometry(), ratio);
  xcb_connection_t* connection = X11Connection();
  // At a ratio of 1 logical and device pixels agree, so the server need not be asked.
  if (connection == nullptr || ratio == 1) return scaled;
  // Qt's work area is in whole logical pixels; the desktop's own is exact.
  static const xcb_atom_t workArea = Atom(connection, "_NET_WORKAREA");
  const std::vector<uint32_t> area = Cardinals(connection, RootWindow(connection), workArea, XCB_ATOM_CARDINAL, 4);
  if (area.size() != 4) return scaled;
  // The property describes a whole desktop, which may span several monitors, so it is cut to the
  // primary screen. If nothing remains, Qt's area is used.
  const QRect exact = QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3])) &
                      Scaled(screen->geometry(), ratio);
  return exact.isEmpty() ? scaled : exact;
}

QPoint RequestedPosition(const QRect& geometry, const QMargins& frame, bool northWestGravity) {
  // With a client corner at 100,130 and a frame of 2 left and 30 top, north-west gravity requests
  // 98,100 and static gravity 100,130.
  return northWestGravity ? geometry.topLeft() - QPoint(frame.left(), frame.top()) : geometry.topLeft();
}

void SetDeviceGeometry(QWidget& window, const QRect& geometry, const QMargins& frame) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || window.windowHandle() == nullptr) {
    const qreal ratio = RatioOf(window);
    // Dividing by the ratio rounds to whole logical pixels: 301 at a ratio of 2 becomes 151.
    window.setGeometry(Scaled(geometry, 1 / ratio));
    return;
  }
  // Qt places in whole logical pixels: the request goes to the X server as it is.
  const auto id = xcb_window_t(window.winId());
  const std::vector<uint32_t> hints =
      Cardinals(connection, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 18);
  constexpr uint32_t kWinGravityFlag = 1u << 9;
  constexpr uint32_t kStaticGravity = 10;
  // The flags come first and the gravity last. Absent hints, an unset flag or any other gravity
  // count as north-west.
  const bool northWest = !(hints.size() == 18 && (hints[0] & kWinGravityFlag) && hints[17] == kStaticGravity);
  const QPoint at = RequestedPosition(geometry, frame, northWest);
  // The values must follow the order X, Y, width, height. Negative positions travel as two's
  // complement.
  const uint32_t values[] = {uint32_t(at.x()), uint32_t(at.y()), uint32_t(geometry.width()),
                             uint32_t(geometry.height())};
  xcb_configure_window(connection, id,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                           XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  // xcb buffers requests, so without the flush the move could wait until something else is sent.
  xcb_flush(connection);
}
