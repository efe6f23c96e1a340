#include "foundation/streamexceptionmask.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

// The caller's mask comes back however the scope ends: normally, through
// an exception, and when the stream has failed meanwhile (restoring a mask
// that meets the state must not throw from the guard).
TEST(StreamExceptionMask, RestoresTheCallersMaskOnEveryExit) {
  const std::ios::iostate all = std::ios::badbit | std::ios::failbit | std::ios::eofbit;
  for (const std::ios::iostate callerMask : {std::ios::goodbit, std::ios::badbit}) {
    std::ostringstream os;
    os.exceptions(callerMask);
    {
      const StreamExceptionMask mask(os, all);
      EXPECT_EQ(os.exceptions(), all);
    }
    EXPECT_EQ(os.exceptions(), callerMask);

    EXPECT_THROW(
        {
          const StreamExceptionMask mask(os, all);
          os.setstate(std::ios::badbit);
        },
        std::ios::failure);
    EXPECT_EQ(os.exceptions(), callerMask);
    EXPECT_TRUE(os.bad());
  }
}

// A stream that has already failed throws at once, with its mask intact.
TEST(StreamExceptionMask, AFailedStreamThrowsOnEntryAndKeepsItsMask) {
  std::ostringstream os;
  os.setstate(std::ios::failbit);
  EXPECT_THROW(StreamExceptionMask(os, std::ios::failbit), std::ios::failure);
  EXPECT_EQ(os.exceptions(), std::ios::goodbit);
}
