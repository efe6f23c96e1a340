// VDXWaitCursor: the wait cursor for the length of a scope.
#pragma once

#include <QGuiApplication>

// Shown over every window of the program while a command works without a
// progress dialog; put back however the scope ends.
class VDXWaitCursor {
 public:
  VDXWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~VDXWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  VDXWaitCursor(const VDXWaitCursor&) = delete;
  VDXWaitCursor& operator=(const VDXWaitCursor&) = delete;
};
