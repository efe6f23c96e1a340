// Waiting for signals in tests without sleeping: the event loop runs (and
// queued signals are delivered) until enough signals have arrived.
#pragma once

#include <QSignalSpy>

// True once the spy holds at least `count` signals; false when one wait of
// `timeoutMs` passes without a new one (the test then fails instead of
// hanging).
inline bool waitForSignals(QSignalSpy& spy, int count, int timeoutMs = 30000) {
  while (spy.count() < count)
    if (!spy.wait(timeoutMs)) return false;
  return true;
}

// True once done() holds, checked after each signal the spy records.
template <class Done>
bool waitUntil(QSignalSpy& spy, Done done, int timeoutMs = 30000) {
  while (!done())
    if (!spy.wait(timeoutMs)) return false;
  return true;
}
