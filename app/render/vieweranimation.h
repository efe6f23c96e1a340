// ViewerAnimation: shows, step by step, a sliding window of a viewer's
// shape painters and hides the others, like the frames of a film.
#pragma once

#include <QObject>
#include <QTimer>
#include <vector>

#include "app/render/paintergl.h"

// Of the n painters, those at positions current .. current + step - 1 are
// shown and the others hidden, through the visibility attribute of the
// proxies of the painters that are ShapeViewerPainterGL (others are left
// alone). Each step moves the window by the step size; past the end a
// circular animation starts again at 0, another turns back from n - 2
// (and forward again below 0). Every change announces the index with
// currentIndexChanged (the viewer repaints on it). Starting always begins
// at 0 going forward; stopping leaves the last window shown and the rest
// hidden. The painters are referred to, not owned: clear the list before
// they go. Defaults: step 2, timeout 50 ms, not circular. GUI thread only.
class ViewerAnimation : public QObject {
  Q_OBJECT

 public:
  ViewerAnimation();
  ~ViewerAnimation() override;

  void setPainters(const std::vector<PainterGL<float>*>& painters) { painters_ = painters; }
  const std::vector<PainterGL<float>*>& getPainters() const { return painters_; }
  void setCircular(bool circular) { circular_ = circular; }
  bool isCircular() const { return circular_; }
  void setStepSize(int size) { stepSize_ = size; }
  int getStepSize() const { return stepSize_; }
  // A new interval reaches a running timer at once.
  void setTimeout(int milliseconds);
  int getTimeout() const { return timeout_; }
  bool isRunning() const { return timer_.isActive(); }
  int getCurrentIndex() const { return currentIndex_; }

  // Starts at index 0 going forward, or stops.
  void toggle();

 public slots:
  void makeOneStep();
  void setCurrentIndex(int index);

 signals:
  void currentIndexChanged(int index);

 private:
  std::vector<PainterGL<float>*> painters_;
  int currentIndex_;
  int stepSize_;
  bool circular_;
  QTimer timer_;
  int timeout_;
  bool forward_;
};
