// VDXFusionConfigDialogMediator: the logic of the normalisation
// configuration dialog: the structures common to the selected stacks,
// their resampling values and errors, the reference flags and the OK rule.
#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "app/fusion/vdxfusionconfig.h"
#include "app/fusion/vdxfusionsurfacestructure.h"
#include "geometry/curvestack.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class VDXFusionConfigDialogStructurePanel;
class VDXFusionStrategyPanel;
class VDXStack;
class VDXStackListWidget;

// The structures are the mediator's, rebuilt (earlier flags and values
// lost) whenever the stack selection changes: every contour (Polygon)
// model with items of the first selected stack whose name names such a
// model in every other selected stack, in model order, starting with the
// most contours of that model in any selected stack as height, the most
// vertices of any single contour as width, no error and no reference
// flag. With fewer than two stacks there is none.
//
// The selection alone decides two refusals, which the reason label says
// in the engine's words (VDXFusionInputCheck) and which keep OK disabled:
// fewer than two stacks ("The registration needs two stacks or more, ...")
// and, from two on, no structure with contours in every one of them
// (which stack has no contour of which structure). Otherwise OK is enabled
// when the name is not blank, and then always while the strategy panel is
// disabled (no reference: a run that only builds and averages), else when
// a pairwise registration has its template. The strategy panel is enabled
// while some structure is a reference. OK then puts the configuration to
// the engine's own check on snapshots of the chosen stacks, and a run that
// the engine would refuse is refused there, its reason shown in the Error
// box, the dialog staying open as the user left it.
//
// Resampling errors and the search for a target error run on the GUI
// thread under a wait cursor (each instance on a worker thread of its
// own); the instances are the selected stacks' models of the structure's
// name, in 3-D without empty levels. GUI thread only.
class VDXFusionConfigDialogMediator : public QObject {
  Q_OBJECT

 public:
  // A child of the dialog, which is also the parent of its message boxes
  // and which OK accepts when it is a QDialog.
  explicit VDXFusionConfigDialogMediator(QWidget* dialog);
  ~VDXFusionConfigDialogMediator() override;

  void setNameLineEdit(QLineEdit& edit) { nameEdit_ = &edit; }
  void setStackListWidget(VDXStackListWidget& list) { stackList_ = &list; }
  void setReferenceStructurePanel(VDXFusionConfigDialogStructurePanel& panel) {
    structurePanel_ = &panel;
  }
  void setFusionStrategyPanel(VDXFusionStrategyPanel& panel) { strategyPanel_ = &panel; }
  void setOKButton(QPushButton& button) { okButton_ = &button; }
  // Where the dialog says why it refuses the selection; hidden while there
  // is nothing to say.
  void setReasonLabel(QLabel& label) { reasonLabel_ = &label; }
  // "normalization" in the name field, all of it selected; the open stacks
  // listed in the server's order, none selected; the connections.
  void initialize();

  // Copies of the current structures, in list order.
  std::vector<VDXFusionSurfaceStructure<float>> structures() const;
  // The name field's text, the selected stacks in the list's order, copies
  // of every structure, and the strategy; with the strategy panel disabled
  // (no reference structure) the three steps are off, the other choices
  // kept.
  VDXFusionConfig<float> fusionConfig() const;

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
  // OK: accepts the dialog (a QDialog) unless the engine would refuse its
  // configuration, whose reason it then raises as a ValueError.
  void acceptConfiguration();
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
  // Why the selection of these stacks is refused, once the structures
  // are set; empty when it is not.
  QString selectionRefusal(const std::vector<VDXStack*>& stacks) const;

  QWidget* dialog_;
  QLineEdit* nameEdit_;
  VDXStackListWidget* stackList_;
  VDXFusionConfigDialogStructurePanel* structurePanel_;
  VDXFusionStrategyPanel* strategyPanel_;
  QPushButton* okButton_;
  QLabel* reasonLabel_;
  QString refusal_;
  std::vector<std::unique_ptr<VDXFusionSurfaceStructure<float>>> structures_;
};
