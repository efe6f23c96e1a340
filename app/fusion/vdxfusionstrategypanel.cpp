// The strategy group of the configuration dialog.
#include "app/fusion/vdxfusionstrategypanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/core/vdxshowntext.h"
#include "app/core/vdxstack.h"

namespace {

// Every step group starts unchecked, matching the default strategy, where every step is off.
QGroupBox* stepGroup(const QString& title, QWidget* parent) {
  auto* const group = new QGroupBox(title, parent);
  group->setCheckable(true);
  group->setChecked(false);
  return group;
}

}  // namespace

VDXFusionStrategyPanel::VDXFusionStrategyPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Algorithm"), parent) {
  // The alignment step counts as on only when both this group and alignmentBox_ inside it are
  // checked (see getFusionStrategy).
  alignmentStep_ = stepGroup(QStringLiteral("Step 1. Initialization"), this);
  alignmentBox_ = new QCheckBox(QStringLiteral("Align shape centers and axes"), alignmentStep_);
  alignmentBox_->setToolTip(
      QStringLiteral("Performs a rough spatial normalization by superposing\n"
                     "the centers and principal axes of all reference shapes.\n"
                     "Generally used for initialization before registration (Step 2)"));
  auto* const alignmentLayout = new QVBoxLayout(alignmentStep_);
  alignmentLayout->addWidget(alignmentBox_);

  registrationStep_ = stepGroup(QStringLiteral("Step 2. Registration"), this);
  globalButton_ = new QRadioButton(QStringLiteral("Global"), registrationStep_);
  // toggled fires only on a change, so the start state is set by hand: Global is checked, and the
  // template label and box are disabled below, since Pairwise starts unchecked.
  globalButton_->setChecked(true);
  globalButton_->setToolTip(
      QStringLiteral("Performs a global registration of all stacks with an\n"
                     "iterative registration/averaging algorithm.\n"
                     "Generally gives better registration results than the\n"
                     "pairwise approach, at the cost of more computation."));
  pairwiseButton_ = new QRadioButton(QStringLiteral("Pairwise"), registrationStep_);
  pairwiseButton_->setToolTip(
      QStringLiteral("Registers all stacks on an arbitrarily selected one\n"
                     "(select the template stack in the list below).\n"
                     "This algorithm is faster than the global approach but\n"
                     "generally yields poorer registration results.\n"));
  templateLabel_ = new QLabel(QStringLiteral("Template stack"), registrationStep_);
  templateBox_ = new QComboBox(registrationStep_);
  templateBox_->setEditable(false);
  templateBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  templateLabel_->setEnabled(false);
  templateBox_->setEnabled(false);
  // Both button groups keep their radio buttons exclusive. Checking Global unchecks Pairwise,
  // whose toggled(false) then disables the template controls through the connections below.
  auto* const registrationButtons = new QButtonGroup(this);
  registrationButtons->addButton(globalButton_);
  registrationButtons->addButton(pairwiseButton_);
  auto* const registrationLayout = new QGridLayout(registrationStep_);
  registrationLayout->addWidget(globalButton_, 0, 0, 1, 2);
  registrationLayout->addWidget(pairwiseButton_, 1, 0, 1, 2);
  registrationLayout->addWidget(templateLabel_, 2, 0);
  registrationLayout->addWidget(templateBox_, 2, 1);

  warpingStep_ = stepGroup(QStringLiteral("Step 3. Warping"), this);
  polynomialButton_ = new QRadioButton(QStringLiteral("Polynomials"), warpingStep_);
  // Polynomials starts checked, so the degree label and box stay enabled, as widgets are by
  // default, with no hand setting.
  polynomialButton_->setChecked(true);
  degreeLabel_ = new QLabel(QStringLiteral("Degree"), warpingStep_);
  degreeBox_ = new QSpinBox(warpingStep_);
  // Raising the minimum to 1 also lifts the spin box's initial value of 0 to 1, until
  // setFusionStrategy shows a degree.
  degreeBox_->setMinimum(1);
  thinPlateSplineButton_ = new QRadioButton(QStringLiteral("Thin-plate splines"), warpingStep_);
  auto* const warpingButtons = new QButtonGroup(this);
  warpingButtons->addButton(polynomialButton_);
  warpingButtons->addButton(thinPlateSplineButton_);
  auto* const warpingLayout = new QGridLayout(warpingStep_);
  warpingLayout->addWidget(polynomialButton_, 0, 0, 1, 2);
  warpingLayout->addWidget(degreeLabel_, 1, 0);
  warpingLayout->addWidget(degreeBox_, 1, 1);
  warpingLayout->addWidget(thinPlateSplineButton_, 2, 0, 1, 2);

  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(alignmentStep_);
  layout->addWidget(registrationStep_);
  layout->addWidget(warpingStep_);
  // The stretch keeps the three groups at the top when the panel is taller than they need.
  layout->addStretch();

  // Enabling only: no rule of the dialog reads these, so they need no guard.
  connect(pairwiseButton_, &QRadioButton::toggled, templateLabel_, &QWidget::setEnabled);
  connect(pairwiseButton_, &QRadioButton::toggled, templateBox_, &QWidget::setEnabled);
  connect(polynomialButton_, &QRadioButton::toggled, degreeLabel_, &QWidget::setEnabled);
  connect(polynomialButton_, &QRadioButton::toggled, degreeBox_, &QWidget::setEnabled);
  connect(pairwiseButton_, &QRadioButton::toggled, this,
          &VDXFusionStrategyPanel::pairwiseRegistrationToggled);
  // qOverload picks the int overload. The index counts into the list last given to setStacks, not
  // a stack name.
  connect(templateBox_, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &VDXFusionStrategyPanel::referenceStackChanged);
}

