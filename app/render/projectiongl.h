// ProjectionGL: how a 3-D view projects: in perspective of a strength, or
// orthographically.
#pragma once

// A plain value: perspective with strength 1 at first. The strength is not
// bounded here (the pose panel offers 1 to 5); a larger one brings the eye
// nearer the scene.
class ProjectionGL {
 public:
  ProjectionGL() = default;

  void setPerspective() { perspective_ = true; }
  void setOrthographic() { perspective_ = false; }
  bool isPerspective() const { return perspective_; }
  bool isOrthographic() const { return !perspective_; }
  void setPerspectiveStrength(float strength) { perspectiveStrength_ = strength; }
  float getPerspectiveStrength() const { return perspectiveStrength_; }

 private:
  bool perspective_ = true;
  float perspectiveStrength_ = 1.0f;
};
