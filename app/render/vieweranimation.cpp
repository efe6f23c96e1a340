// The stepping through a viewer's shapes.
#include "app/render/vieweranimation.h"

#include "app/core/vdxguiguard.h"
#include "app/render/shapepaintergl.h"
#include "app/render/shapeviewerpaintergl.h"

ViewerAnimation::ViewerAnimation()
    : currentIndex_(0), stepSize_(2), circular_(false), timer_(this), timeout_(50), forward_(true) {
  VDXGuiGuard::connect(&timer_, &QTimer::timeout, this, &ViewerAnimation::makeOneStep,
                       VDXGuiGuard::Report::Deferred);
}

ViewerAnimation::~ViewerAnimation() = default;

void ViewerAnimation::setTimeout(int milliseconds) {
  if (milliseconds == timeout_) return;
  timeout_ = milliseconds;
  if (timer_.isActive()) timer_.setInterval(timeout_);
}

void ViewerAnimation::toggle() {
  if (timer_.isActive()) {
    timer_.stop();
    return;
  }
  setCurrentIndex(0);
  forward_ = true;
  timer_.start(timeout_);
}

void ViewerAnimation::makeOneStep() {
  setCurrentIndex(forward_ ? currentIndex_ + stepSize_ : currentIndex_ - stepSize_);
}

void ViewerAnimation::setCurrentIndex(int index) {
  const int n = static_cast<int>(painters_.size());
  if (index >= n) {
    if (circular_) {
      currentIndex_ = 0;
    } else {
      forward_ = false;
      currentIndex_ = n < 2 ? 0 : n - 2;
    }
  } else if (index < 0) {
    if (circular_) {
      currentIndex_ = n < 2 ? 0 : n - 1;
    } else {
      forward_ = true;
      currentIndex_ = 0;
    }
  } else {
    currentIndex_ = index;
  }
  for (int k = 0; k < n; ++k) {
    auto* const entry = dynamic_cast<ShapeViewerPainterGL*>(painters_[k]);
    if (entry == nullptr) continue;
    ShapePainterAttributesGL attributes = entry->getProxy()->getAttributes();
    attributes.setVisibility(currentIndex_ <= k && k < currentIndex_ + stepSize_);
    entry->getProxy()->setAttributes(attributes);
  }
  emit currentIndexChanged(currentIndex_);
}