void VDXFusionStrategyPanel::setFusionStrategy(const VDXFusionStrategy& strategy) {
  // The box inside step 1 is always checked here, so only the group's check state carries the
  // strategy's alignment flag back out.
  alignmentBox_->setChecked(true);
  alignmentStep_->setChecked(strategy.isAlignment());
  registrationStep_->setChecked(strategy.isRegistration());
  // Any algorithm other than Global shows as Pairwise, and any warping model other than
  // PolynomialWarping shows as thin-plate splines.
  if (strategy.getRegistrationAlgorithm() == VDXFusionRegistrationAlgorithm::GlobalRegistration)
    globalButton_->setChecked(true);
  else
    pairwiseButton_->setChecked(true);
  warpingStep_->setChecked(strategy.isWarping());
  if (strategy.getWarpingModel() == VDXFusionWarpingModel::PolynomialWarping)
    polynomialButton_->setChecked(true);
  else
    thinPlateSplineButton_->setChecked(true);
  // QSpinBox::setValue clamps into the box's range, so a degree of 0 shows, and is read back, as
  // 1.
  degreeBox_->setValue(static_cast<int>(strategy.getPolynomialDegree()));
}

VDXFusionStrategy VDXFusionStrategyPanel::getFusionStrategy() const {
  // A fresh strategy: whatever no control sets, such as the iteration count, keeps its default of
  // 10.
  VDXFusionStrategy strategy;
  strategy.setAlignment(alignmentStep_->isChecked() && alignmentBox_->isChecked());
  strategy.setRegistration(registrationStep_->isChecked());
  if (globalButton_->isChecked())
    strategy.setRegistrationAlgorithm(VDXFusionRegistrationAlgorithm::GlobalRegistration);
  else if (pairwiseButton_->isChecked())
    strategy.setRegistrationAlgorithm(VDXFusionRegistrationAlgorithm::PairwiseRegistration);
  // The item data holds the whole stack name stored by setStacks, not the shortened text shown.
  strategy.setReferenceStack(templateBox_->currentData().toString());
  strategy.setWarping(warpingStep_->isChecked());
  if (polynomialButton_->isChecked())
    strategy.setWarpingModel(VDXFusionWarpingModel::PolynomialWarping);
  else if (thinPlateSplineButton_->isChecked())
    strategy.setWarpingModel(VDXFusionWarpingModel::ThinPlateSplineWarping);
  strategy.setPolynomialDegree(static_cast<unsigned int>(degreeBox_->value()));
  return strategy;
}

void VDXFusionStrategyPanel::setStacks(const std::vector<VDXStack*>& stacks) {
  // The current name is read before clear() drops it. remembered stays 0 when the box was empty,
  // the list is empty or the name is gone, so the first stack is then chosen.
  int remembered = 0;
  if (templateBox_->currentIndex() >= 0 && !stacks.empty()) {
    const QString current = templateBox_->currentData().toString();
    // There is no break, so with duplicate names the last match wins: current a among a, b, a
    // gives index 2.
    for (int i = 0; i < static_cast<int>(stacks.size()); ++i)
      if (QString::fromStdString(stacks[i]->getName()) == current) remembered = i;
  }
  // Clearing and refilling may move the current index, and each move reaches referenceStackChanged
  // through the connection made in the constructor.
  templateBox_->clear();
  // Each entry shows its stack's name cut and keeps it whole.
  for (const VDXStack* const stack : stacks) {
    const std::string& name = stack->getName();
    templateBox_->addItem(VDXShownText::name(name), QString::fromStdString(name));
  }
  templateBox_->setCurrentIndex(remembered);
  // Never narrower than the longest name it lists, so that the dialog
  // makes room for the names.
  templateBox_->setMinimumWidth(templateBox_->sizeHint().width());
}
