// The events about one model item: created, deleted, its vertices,
// attributes or selection changed, or moved to another model.
#pragma once

#include "app/core/vdxevent.h"

class Model;
class ModelItem;

// The item is not owned. A delete event is posted after the item has left
// its model and section, while it still exists.
class VDXModelItemEvent : public VDXEvent {
 public:
  explicit VDXModelItemEvent(ModelItem& item) : item_(&item) {}

  ModelItem& getItem() { return *item_; }
  void setItem(ModelItem& item) { item_ = &item; }

 private:
  ModelItem* item_;
};

class VDXModelItemCreateEvent : public VDXModelItemEvent {
 public:
  using VDXModelItemEvent::VDXModelItemEvent;
  unsigned int type() const override { return 17; }
};

class VDXModelItemDeleteEvent : public VDXModelItemEvent {
 public:
  using VDXModelItemEvent::VDXModelItemEvent;
  unsigned int type() const override { return 18; }
};

class VDXModelItemVertexEvent : public VDXModelItemEvent {
 public:
  using VDXModelItemEvent::VDXModelItemEvent;
  unsigned int type() const override { return 19; }
};

class VDXModelItemAttributeEvent : public VDXModelItemEvent {
 public:
  using VDXModelItemEvent::VDXModelItemEvent;
  unsigned int type() const override { return 20; }
};

class VDXModelItemSelectEvent : public VDXModelItemEvent {
 public:
  using VDXModelItemEvent::VDXModelItemEvent;
  unsigned int type() const override { return 21; }
};

// Carries the model the item left and the one it joined (null after
// construction). The undo of a conversion posts the same pair, so a client
// refreshes both models either way.
class VDXModelItemConvertEvent : public VDXModelItemEvent {
 public:
  using VDXModelItemEvent::VDXModelItemEvent;
  unsigned int type() const override { return 22; }

  void setSourceModel(Model& m) { source_ = &m; }
  Model* getSourceModel() { return source_; }
  void setDestinationModel(Model& m) { destination_ = &m; }
  Model* getDestinationModel() { return destination_; }

 private:
  Model* source_ = nullptr;
  Model* destination_ = nullptr;
};
