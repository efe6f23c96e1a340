// VDXException: a core error that can cross Qt's concurrent-run boundary.
#pragma once

#include <QException>

#include "foundation/exception.h"

// Carries the four values of an Exception (where, what, call list and
// counter) and meets QException's contract, so that an error raised in a
// function run by Qt Concurrent reaches the thread that waits for it.
// main names it first among its handlers.
class VDXException : public QException, public Exception {
 public:
  // The defaults of Exception.
  VDXException();
  // A copy of e's four values.
  explicit VDXException(const Exception& e);
  ~VDXException() override;

  // Throws a copy of itself, as a VDXException.
  void raise() const override;
  // A new heap copy, which the caller (Qt) owns.
  VDXException* clone() const override;
};
