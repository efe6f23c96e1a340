// StackIOContext: the objects a stack description statement applies to
// while a file is read (the current section, model, item, pose, standard
// image, calibration curve and sample), and the directories that image file
// names are resolved against.
#pragma once

#include <string>

class CalibrationCurve;
class Model;
class ModelItem;
class ModelItemProperties;
class ModelProperties;
class Pose;
class Stack;
class StackSlice;
class StandardImage;
struct StandardSample;

// Made by StackReader::read for one file. It owns only its two texts: every
// object it points to belongs to the stack (or to that object's owner).
// Making an object current clears those that a later statement must no
// longer reach:
//   slice           clears model, item and sample
//   model           clears slice and item
//   item            clears slice and model
//   pose            clears nothing
//   standard image  clears slice, model, item and calibration curve
//   curve           clears slice and standard image
//   sample          clears slice, model, item and standard image
// Nothing else clears a current object. Null is "none".
class StackIOContext {
 public:
  // Empty texts, nothing current.
  StackIOContext();

  void setStackFilename(const std::string& name) { stackFilename_ = name; }
  const std::string& getStackFilename() const { return stackFilename_; }
  // The directory that image file names are resolved against, as composed
  // (no "/" added).
  void setImagesPath(const std::string& path) { imagesPath_ = path; }
  const std::string& getImagesPath() const { return imagesPath_; }

  void setStack(Stack* stack) { stack_ = stack; }
  Stack* getStack() const { return stack_; }
  void setSlice(StackSlice* slice);
  StackSlice* getSlice() const { return slice_; }
  void setModel(Model* model);
  Model* getModel() const { return model_; }
  void setItem(ModelItem* item);
  ModelItem* getItem() const { return item_; }
  void setPose(Pose* pose) { pose_ = pose; }
  Pose* getPose() const { return pose_; }
  void setStandardImage(StandardImage* image);
  StandardImage* getStandardImage() const { return standardImage_; }
  void setCalibrationCurve(CalibrationCurve* curve);
  CalibrationCurve* getCalibrationCurve() const { return curve_; }
  void setSample(StandardSample* sample);
  StandardSample* getSample() const { return sample_; }

  // The current model's attributes; null without a current model.
  ModelProperties* getModelProperties() const;
  // The attributes an item statement sets: the current model's item
  // defaults, else the current item's own; null when neither is current.
  ModelItemProperties* getModelItemProperties() const;

 private:
  std::string imagesPath_;
  std::string stackFilename_;
  Stack* stack_;
  StackSlice* slice_;
  Model* model_;
  ModelItem* item_;
  Pose* pose_;
  StandardImage* standardImage_;
  CalibrationCurve* curve_;
  StandardSample* sample_;
};
