// The application's stack.
#include "app/core/vdxstack.h"

#include <cstddef>

#include "app/core/vdxeventserver.h"
#include "stack/modelitem.h"
#include "stack/stackwriter.h"

// The stack starts unmodified with no registration window open. reconstruction_ is bound to this
// object through its Stack base.
VDXStack::VDXStack()
    : registrationWindowOpen(false),
      modified_(false),
      reconstruction_(static_cast<const Stack&>(*this)),
      panoramaImageServer_(std::make_unique<VDXImageServer>()),
      history_(std::make_unique<VDXActionHistory>()) {
  // 64 << 20 is 67,108,864 bytes (64 MiB) kept by the panorama's image server.
  panoramaImageServer_->setKeptBytes(std::size_t{64} << 20);
  panoramaImageServer_->setBaseSize(QSize(256, 256));
}

// The history goes first (it is the last member), while the stack its
// steps refer to is still whole; the panorama's server next.
VDXStack::~VDXStack() = default;

void VDXStack::setFilename(const std::string& name) {
  // An unchanged name posts no event, for example when write() saves under the current name.
  if (name == filename_) return;
  filename_ = name;
  VDXStackFileNameEvent event(*this);
  notifyEvent(event);
}

void VDXStack::setModified(bool m) {
  // The event goes out on every call, even when the flag does not change.
  modified_ = m;
  VDXStackModifyEvent event(*this);
  notifyEvent(event);
}

bool VDXStack::write(const std::string& name) {
  const bool written = StackWriter().write(*this, name);
  if (written) {
    // Only a successful write clears the flag and then adopts the name. A failed write leaves both
    // as they were.
    setModified(false);
    setFilename(name);
  }
  return written;
}

// This recomputes the reconstruction maps from the stack's present sections.
void VDXStack::updateReconstruction() { reconstruction_.computeMaps(); }

void VDXStack::discardModel(Model& m) {
  // A model that is not in this stack is ignored. Otherwise the whole history is cleared before
  // the model goes, so no step outlives it.
  if (findModel(m) < 0) return;
  history_->clear();
  VDXModelDeleteEvent event(m);
  VDXEventServer::notifyEvent(event);
  // A handler may have moved the model meanwhile.
  const int index = findModel(m);
  // The index is looked up again after the handlers ran; -1 means the model is no longer here.
  if (index >= 0) deleteModel(index);
}

void VDXStack::stackNameEvent(VDXStackNameEvent& e) {
  // Only events about this very stack mark it modified.
  if (&e.getStack() == this) setModified(true);
}

void VDXStack::stackSliceSpacingEvent(VDXStackSliceSpacingEvent& e) {
  if (&e.getStack() == this) setModified(true);
}

void VDXStack::stackImageCalibrationEvent(VDXStackImageCalibrationEvent& e) {
  if (&e.getStack() == this) setModified(true);
}

void VDXStack::sliceAnnotationEvent(VDXSliceAnnotationEvent& e) {
  // Section events count only for sections this stack owns.
  if (ownSlice(&e.getSlice())) setModified(true);
}

void VDXStack::sliceNameEvent(VDXSliceNameEvent& e) {
  if (ownSlice(&e.getSlice())) setModified(true);
}

void VDXStack::sliceSpacingEvent(VDXSliceSpacingEvent& e) {
  if (!ownSlice(&e.getSlice())) return;
  // The maps are recomputed first. The change is then restated as a stack-level spacing event for
  // listeners of the whole stack.
  updateReconstruction();
  VDXStackSliceSpacingEvent event(*this);
  notifyEvent(event);
}

void VDXStack::sliceImageCalibrationEvent(VDXSliceImageCalibrationEvent& e) {
  if (!ownSlice(&e.getSlice())) return;
  // The same sequence as for spacing: maps first, then a stack-level calibration event.
  updateReconstruction();
  VDXStackImageCalibrationEvent event(*this);
  notifyEvent(event);
}

void VDXStack::modelCreateEvent(VDXModelCreateEvent& e) {
  // A model counts as this stack's when findModel finds it, index 0 or more.
  if (findModel(e.getModel()) >= 0) setModified(true);
}

void VDXStack::modelDeleteEvent(VDXModelDeleteEvent& e) {
  if (findModel(e.getModel()) >= 0) setModified(true);
}

void VDXStack::modelItemCreateEvent(VDXModelItemCreateEvent& e) {
  StackSlice* const slice = e.getItem().getSlice();
  if (!ownSlice(slice)) return;
  // Creating an item also records its section's name as the last segmented one.
  setModified(true);
  setLastSegmentedSlice(slice->getName());
}

void VDXStack::itemChanged(ModelItem& item) {
  // Deletions, conversions, vertex changes and attribute changes of an item in one of this stack's
  // sections all mark the stack modified.
  if (ownSlice(item.getSlice())) setModified(true);
}

void VDXStack::modelItemDeleteEvent(VDXModelItemDeleteEvent& e) { itemChanged(e.getItem()); }

void VDXStack::modelItemConvertEvent(VDXModelItemConvertEvent& e) { itemChanged(e.getItem()); }

void VDXStack::modelItemVertexEvent(VDXModelItemVertexEvent& e) { itemChanged(e.getItem()); }

void VDXStack::modelItemAttributeEvent(VDXModelItemAttributeEvent& e) { itemChanged(e.getItem()); }

void VDXStack::poseCreateEvent(VDXPoseCreateEvent& e) {
  // Poses are matched by the stack pointer they carry.
  if (e.getPose().getStack() == this) setModified(true);
}

void VDXStack::poseDeleteEvent(VDXPoseDeleteEvent& e) {
  if (e.getPose().getStack() == this) setModified(true);
}
