// The current objects of a stack description read.
#include "stack/stackiocontext.h"

#include "stack/model.h"
#include "stack/modelitem.h"

// Both texts start empty; every pointer is null until the reader makes an object current.
StackIOContext::StackIOContext()
    : stack_(nullptr),
      slice_(nullptr),
      model_(nullptr),
      item_(nullptr),
      pose_(nullptr),
      standardImage_(nullptr),
      curve_(nullptr),
      sample_(nullptr) {}

// The model, item and sample that came before a section must not take its statements. The pose,
// standard image and curve stay current.
void StackIOContext::setSlice(StackSlice* slice) {
  slice_ = slice;
  model_ = nullptr;
  item_ = nullptr;
  sample_ = nullptr;
}

void StackIOContext::setModel(Model* model) {
  model_ = model;
  slice_ = nullptr;
  item_ = nullptr;
}

void StackIOContext::setItem(ModelItem* item) {
  item_ = item;
  slice_ = nullptr;
  model_ = nullptr;
}

void StackIOContext::setStandardImage(StandardImage* image) {
  standardImage_ = image;
  slice_ = nullptr;
  model_ = nullptr;
  item_ = nullptr;
  curve_ = nullptr;
}

void StackIOContext::setCalibrationCurve(CalibrationCurve* curve) {
  curve_ = curve;
  slice_ = nullptr;
  standardImage_ = nullptr;
}

void StackIOContext::setSample(StandardSample* sample) {
  sample_ = sample;
  slice_ = nullptr;
  model_ = nullptr;
  item_ = nullptr;
  standardImage_ = nullptr;
}

// Returns a pointer into the current model, which stays valid only as long as the model does.
ModelProperties* StackIOContext::getModelProperties() const {
  return model_ != nullptr ? &model_->getProperties() : nullptr;
}

ModelItemProperties* StackIOContext::getModelItemProperties() const {
  // The setters never leave a model and an item current at the same time, so which is tested first
  // matters only in principle.
  if (model_ != nullptr) return &model_->getItemProperties();
  return item_ != nullptr ? &item_->getProperties() : nullptr;
}
