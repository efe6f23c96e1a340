// The wait cursor of a scope.
#include "app/widgets/vdxwaitcursor.h"

#include <QCursor>
#include <QGuiApplication>

VDXWaitCursor::VDXWaitCursor() : shown_(true) {
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

VDXWaitCursor::~VDXWaitCursor() { restore(); }

// The flag makes the restore act once, so an early restore() followed by the destructor pops only
// this scope's override cursor.
void VDXWaitCursor::restore() {
  if (!shown_) return;
  shown_ = false;
  QGuiApplication::restoreOverrideCursor();
}
