// Stack: the whole reconstruction of one specimen: its ordered sections,
// the models traced on them, its calibration images and, through
// PoseOwner, its recorded poses, with the defaults its sections fall back
// on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/lengthunit.h"
#include "image/image.h"
#include "image/pixelcalibration.h"
#include "image/voxelmatrix.h"
#include "stack/model.h"
#include "stack/poseowner.h"
#include "stack/stackslice.h"
#include "stack/standardimage.h"

// A plain data holder: it announces nothing and knows nothing of files.
//
// Ownership. The stack owns its sections, models, standard images and
// poses. Operations named delete... destroy what they take out; those named
// remove... unlink it and hand it back to the caller intact (a removed
// model keeps its items), so that add... can put it back. Adding a section
// or a standard image does not set its back-pointer: the caller calls its
// setStack. Every item of a model in the stack is also in its section's
// list; a model taken out keeps its items, out of their sections' lists.
//
// Units. Positions, spacings and pixel sizes are plain numbers in the
// stack's length unit, the unit of the default pixel calibration (the
// micrometre in a new stack); changing the unit converts nothing.
//
// Indexes are 0-based and not range-tested; sections and models passed by
// reference belong to the stack unless said otherwise. Lookups by name or
// object return -1 when nothing matches. Destruction order: sections
// (their items leaving their models), models, standard images, poses.
class Stack : public PoseOwner {
 public:
  // The resolved depths of all sections, in stack order.
  struct Positions {
    std::vector<float> absolute;
    std::vector<float> relative;
  };

  // Empty: no name, annotation or images path, relative image paths, no
  // sections, models, standard images or poses, default spacing 0, the
  // default pixel calibration's own values in micrometres, no last
  // segmented or registered section.
  Stack();
  ~Stack() override;

  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  void setAnnotation(const std::string& annotation) { annotation_ = annotation; }
  const std::string& getAnnotation() const { return annotation_; }
  // The directory of the section images: stored with a final "/" unless
  // empty.
  void setImagesPath(const std::string& path);
  const std::string& getImagesPath() const { return imagesPath_; }
  // Whether the writer keeps image directories as they are (true) or
  // relative to the stack file (false).
  void setAbsoluteImagesPathPolicy(bool absolute) { absoluteImagesPathPolicy_ = absolute; }
  bool getAbsoluteImagesPathPolicy() const { return absoluteImagesPathPolicy_; }

  const LengthUnit& getLengthUnit() const { return defaultPixelCalibration_.getLengthUnit(); }
  // Gives u to the default calibration and to every section's calibration;
  // no number changes. Standard images keep theirs.
  void setLengthUnit(const LengthUnit& u);
  // One field under two names: the distance below its predecessor of a
  // section that follows the default spacing.
  void setDefaultSliceSpacing(float spacing) { defaultSliceSpacing_ = spacing; }
  float getDefaultSliceSpacing() const { return defaultSliceSpacing_; }
  void setDefaultRelativePosition(float spacing) { defaultSliceSpacing_ = spacing; }
  float getDefaultRelativePosition() const { return defaultSliceSpacing_; }
  // A copy of the whole calibration, unit included; sections keep theirs.
  void setDefaultPixelCalibration(const PixelCalibration& c) { defaultPixelCalibration_ = c; }
  const PixelCalibration& getDefaultPixelCalibration() const { return defaultPixelCalibration_; }

  // --- Sections ---

