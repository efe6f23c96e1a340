// ViewerRandomMotion: a view turning about its three axes at once, now
// and then reversing one of them.
#pragma once

#include "app/render/viewermotion.h"
#include "foundation/randomgenerator.h"

// Each step reverses each axis's direction with probability 0.001 (one
// uniform draw per axis, x first), adds direction times angle to each
// angle, and brings an angle above 180 down by 360, or one below -180 up
// by 360. The generator is seeded from the clock (by the second).
class ViewerRandomMotion : public ViewerMotion {
  Q_OBJECT

 public:
  ViewerRandomMotion();

  // Reseeds the draws, so that a sequence can be repeated.
  void seed(long seed) { random_.init(seed); }
  const Vector<int>& getDirection() const { return direction_; }

 public slots:
  void step() override;

 private:
  RandomGenerator random_;
  Vector<int> direction_;
};
