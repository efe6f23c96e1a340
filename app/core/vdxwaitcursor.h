// VDXWaitCursor: the application's wait cursor for the length of a scope.
#pragma once

#include <QGuiApplication>

// Sets the override cursor to Qt's wait shape and restores the previous
// one however the scope ends (an error on its way to the GUI guard
// included). Scopes nest, as Qt's override cursors do. GUI thread only.
class VDXWaitCursor {
 public:
  VDXWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~VDXWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  VDXWaitCursor(const VDXWaitCursor&) = delete;
  VDXWaitCursor& operator=(const VDXWaitCursor&) = delete;
};
