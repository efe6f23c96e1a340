// The state shared by the sheets of one window.
#include "app/models/vdxsheetwork.h"

#include <utility>

VDXSheetWork::VDXSheetWork(std::function<void()> idle) : idle_(std::move(idle)) {}

void VDXSheetWork::stop() {
  // A stop asked while nothing runs is dropped, so it cannot cancel a computation that starts
  // later.
  if (isBusy()) stopped_ = true;
}

VDXSheetWork::Scope::Scope(VDXSheetWork* work) : work_(work) {
  if (work_ != nullptr) ++work_->depth_;
}

VDXSheetWork::Scope::~Scope() {
  // Only the outermost scope clears the stop and runs idle; ended_ is never reset.
  if (work_ == nullptr || --work_->depth_ > 0) return;
  work_->stopped_ = false;
  if (work_->idle_) work_->idle_();
}
