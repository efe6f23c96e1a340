// VDXFusionConfigDialogMediator: the logic of the normalisation
// configuration dialog: the structures common to the selected stacks,
// their resampling values and errors, the reference flags and the OK rule.
#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "app/fusion/vdxfusionsurfacestructure.h"
#include "geometry/curvestack.h"

class QLineEdit;
class QPushButton;
class QWidget;
class VDXFusionConfigDialogStructurePanel;
class VDXFusionStrategyPanel;
class VDXStackListWidget;

// The structures are the mediator's, rebuilt (earlier flags and values
// lost) whenever the stack selection changes: every contour (Polygon)
// model with items of the first selected stack whose name names such a
// model in every other selected stack, in model order, starting with the
// most contours of that model in any selected stack as height, the most
// vertices of any single contour as width, no error and no reference
// flag. With fewer than two stacks there is none.
//
// OK is enabled when the name is not blank and a stack is selected, and
// then always while the strategy panel is disabled (no reference: a run
// that only builds and averages), else when two stacks or more are chosen
// and a pairwise registration has its template. The strategy panel is
// enabled while some structure is a reference.
//
// Resampling errors and the search for a target error run on the GUI
// thread under a wait cursor (each instance on a worker thread of its
// own); the instances are the selected stacks' models of the structure's
// name, in 3-D without empty levels. GUI thread only.
class VDXFusionConfigDialogMediator : public QObject {
  Q_OBJECT

 public:
  // A child of the dialog, which is also the parent of its message boxes.
  explicit VDXFusionConfigDialogMediator(QWidget* dialog);
  ~VDXFusionConfigDialogMediator() override;

  void setNameLineEdit(QLineEdit& edit) { nameEdit_ = &edit; }
  void setStackListWidget(VDXStackListWidget& list) { stackList_ = &list; }
  void setReferenceStructurePanel(VDXFusionConfigDialogStructurePanel& panel) {
    structurePanel_ = &panel;
  }
  void setFusionStrategyPanel(VDXFusionStrategyPanel& panel) { strategyPanel_ = &panel; }
  void setOKButton(QPushButton& button) { okButton_ = &button; }
  // "normalization" in the name field, all of it selected; the open stacks
  // listed in the server's order, none selected; the connections.
  void initialize();

  // Copies of the current structures, in list order.
  std::vector<VDXFusionSurfaceStructure<float>> structures() const;

  // The selected stacks' models of the structure's name in 3-D, each a
  // contour stack without empty levels; models with nothing left, or not
  // made of contours, give none.
  std::vector<std::unique_ptr<CurveStack<float>>> surfaceStructureInstances(
      const VDXFusionSurfaceStructure<float>& structure) const;
  // The structure's error for its height and width: the largest resampling
  // error over its instances, 0 without any.
  void computeResamplingErrorFromValues(VDXFusionSurfaceStructure<float>& structure);

 public slots:
  void updateOkButton();
  void selectedStacksChange();
  void referenceFlagChange(VDXFusionSurfaceStructure<float>& structure);
  // For every selected structure without error.
  void computeResamplingErrors();
  // Nothing: new values wait for "Compute resampling error".
  void resamplingValuesChange(VDXFusionSurfaceStructure<float>& structure);
  // The smallest width (with its height) whose error meets the target that
  // the structure holds as its error; when even width 1000 misses it, the
  // values of width 1000 and the message "Target error T cannot be
  // reached; smallest error E at width 1000.".
  void computeResamplingValuesFromError(VDXFusionSurfaceStructure<float>& structure);

 private:
  QWidget* dialog_;
  QLineEdit* nameEdit_;
  VDXStackListWidget* stackList_;
  VDXFusionConfigDialogStructurePanel* structurePanel_;
  VDXFusionStrategyPanel* strategyPanel_;
  QPushButton* okButton_;
  std::vector<std::unique_ptr<VDXFusionSurfaceStructure<float>>> structures_;
};
