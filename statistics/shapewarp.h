// ShapeWarp<T>: the base of the non-rigid shape registrations (warps),
// whose fit yields a displacement field.
#pragma once

#include "statistics/shaperegistration.h"

// A warp carries vertex i of a source shape onto (or near) vertex i of a
// target shape and moves any other point by the same smooth field. It keeps
// a trace level that no warp consults. Exists for float, double and long
// double.
template <class T>
class ShapeWarp : public ShapeRegistration<T> {
 public:
  // Trace level 0.
  ShapeWarp();
  ~ShapeWarp() override;

  void setTrace(int level) { trace_ = level; }
  int getTrace() const { return trace_; }

 private:
  int trace_;
};
