// A desktop opener installed for one scope, and the one it found put back on every way
// out of it, so that no later test reaches an opener that has gone.
#pragma once

#include <QList>
#include <QUrl>

#include "dialogs/DesktopOpener.h"

// Takes every address and answers as told, as a desktop with or without the programs.
class TRecordingOpener : public TDesktopOpener {
 public:
  explicit TRecordingOpener(bool opens) : Opens(opens) {}
  bool Open(const QUrl& url) override {
    Urls.append(url);
    return Opens;
  }
  bool Opens;
  QList<QUrl> Urls;
};

class TScopedDesktopOpener {
 public:
  // opener must outlive the guard: declare it first.
  explicit TScopedDesktopOpener(TDesktopOpener& opener) : FFound(InstalledDesktopOpener()) {
    SetDesktopOpener(&opener);
  }
  ~TScopedDesktopOpener() { SetDesktopOpener(FFound); }
  TScopedDesktopOpener(const TScopedDesktopOpener&) = delete;
  TScopedDesktopOpener& operator=(const TScopedDesktopOpener&) = delete;

 private:
  TDesktopOpener* FFound;
};
