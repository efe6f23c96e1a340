// StreamExceptionMask: setting and restoring a stream's exception mask.
#include "foundation/streamexceptionmask.h"

StreamExceptionMask::StreamExceptionMask(std::ios& stream, std::ios::iostate mask)
    : stream_(stream), saved_(stream.exceptions()) {
  try {
    stream_.exceptions(mask);
  } catch (const std::ios::failure&) {
    // A stream already failed throws at once; no destructor will run.
    restore();
    throw;
  }
}

StreamExceptionMask::~StreamExceptionMask() { restore(); }

void StreamExceptionMask::restore() noexcept {
  try {
    stream_.exceptions(saved_);
  } catch (const std::ios::failure&) {
    // The mask is set before the state check throws; the caller's stream
    // reports its own state from here on.
  }
}