  int getNumSlices() const { return static_cast<int>(slices_.size()); }
  int getSize() const { return getNumSlices(); }
  StackSlice* getSlice(int i) { return slices_[i].get(); }
  const StackSlice* getSlice(int i) const { return slices_[i].get(); }
  // Sections 0 and n - 1 of a non-empty stack.
  StackSlice& getFirstSlice() { return *slices_.front(); }
  const StackSlice& getFirstSlice() const { return *slices_.front(); }
  StackSlice& getLastSlice() { return *slices_.back(); }
  const StackSlice& getLastSlice() const { return *slices_.back(); }
  // The first section of that name (exact, case counts); the section
  // object s (identity).
  int findSlice(const std::string& name) const;
  int findSlice(const StackSlice& s) const;
  // The section after s; s itself when it is the last or not in the stack.
  StackSlice& getNextSlice(StackSlice& s);
  const StackSlice& getNextSlice(const StackSlice& s) const;
  // The section before s; s itself when it is the first or the stack is
  // empty; the last section when s is not in a non-empty stack.
  StackSlice& getPreviousSlice(StackSlice& s);
  const StackSlice& getPreviousSlice(const StackSlice& s) const;
  // Appends s, or inserts it before index i (i = n appends); the stack
  // owns it. No position changes: a relative section after it is now
  // placed below it. Returns the section.
  StackSlice& addSlice(std::unique_ptr<StackSlice> s);
  StackSlice& addSlice(std::unique_ptr<StackSlice> s, int i);
  // Unlinks section i and hands it back. When 0 < i < n - 1 and section
  // i + 1 is relative, it first gets the relative position that keeps its
  // depth (its depth minus that of section i - 1, ending its following of
  // the default spacing).
  std::unique_ptr<StackSlice> removeSlice(int i);
  // The depths of all sections in one forward pass, O(n), equal bit for
  // bit to each section's getAbsolutePosition and getRelativePosition.
  Positions resolvePositions() const;
  // Whether the sections form a regular volume: at least one section, all
  // of the first one's display size, every section after the first with a
  // null registration (shifts 0, angle exactly 0), and every section after
  // the second with the second one's relative position (as floats). The
  // ProgramError of a section without image source passes on.
  bool isRegular() const;

  // --- Models ---

  int getNumModels() const { return static_cast<int>(models_.size()); }
  Model* getModel(int i) { return models_[i].get(); }
  const Model* getModel(int i) const { return models_[i].get(); }
  int findModel(const std::string& name) const;
  int findModel(const Model& m) const;
  // Appends m (the stack owns it) and puts each of its items, in the
  // model's order, back into its section's list. Returns the model.
  Model& addModel(std::unique_ptr<Model> m);
  // Takes each item of m out of its section's list (the items stay in m),
  // then unlinks m and hands it back; null for a model not in the stack.
  std::unique_ptr<Model> removeModel(Model& m);
  // Destroys model i, whose items leave their sections.
  void deleteModel(int i);
  // Whether a model of geometry g has at least one item.
  bool hasGeometryModelItems(MPrimitive g) const;

  // --- Standard images ---

  // Appends img; the stack owns it. Returns the image.
  StandardImage& addStandardImage(std::unique_ptr<StandardImage> img);
  int getNumStandardImages() const { return static_cast<int>(standardImages_.size()); }
  StandardImage* getStandardImage(int i) { return standardImages_[i].get(); }
  const StandardImage* getStandardImage(int i) const { return standardImages_[i].get(); }
  // The first calibration curve of that name over the standard images, in
  // order (images without a curve skipped); null when there is none.
  CalibrationCurve* getCalibration(const std::string& name) const;

  // --- Section names kept with the stack ---

  void setLastSegmentedSlice(const std::string& name) { lastSegmentedSlice_ = name; }
  const std::string& getLastSegmentedSlice() const { return lastSegmentedSlice_; }
  void setLastRegisteredSlice(const std::string& name) { lastRegisteredSlice_ = name; }
  const std::string& getLastRegisteredSlice() const { return lastRegisteredSlice_; }

  // --- Section images ---
  // Both read every image they need from its file at each call, without
  // resizing for colorContent; the reader's errors and the ProgramError of
  // a section without image source pass on, and the stack never changes.

  // ContentUndefined without sections; otherwise the first section's
  // content when every section has it, else ContentColor (the scan stops
  // at the first disagreement).
  ImageColorContent colorContent() const;
  // The volume of the section images at their display size: rows and
  // columns of the first section's display size, one plane per section,
  // the default calibration's unit and pixel width and height as voxel
  // width and height and the default spacing as voxel depth. Content grey
  // makes each loaded image 8-bit grey and copies it; red, green and blue
  // only copy that channel; any other content leaves the planes at 0. An
  // empty stack gives an empty volume. Sections of another display size
  // than the first throw SizeError "Sections differ in display size"
  // before the volume is allocated. Exists for double.
  template <class T>
  VoxelMatrix<T> toVoxelMatrix(ImageColorContent c) const;

 private:
  std::string name_;
  std::string annotation_;
  std::string imagesPath_;
  bool absoluteImagesPathPolicy_;
  std::vector<std::unique_ptr<StackSlice>> slices_;
  std::vector<std::unique_ptr<Model>> models_;
  float defaultSliceSpacing_;
  PixelCalibration defaultPixelCalibration_;
  std::vector<std::unique_ptr<StandardImage>> standardImages_;
  std::string lastSegmentedSlice_;
  std::string lastRegisteredSlice_;
};
