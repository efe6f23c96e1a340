// VDXSheetWork: what the measurement sheets of one window share while they
// compute: whether a computation is under way and whether it must stop.
#pragma once

#include <functional>

// The sheets fill themselves in long loops that let pending events run
// (VDXSheetProgress), so the user may close the window, and the stack may
// change or close, in the middle of a loop. The window tells the work to
// stop; each loop asks after every round of events and, once told, leaves
// the stack alone and empties its sheet. Computations may nest (one
// sheet's loop lets another start); the window acts on what it put off
// (a close) once the outermost ends. GUI thread only.
class VDXSheetWork {
 public:
  // `idle` runs each time the outermost computation ends.
  explicit VDXSheetWork(std::function<void()> idle = {});

  bool isBusy() const { return depth_ > 0; }
  // The computations under way stop at their next round of events; later
  // ones run (the stop ends with the outermost computation). Nothing when
  // none is under way.
  void stop();
  // Every computation, now and later, stops at its first round of events:
  // its stack is gone.
  void end() { ended_ = true; }
  bool stopRequested() const { return stopped_ || ended_; }
  // The stack is gone: nothing of it may be read any more.
  bool isEnded() const { return ended_; }

  // Marks a computation under way for the length of a scope.
  class Scope {
   public:
    explicit Scope(VDXSheetWork* work);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    VDXSheetWork* work_;
  };

 private:
  int depth_ = 0;
  bool stopped_ = false;
  bool ended_ = false;
  std::function<void()> idle_;
};
