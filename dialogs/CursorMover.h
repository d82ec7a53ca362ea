// Where the mouse cursor is and moving it. Every drop-down and dialog that reads or
// places the cursor goes through CursorMover(), so one place decides how it is done.
#pragma once

#include <QPoint>

class TCursorMover {
 public:
  virtual ~TCursorMover() = default;
  // The cursor's position in screen coordinates.
  virtual QPoint Pos() const;
  // Moves the cursor to a point in screen coordinates.
  virtual void SetPos(QPoint global);
};

// The mover in use: the real cursor unless another was installed.
TCursorMover& CursorMover();
// Installs mover (not owned; it must outlive its use). nullptr restores the real one.
void SetCursorMover(TCursorMover* mover);
// The mover installed; nullptr while the real one is in use.
TCursorMover* InstalledCursorMover();
