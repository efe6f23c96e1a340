// ViewerMotion: a 3-D view turning by itself: a timer that changes a
// rotation at a fixed interval.
#pragma once

#include <QObject>
#include <QTimer>

#include "numex/numexvector.h"

class Pose;

// The motion knows no canvas: it continues from the rotation it was last
// told (setRotation, which emits nothing) or computed, and announces each
// new one with rotationChanged. Angle: degrees per step, 1 at first;
// timeout: the interval in milliseconds, 50 at first (0 steps whenever the
// event loop is idle). Created stopped. GUI thread only.
class ViewerMotion : public QObject {
  Q_OBJECT

 public:
  ViewerMotion();
  ~ViewerMotion() override;

  // False stops the timer; true starts it with the timeout unless it runs.
  void setActive(bool active);
  bool isActive() const { return timer_.isActive(); }
  void toggle() { setActive(!isActive()); }
  void setAngle(int degrees) { angle_ = degrees; }
  int getAngle() const { return angle_; }
  // A new interval reaches a running timer at once.
  void setTimeout(int milliseconds);
  int getTimeout() const { return timeout_; }
  const Vector<float>& getRotation() const { return rotation_; }

 public slots:
  void setRotation(const Vector<float>& rotation) { rotation_ = rotation; }
  void setRotation(const Pose& pose);
  // One step: a new rotation, then rotationChanged.
  virtual void step() = 0;

 signals:
  void rotationChanged(const Vector<float>& rotation);

 protected:
  Vector<float>& rotation() { return rotation_; }

 private:
  QTimer timer_;
  int angle_;
  int timeout_;
  Vector<float> rotation_;
};
