// VDXStack: the application's stack: a core Stack that is also a Qt object
// and a client of the event bus, with what only the application needs: its
// file, its modified flag, its reconstruction maps and its undo history.
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxeventclient.h"
#include "app/core/vdximageserver.h"
#include "stack/stack.h"
#include "stack/stackreconstruction.h"

// As a bus client from its construction on, the stack follows every change
// posted anywhere about its own sections (those whose getStack() is this
// stack), its own models (those findModel finds), their items and its
// poses, and marks itself modified; a section's spacing or calibration
// change also recomputes the reconstruction maps and is announced again as
// a change of the whole stack. Opening, closing, file name, modify,
// registration, lock and selection events, model property events and the
// preferences event leave it untouched (a change of selection never
// modifies a stack).
//
// Ownership: VDXStackServer owns the open stacks; a stack owns its history
// and its panorama's image server. The history goes first when the stack
// is destroyed: its actions delete the items, sections and models they
// hold detached, which still reads the core stack's lists. The panorama's
// image server goes next, joining any load still running. GUI thread only.
class VDXStack : public QObject, public Stack, private VDXEventClient {
  Q_OBJECT

 public:
  // No file name, not modified, no registration window, an empty history,
  // maps of no section; attached to the bus.
  VDXStack();
  ~VDXStack() override;

  // Stores the name and posts a VDXStackFileNameEvent (sender: this stack)
  // when it differs from the present one.
  void setFilename(const std::string& name);
  const std::string& getFilename() const { return filename_; }
  // Stores m and posts a VDXStackModifyEvent (sender: this stack) on every
  // call, also when the flag does not change.
  void setModified(bool m);
  bool isModified() const { return modified_; }

  // Recomputes the maps that place each section in 3-D (after anything
  // that moves sections: spacing, calibration, registration, insertion or
  // deletion of a section). A section without image source throws the
  // ProgramError of Slice::getImageSource.
  void updateReconstruction();
  const StackReconstruction<float>& getReconstruction() const { return reconstruction_; }

  // The image server of the panorama's thumbnails: each section image is
  // reduced to fit 256 x 256 pixels; once no thumbnail shows it, it is
  // kept within 64 MiB, the one left longest ago going first.
  VDXImageServer* getPanoramaImageServer() { return panoramaImageServer_.get(); }
  const VDXImageServer* getPanoramaImageServer() const { return panoramaImageServer_.get(); }

  // The one undo history of the stack.
  VDXActionHistory* history() { return history_.get(); }

  // Writes the stack as a stack description file `name` with StackWriter,
  // without backups of an older file (the save command of the stack
  // front end makes those). On success the stack becomes unmodified and
  // `name` its file name: a VDXStackModifyEvent is posted, then a
  // VDXStackFileNameEvent when the name changed; returns the writer's
  // result. The writer's FileWriteError passes through, and the flag and
  // the file name are then left as they were (the old file stays whole).
  bool write(const std::string& name);

  // Destroys model m outside the undo history, as the model dialogs do: the
  // history is cleared first, since its steps may refer to the model and
  // its items; a VDXModelDeleteEvent is posted while the model is still in
  // the stack (so it marks the stack modified), then the model is destroyed
  // with its items. Nothing for a model that is not in the stack.
  void discardModel(Model& m);

  // Set by the section registration window while it shows this stack.
  bool registrationWindowOpen;

 private:
  bool ownSlice(const StackSlice* s) const { return s != nullptr && s->getStack() == this; }

  void stackNameEvent(VDXStackNameEvent& e) override;
  void stackSliceSpacingEvent(VDXStackSliceSpacingEvent& e) override;
  void stackImageCalibrationEvent(VDXStackImageCalibrationEvent& e) override;
  void sliceAnnotationEvent(VDXSliceAnnotationEvent& e) override;
  void sliceNameEvent(VDXSliceNameEvent& e) override;
  void sliceSpacingEvent(VDXSliceSpacingEvent& e) override;
  void sliceImageCalibrationEvent(VDXSliceImageCalibrationEvent& e) override;
  void modelCreateEvent(VDXModelCreateEvent& e) override;
  void modelDeleteEvent(VDXModelDeleteEvent& e) override;
  void modelItemCreateEvent(VDXModelItemCreateEvent& e) override;
  void modelItemDeleteEvent(VDXModelItemDeleteEvent& e) override;
  void modelItemConvertEvent(VDXModelItemConvertEvent& e) override;
  void modelItemVertexEvent(VDXModelItemVertexEvent& e) override;
  void modelItemAttributeEvent(VDXModelItemAttributeEvent& e) override;
  void poseCreateEvent(VDXPoseCreateEvent& e) override;
  void poseDeleteEvent(VDXPoseDeleteEvent& e) override;

  // Marks the stack modified when the item lies on one of its sections.
  void itemChanged(ModelItem& item);

  std::string filename_;
  bool modified_;
  StackReconstruction<float> reconstruction_;
  std::unique_ptr<VDXImageServer> panoramaImageServer_;
  std::unique_ptr<VDXActionHistory> history_;
};
