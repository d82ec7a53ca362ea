#include "app/DisplayCheck.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

#include <xcb/xcb.h>

namespace {

// The platform Qt is told to use: the last -platform argument, else QT_QPA_PLATFORM; only
// the first of a ";" list and without its ":" options. Empty when nothing names one.
QString NamedPlatform(int argc, char** argv) {
  QString named = qEnvironmentVariable("QT_QPA_PLATFORM");
  for (int i = 1; i + 1 < argc; ++i) {
    const QByteArray argument(argv[i]);
    if (argument == "-platform" || argument == "--platform") named = QString::fromLocal8Bit(argv[i + 1]);
  }
  return named.section(u';', 0, 0).section(u':', 0, 0).trimmed();
}

// Qt tries Wayland first in a Wayland session, and X11 only when its plugin fails.
bool WaylandMayServe() {
  const bool session = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                       qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland";
  if (!session) return false;
  const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
  return !plugins.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

}  // namespace

QString UnreachableDisplay(int argc, char** argv) {
  const QString platform = NamedPlatform(argc, argv);
  if (!platform.isEmpty() && platform != u"xcb") return {};
  if (platform.isEmpty() && WaylandMayServe()) return {};

  const QString display = qEnvironmentVariable("DISPLAY");
  if (!display.isEmpty()) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (reached) return {};
  }
  const QString program = argc > 0 ? QString::fromLocal8Bit(argv[0]) : QStringLiteral("morvalith");
  const QString why = display.isEmpty() ? QStringLiteral("DISPLAY is not set")
                                        : QStringLiteral("no X server answers at %1").arg(display);
  return QStringLiteral("morvalith needs an X display (%1); without a desktop run it as "
                        "xvfb-run -a -s \"-screen 0 1280x800x24\" %2")
      .arg(why, program);
}
