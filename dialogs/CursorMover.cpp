/*
 * Hands out one shared cursor mover: the installed one or, while that pointer is null, a static
 * one that drives the real cursor.
 */
#include "dialogs/CursorMover.h"

#include <QCursor>

QPoint TCursorMover::Pos() const { return QCursor::pos(); }

void TCursorMover::SetPos(QPoint global) { QCursor::setPos(global); }

namespace {
TCursorMover RealMover;
TCursorMover* Installed = nullptr;
}  // namespace

TCursorMover& CursorMover() { return Installed ? *Installed : RealMover; }

void SetCursorMover(TCursorMover* mover) { Installed = mover; }

TCursorMover* InstalledCursorMover() { return Installed; }
