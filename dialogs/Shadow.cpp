/*
 * Draws a drop-down's shadow into an image and shows it in a separate window with a hole where the
 * drop-down lies. ShowFor does the work in order: size and mask, shadow image, check for a
 * compositing manager, then the translucent or opaque route, and show last. paintEvent merely
 * copies the image that Painted selects. The compositing check asks the X server at each opening,
 * so a manager started or stopped in between is noticed.
 */
#include "dialogs/Shadow.h"

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include "chart/ChartHelpers.h"
#include "platform/SystemColors.h"

namespace {

// Added on both sides but only once in height, as the shadow has no strip on the edge opposite its
// dark end.
constexpr int kStrip = 5;

}  // namespace

QByteArray CompositingSelectionName(const QString& display) {
  int screen = 0;
  // Searching from the last colon keeps dots in a host name out: "a.b:0" has none after it and
  // gives screen 0. So does a suffix that is no number.
  const int colon = int(display.lastIndexOf(QLatin1Char(':')));
  const int dot = colon < 0 ? -1 : int(display.indexOf(QLatin1Char('.'), colon + 1));
  if (dot >= 0) {
    bool ok = false;
    const int number = display.mid(dot + 1).toInt(&ok);
    if (ok && number >= 0) screen = number;
  }
  return "_NET_WM_CM_S" + QByteArray::number(screen);
}

bool CompositingManagerRunning() {
#if QT_CONFIG(xcb)
  // Null when Qt runs on another platform plugin, for instance Wayland; the answer is then false.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return false;
  // libxcb is in the process whenever Qt runs on X11; taking its functions from there
  // keeps the program free of a link-time dependency on it.
  using InternAtom = xcb_intern_atom_cookie_t (*)(xcb_connection_t*, uint8_t, uint16_t, const char*);
  using InternAtomReply = xcb_intern_atom_reply_t* (*)(xcb_connection_t*, xcb_intern_atom_cookie_t,
                                                       xcb_generic_error_t**);
  using GetOwner = xcb_get_selection_owner_cookie_t (*)(xcb_connection_t*, xcb_atom_t);
  using GetOwnerReply = xcb_get_selection_owner_reply_t* (*)(
      xcb_connection_t*, xcb_get_selection_owner_cookie_t, xcb_generic_error_t**);
  auto internAtom = reinterpret_cast<InternAtom>(dlsym(RTLD_DEFAULT, "xcb_intern_atom"));
  auto internAtomReply = reinterpret_cast<InternAtomReply>(dlsym(RTLD_DEFAULT, "xcb_intern_atom_reply"));
  auto getOwner = reinterpret_cast<GetOwner>(dlsym(RTLD_DEFAULT, "xcb_get_selection_owner"));
  auto getOwnerReply = reinterpret_cast<GetOwnerReply>(dlsym(RTLD_DEFAULT, "xcb_get_selection_owner_reply"));
  if (!internAtom || !internAtomReply || !getOwner || !getOwnerReply) return false;

  const QByteArray name = CompositingSelectionName(qEnvironmentVariable("DISPLAY"));
  // The argument 1 asks for an existing atom only, so the query does not create the name. Replies
  // are allocated by libxcb and must be released with free.
  xcb_intern_atom_reply_t* atom =
      internAtomReply(connection, internAtom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
  if (!atom) return false;
  const xcb_atom_t selection = atom->atom;
  free(atom);
  if (selection == XCB_ATOM_NONE) return false;  // never interned: nobody owns it
  xcb_get_selection_owner_reply_t* owner =
      getOwnerReply(connection, getOwner(connection, selection), nullptr);
  if (!owner) return false;
  const bool owned = owner->owner != XCB_WINDOW_NONE;
  free(owner);
  return owned;
#else
  return false;
#endif
}

TShadowForm::TShadowForm() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                                   Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
  setWindowTitle(QStringLiteral("Shadow form"));
  setAttribute(Qt::WA_DeleteOnClose);
  // The drop-down must keep the keyboard while its shadow appears.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ToQColor(clBtnFace));
  setPalette(palette);
}

// For a form of 100 by 50 at (200, 300) the window is 110 by 55. Below, it sits at (195, 300) with
// the hole at (5, 0); above, at (195, 295) with the hole at (5, 5).
void TShadowForm::ShowFor(const QWidget* form, bool above) {
  if (!form) return;
  const QRect area = form->geometry();
  const int w = area.width() + 2 * kStrip;
  const int h = area.height() + kStrip;
  const QPoint at(area.left() - kStrip, above ? area.top() - kStrip : area.top());

  setFixedSize(w, h);
  const QRect cut = above ? QRect(kStrip, kStrip, area.width(), area.height())
                          : QRect(kStrip, 0, area.width(), area.height());
  setMask(QRegion(0, 0, w, h).subtracted(QRegion(cut)));

  FBitmap = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  FBitmap.fill(Qt::transparent);
  {
    QPainter painter(&FBitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, w, h), 5, 5);
    QLinearGradient gradient(0, 0, 0, h);
    const QColor clear = ToQColor(WithAlpha(0xFFFFFFFFu, 0));
    const QColor dark = ToQColor(WithAlpha(clBtnShadow, 100));
    // The dark end, alpha 100 of 255, faces away from the form: the top when above, else the
    // bottom.
    gradient.setColorAt(0, above ? dark : clear);
    gradient.setColorAt(1, above ? clear : dark);
    painter.fillPath(path, gradient);
  }

  FTranslucent = CompositingManagerRunning();
  FOpaque = QImage();
  if (FTranslucent) {
    // Has to be set before show creates the native window, or it may not get an alpha channel.
    setAttribute(Qt::WA_TranslucentBackground);
  } else {
    // Transparent pixels would come out black: show the shadow over what lies beneath.
    QScreen* screen = QGuiApplication::screenAt(at + QPoint(w / 2, h / 2));
    // The shadow's centre can lie outside every screen; the form's own screen then serves.
    if (!screen) screen = form->screen();
    // grabWindow counts from the screen's corner: on a screen starting at x 1920, a shadow at 2000
    // is grabbed from 80. It runs before show, so the shadow is not in its own picture.
    const QPixmap beneath =
        screen ? screen->grabWindow(0, at.x() - screen->geometry().x(), at.y() - screen->geometry().y(), w, h)
               : QPixmap();
    // Returning here skips show; the window stays hidden until its owner closes it.
    if (beneath.isNull()) return;
    FOpaque = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    // The face colour backs any part the picture does not cover, so the result stays opaque.
    FOpaque.fill(ToQColor(clBtnFace));
    QPainter painter(&FOpaque);
    painter.drawPixmap(0, 0, beneath);
    painter.drawImage(0, 0, FBitmap);
  }
  move(at);
  show();
  raise();
}

void TShadowForm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Replaces the pixels, alpha included; blending would add the shadow to what the window already
  // holds.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, Painted());
}
