#include "dialogs/DesktopOpener.h"

#include <QDesktopServices>
#include <QUrl>

bool TDesktopOpener::Open(const QUrl& url) { return QDesktopServices::openUrl(url); }

namespace {
TDesktopOpener RealOpener;
TDesktopOpener* Installed = nullptr;
}  // namespace

TDesktopOpener& DesktopOpener() { return Installed ? *Installed : RealOpener; }

void SetDesktopOpener(TDesktopOpener* opener) { Installed = opener; }

TDesktopOpener* InstalledDesktopOpener() { return Installed; }
