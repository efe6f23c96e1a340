// VDXWaitCursor: the wait cursor shown over the whole application for the
// length of a scope.
#pragma once

// The constructor sets the application's override cursor to the wait
// cursor; the destructor, or an earlier restore(), puts the previous one
// back, so an error unwinding through a long command never leaves the wait
// cursor behind. Scopes nest. GUI thread only.
class VDXWaitCursor {
 public:
  VDXWaitCursor();
  ~VDXWaitCursor();
  VDXWaitCursor(const VDXWaitCursor&) = delete;
  VDXWaitCursor& operator=(const VDXWaitCursor&) = delete;

  void restore();

 private:
  bool shown_;
};
