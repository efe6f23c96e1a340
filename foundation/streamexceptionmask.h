// StreamExceptionMask: a scope guard that sets a stream's exception mask and
// puts the previous one back however the scope ends.
#pragma once

#include <ios>

// Writers set a mask so that a failing stream throws in the middle of a
// body; the caller's stream must come back with the mask it had, also when
// the body throws. Setting the mask on a stream that has already failed
// throws std::ios::failure at once, the old mask restored. Restoring never
// throws: std::ios::exceptions() would when the stream's state meets the
// old mask, and a guard may run while another exception unwinds (the mask
// is in place all the same).
class StreamExceptionMask {
 public:
  StreamExceptionMask(std::ios& stream, std::ios::iostate mask);
  ~StreamExceptionMask();
  StreamExceptionMask(const StreamExceptionMask&) = delete;
  StreamExceptionMask& operator=(const StreamExceptionMask&) = delete;

 private:
  void restore() noexcept;

  std::ios& stream_;
  const std::ios::iostate saved_;
};
