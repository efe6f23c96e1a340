// Fixtures of the benchmarks whose set-up may fail (a window the X server
// never shows, a stack that does not read back): the failure becomes the
// benchmark's failed check, reported and named like a wrong result
// (benchmarkrun.h), and the program goes on with the other benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>

#include "foundation/exception.h"

// Ends a fixture's set-up that cannot go on; `what` says what is missing.
[[noreturn]] inline void failSetUp(const std::string& what) {
  throwError<Exception>("benchmark set-up", what);
}

// The fixture made from the arguments, or null when its set-up threw (by
// failSetUp or from the code it calls): the benchmark has then failed its
// check and returns before its loop.
template <class Fixture, class... Arguments>
std::unique_ptr<Fixture> setUpFixture(benchmark::State& state, Arguments&&... arguments) {
  try {
    return std::make_unique<Fixture>(std::forward<Arguments>(arguments)...);
  } catch (const Exception& error) {
    state.SkipWithError(("the set-up failed: " + error.getWhat()).c_str());
  }
  return nullptr;
}
