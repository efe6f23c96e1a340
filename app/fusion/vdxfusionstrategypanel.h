// VDXFusionStrategyPanel: the group "Algorithm" of the configuration
// dialog, which edits a VDXFusionStrategy: initial alignment, rigid
// registration (global or onto a template stack) and warping (polynomial
// of a degree, or thin-plate spline).
#pragma once

#include <QGroupBox>
#include <vector>

#include "app/fusion/vdxfusionstrategy.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class VDXStack;

// Three checkable groups, "Step 1. Initialization" (with "Align shape
// centers and axes"), "Step 2. Registration" ("Global" or "Pairwise" with
// its "Template stack") and "Step 3. Warping" ("Polynomials" with its
// "Degree" from 1 to 99, or "Thin-plate splines"); an unchecked group
// disables what it holds. The template stack is chosen only while
// "Pairwise" is checked, the degree only while "Polynomials" is. The
// registration iteration count has no control: every strategy read keeps
// the default. Passive: no stack header beyond the names it lists.
class VDXFusionStrategyPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit VDXFusionStrategyPanel(QWidget* parent);

  // Shows the strategy; the template stack is not shown (the list holds
  // the stacks given to setStacks).
  void setFusionStrategy(const VDXFusionStrategy& strategy);
  // The strategy the controls show, whether or not the panel is enabled.
  VDXFusionStrategy getFusionStrategy() const;
  // Lists the stacks' names as template stacks, keeping the current one
  // when it is still there (the last of that name).
  void setStacks(const std::vector<VDXStack*>& stacks);

  QGroupBox& alignmentStep() const { return *alignmentStep_; }
  QCheckBox& alignmentBox() const { return *alignmentBox_; }
  QGroupBox& registrationStep() const { return *registrationStep_; }
  QRadioButton& globalButton() const { return *globalButton_; }
  QRadioButton& pairwiseButton() const { return *pairwiseButton_; }
  QComboBox& templateBox() const { return *templateBox_; }
  QGroupBox& warpingStep() const { return *warpingStep_; }
  QRadioButton& polynomialButton() const { return *polynomialButton_; }
  QSpinBox& degreeBox() const { return *degreeBox_; }
  QRadioButton& thinPlateSplineButton() const { return *thinPlateSplineButton_; }

 signals:
  void pairwiseRegistrationToggled(bool on);
  void referenceStackChanged(int index);

 private:
  QGroupBox* alignmentStep_;
  QCheckBox* alignmentBox_;
  QGroupBox* registrationStep_;
  QRadioButton* globalButton_;
  QRadioButton* pairwiseButton_;
  QLabel* templateLabel_;
  QComboBox* templateBox_;
  QGroupBox* warpingStep_;
  QRadioButton* polynomialButton_;
  QLabel* degreeLabel_;
  QSpinBox* degreeBox_;
  QRadioButton* thinPlateSplineButton_;
};
