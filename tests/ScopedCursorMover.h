// A cursor mover installed for one scope, and the one it found put back on every way out
// of it, a failed ASSERT included, so that no later test reaches a mover that has gone.
#pragma once

#include "dialogs/CursorMover.h"

class TScopedCursorMover {
 public:
  // mover must outlive the guard: declare it first.
  explicit TScopedCursorMover(TCursorMover& mover) : FFound(InstalledCursorMover()) {
    SetCursorMover(&mover);
  }
  ~TScopedCursorMover() { SetCursorMover(FFound); }
  TScopedCursorMover(const TScopedCursorMover&) = delete;
  TScopedCursorMover& operator=(const TScopedCursorMover&) = delete;

 private:
  TCursorMover* FFound;
};
