// The events about one model: created, about to be deleted, or given new
// properties.
#pragma once

#include "app/core/vdxevent.h"
#include "stack/modelitemproperties.h"
#include "stack/modelproperties.h"

class Model;

// The model is not owned. A delete event is posted while the model is still
// in its stack.
class VDXModelEvent : public VDXEvent {
 public:
  explicit VDXModelEvent(Model& model) : model_(&model) {}

  // ProgramError "Model is null" when the event carries no model.
  Model& getModel();
  void setModel(Model& model) { model_ = &model; }

 private:
  Model* model_;
};

class VDXModelCreateEvent : public VDXModelEvent {
 public:
  using VDXModelEvent::VDXModelEvent;
  unsigned int type() const override { return 14; }
};

class VDXModelDeleteEvent : public VDXModelEvent {
 public:
  using VDXModelEvent::VDXModelEvent;
  unsigned int type() const override { return 15; }
};

// Carries the model's properties and default item properties as they were
// before the change (both empty after construction).
class VDXModelPropertiesEvent : public VDXModelEvent {
 public:
  using VDXModelEvent::VDXModelEvent;
  unsigned int type() const override { return 16; }

  void setOldProperties(const ModelProperties& p) { oldProperties_ = p; }
  const ModelProperties& getOldProperties() const { return oldProperties_; }
  void setOldItemProperties(const ModelItemProperties& p) { oldItemProperties_ = p; }
  const ModelItemProperties& getOldItemProperties() const { return oldItemProperties_; }

 private:
  ModelProperties oldProperties_;
  ModelItemProperties oldItemProperties_;
};
