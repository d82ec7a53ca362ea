#include "app/DisplayCheck.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

#include <xcb/xcb.h>

namespace {

// The platforms Qt is told to try in turn: the last -platform argument, else
// QT_QPA_PLATFORM, each without its ":" options. Empty when nothing names one.
QStringList NamedPlatforms(int argc, char** argv) {
  QString named = qEnvironmentVariable("QT_QPA_PLATFORM");
  for (int i = 1; i + 1 < argc; ++i) {
    const QByteArray argument(argv[i]);
    if (argument == "-platform" || argument == "--platform") named = QString::fromLocal8Bit(argv[i + 1]);
  }
  QStringList platforms;
  for (const QString& entry : named.split(u';', Qt::SkipEmptyParts)) {
    const QString platform = entry.section(u':', 0, 0).trimmed();
    if (!platform.isEmpty()) platforms.append(platform);
  }
  return platforms;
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
  // Another platform on the list may start where X11 cannot.
  const QStringList platforms = NamedPlatforms(argc, argv);
  for (const QString& platform : platforms)
    if (platform != u"xcb") return {};
  if (platforms.isEmpty() && WaylandMayServe()) return {};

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
