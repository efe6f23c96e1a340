// The stepping through a viewer's shapes.
#include "app/render/vieweranimation.h"

#include <algorithm>
#include <limits>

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
  // A step may be as wide as an int allows: the sum is taken in 64 bits and
  // brought back into int, where it stays on the same side of the ends.
  const long long index = forward_ ? static_cast<long long>(currentIndex_) + stepSize_
                                   : static_cast<long long>(currentIndex_) - stepSize_;
  setCurrentIndex(static_cast<int>(std::clamp<long long>(index, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max())));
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
  // The window's end may lie beyond int.
  const long long end = static_cast<long long>(currentIndex_) + stepSize_;
  for (int k = 0; k < n; ++k) {
    auto* const entry = dynamic_cast<ShapeViewerPainterGL*>(painters_[k]);
    if (entry == nullptr) continue;
    ShapePainterAttributesGL attributes = entry->getProxy()->getAttributes();
    attributes.setVisibility(currentIndex_ <= k && k < end);
    entry->getProxy()->setAttributes(attributes);
  }
  emit currentIndexChanged(currentIndex_);
}
