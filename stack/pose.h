// Pose: a recorded 3-D view of a stack (rotation, shift, zoom and the three
// light levels), kept under a name in the stack.
#pragma once

#include <memory>
#include <string>

#include "numex/numexvector.h"

class Stack;

// The numbers are the 3-D viewer's own; a pose only stores them. A plain
// value: copies are independent, and destroying a pose does not take it out
// of its stack's list (a pose in the list belongs to the stack).
class Pose {
 public:
  // Empty name, no stack, rotation (0, 0, 0), translation (0, 0), zoom 100,
  // lights 0.
  Pose();

  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  // The back-pointer only: the pose does not join the stack's list.
  void setStack(Stack& stack) { stack_ = &stack; }
  Stack* getStack() { return stack_; }
  const Stack* getStack() const { return stack_; }
  // Hands the pose to its stack, which appends it to its pose list and owns
  // it from then on; returns the pose. UsageError "The pose belongs to no
  // stack" when its stack is not set (the pose is then destroyed).
  static Pose& attach(std::unique_ptr<Pose> pose);
  // Takes the pose out of its stack's list without destroying it and gives
  // it back to the caller; null when there is no stack or its list does
  // not hold the pose.
  std::unique_ptr<Pose> detach();

  // Rotation about the x, y and z axes, in degrees.
  void setXRotation(int degrees) { rotation_[0] = static_cast<float>(degrees); }
  void setYRotation(int degrees) { rotation_[1] = static_cast<float>(degrees); }
  void setZRotation(int degrees) { rotation_[2] = static_cast<float>(degrees); }
  // The rotation becomes a copy of r (it takes r's size).
  void setRotation(const Vector<float>& r) { rotation_ = r; }
  const Vector<float>& getRotation() const { return rotation_; }
  // One component truncated toward zero (saturated to int, NaN giving 0).
  int getXRotation() const;
  int getYRotation() const;
  int getZRotation() const;

  void setXTranslation(int x) { translation_[0] = x; }
  void setYTranslation(int y) { translation_[1] = y; }
  int getXTranslation() const { return translation_[0]; }
  int getYTranslation() const { return translation_[1]; }
  const Vector<int>& getTranslation() const { return translation_; }

  void setZoom(int zoom) { zoom_ = zoom; }
  int getZoom() const { return zoom_; }
  void setAmbientLight(int level) { ambientLight_ = level; }
  int getAmbientLight() const { return ambientLight_; }
  void setDiffuseLight(int level) { diffuseLight_ = level; }
  int getDiffuseLight() const { return diffuseLight_; }
  void setSpecularLight(int level) { specularLight_ = level; }
  int getSpecularLight() const { return specularLight_; }

  // The six fixed views: a new pose whose rotation is (0, 180, 0), (0, 90,
  // 0), (90, 0, 0), and for the reverse ones (0, 0, 0), (0, -90, 0),
  // (-90, 0, 0).
  static Pose canonicalPose1();
  static Pose canonicalPose2();
  static Pose canonicalPose3();
  static Pose reverseCanonicalPose1();
  static Pose reverseCanonicalPose2();
  static Pose reverseCanonicalPose3();

 private:
  static Pose rotated(float x, float y, float z);

  std::string name_;
  Stack* stack_;
  Vector<float> rotation_;
  Vector<int> translation_;
  int zoom_;
  int ambientLight_;
  int diffuseLight_;
  int specularLight_;
};
