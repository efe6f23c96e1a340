// VDXSpotExtractionProcess: finds small bright spots in the image volume of
// a stack and turns them into point models of that stack.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "app/core/vdxeventclient.h"
#include "app/fusion/vdxspotextractionconfig.h"
#include "foundation/progresssubject.h"
#include "image/image.h"
#include "image/voxelmatrix.h"

class Model;
class ModelItem;
class QWidget;
class VDXSliceEditWidgetCanvas;
class VDXStack;
template <class T>
class ComponentLabelling;
template <class T>
class GaussianFilter;
template <class T>
class IsotropyFilter;
template <class T>
class MaxFilter;
template <class T>
class MedianFilter;
template <class T>
class MinFilter;
template <class T>
class SumFilter;
template <class T>
class VoxelMatrixDilatation;
template <class T>
class VoxelMatrixErosion;

// One process serves one run, on the GUI thread:
//   VDXSpotExtractionProcess process(window);
//   process.setCanvas(editorCanvas);  // optional: the threshold preview
//   process.run(stack);
// run asks for the settings in the "Find spots" dialog, builds a volume
// (rows x columns x sections, double) from one colour channel of every
// section at its display size, and filters it under a modal progress
// dialog with Cancel: smoothing (average, median or Gaussian), a white
// top-hat (the volume minus its opening by a cube or a ball) and an
// isotropy weighting, each optional. The user then picks an integer
// threshold in a dialog while the spots of the section the canvas shows are
// previewed on it; the connected components (6-connected) of the voxels
// at or above the threshold become the spots. Each spot becomes either one
// point per voxel, one item per section it spans, or one point at its
// centre whose point size is the radius of the sphere of equal volume; in
// one model per spot (basename and a three-digit number, flag colours in
// turn) or in one model named the basename.
//
// Everything the run adds to the stack is one undo step ("Find spots"),
// made at the very end: Cancel in any dialog, or an error anywhere, leaves
// the stack, its history and its file as they were. The models and items
// are announced on the event bus inside one event batch. Errors are shown
// in the Error box over the parent; nothing is thrown out of run.
//
// Frames: the volume holds the sections at their display size, which
// differs from the image's own size when the pixel aspect ratio is not 1;
// the preview and the stored vertices are placed on the section image's
// own pixels (VDXSectionFrame), where the views draw them and the other
// tools put theirs, and the equivalent spheres measure the volume of a
// display voxel (pixel width and height times the image's size over the
// display size, times the default spacing). At aspect ratio 1 both frames
// are one.
//
// The settings of the last accepted dialog stay in __config until the
// program ends (never saved); every dialog starts from them, with the
// basename "spot".
class VDXSpotExtractionProcess : public QObject, public ProgressSubject, private VDXEventClient {
  Q_OBJECT

 public:
  // The settings of every run; the defaults before the first one.
  static VDXSpotExtractionConfig __config;

  // Dialogs, boxes and the progress dialog open over `parent`.
  explicit VDXSpotExtractionProcess(QWidget* parent = nullptr);
  ~VDXSpotExtractionProcess() override;
  VDXSpotExtractionProcess(const VDXSpotExtractionProcess&) = delete;
  VDXSpotExtractionProcess& operator=(const VDXSpotExtractionProcess&) = delete;

  // The canvas on which the threshold is previewed, when it shows a
  // section of the stack being processed; not owned (a canvas destroyed
  // meanwhile is forgotten).
  void setCanvas(VDXSliceEditWidgetCanvas& canvas);

  // The whole run on the stack. A stack of fewer than 2 sections, or one
  // that is not regular (Stack::isRegular), gets the warning box "Find
  // spots": "Spot extraction needs a regular stack of at least 2
  // sections." and nothing else. Errors show the Error box; the stack is
  // then as before the run.
  void run(VDXStack& stack);

  // The structuring element of the spherical top-hat of radius R (the
  // settings' top-hat radius): (2R + 1)^3 voxels, 200 sqrt(1 - d^2 /
  // (R + 1)^2) within distance R of the centre, 0 elsewhere in the cube.
  VoxelMatrix<double> initializeStrel() const;

 public slots:
  // Previews the spots of the section on the canvas at threshold t: its
  // plane's voxels at or above t as yellow dots, an item no section holds
  // (the canvas's extra item). Nothing is shown when the canvas shows no
  // section of the stack being processed. Never throws: an error is shown
  // after the dialog's event handling returns.
  void thresholdChanged(int t);

 private:
  // The filters of one run, made by apply and handed to the steps.
  struct Filters;

  void runChecked(VDXStack& stack);
  // The filter steps, the threshold, the labelling and the models; returns
  // without adding anything when the user cancels.
  void apply(VDXStack& stack);
  // False when the user cancelled the threshold dialog or no voxel can
  // reach a threshold of 1; otherwise the volume holds 255 in the spots and
  // 0 elsewhere.
  bool threshold();
  void showPreview(int t);
  void clearPreview();
  // The index of the plane the canvas shows, or -1.
  int previewPlane() const;
  // Adds the models and items of the n labelled spots as one undo step.
  void createModels(int n, VDXStack& stack);
  void createVoxelItems(int n, VDXStack& stack, const std::vector<Model*>& models);
  void createSphereItems(int n, VDXStack& stack, const std::vector<Model*>& models);

  void applyAverageFilter(SumFilter<double>& filter);
  void applyMedianFilter(MedianFilter<double>& filter);
  void applyGaussianFilter(GaussianFilter<double>& filter);
  void erode(MinFilter<double>& filter);
  void erode(VoxelMatrixErosion<double>& filter);
  void dilate(MaxFilter<double>& filter);
  void dilate(VoxelMatrixDilatation<double>& filter);
  void indexIsotropy(IsotropyFilter<double>& filter);
  void labelComponents(ComponentLabelling<double>& filter);

  QPointer<QWidget> parent_;
  VoxelMatrix<double> volume_;
  VoxelMatrix<double> structuringElement_;
  ImageColorContent channel_;
  QPointer<VDXSliceEditWidgetCanvas> canvas_;
  // The stack of the run under way.
  VDXStack* stack_;
  std::unique_ptr<ModelItem> previewItem_;
  // Gives the preview its look; never in a stack.
  std::unique_ptr<Model> previewModel_;
};
