// Handing a folder or an address to the desktop: its file manager, mail program or
// browser. Everything that asks the desktop goes through DesktopOpener(), so one place
// decides how it is done.
#pragma once

#include <functional>

class QObject;
class QString;
class QUrl;

class TDesktopOpener {
 public:
  virtual ~TDesktopOpener() = default;

  // Hands url to the desktop and answers later, from the event loop, never within the
  // call; nothing waits meanwhile. opened is false when no program took url: no
  // launcher, or one that ended with a failure (xdg-open's "no method available", exit
  // 3). A launcher still running after LauncherPatienceMs has started a program that
  // it waits for, and counts as opened. No answer once context is gone.
  virtual void Open(const QUrl& url, QObject* context, std::function<void(bool opened)> answer);

  // The desktop's launcher on PATH ("xdg-open"); empty where there is none, and Qt's
  // own way is taken.
  static QString Launcher();
  static constexpr int LauncherPatienceMs = 3000;
};

// The opener in use: the desktop's unless another was installed.
TDesktopOpener& DesktopOpener();
// Installs opener (not owned; it must outlive its use). nullptr restores the desktop's.
void SetDesktopOpener(TDesktopOpener* opener);
// The opener installed; nullptr while the desktop's is in use.
TDesktopOpener* InstalledDesktopOpener();
