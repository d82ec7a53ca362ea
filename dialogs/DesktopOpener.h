// Handing a folder or an address to the desktop: its file manager, mail program or
// browser. Everything that asks the desktop goes through DesktopOpener(), so one place
// decides how it is done.
#pragma once

class QUrl;

class TDesktopOpener {
 public:
  virtual ~TDesktopOpener() = default;
  // False when no program took url, as on a bare desktop.
  virtual bool Open(const QUrl& url);
};

// The opener in use: the desktop's unless another was installed.
TDesktopOpener& DesktopOpener();
// Installs opener (not owned; it must outlive its use). nullptr restores the desktop's.
void SetDesktopOpener(TDesktopOpener* opener);
// The opener installed; nullptr while the desktop's is in use.
TDesktopOpener* InstalledDesktopOpener();
