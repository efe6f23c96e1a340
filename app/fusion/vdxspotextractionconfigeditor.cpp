// The spot extraction's settings editor.
#include "app/fusion/vdxspotextractionconfigeditor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A radius spin box from 1 to the given maximum in steps of 1, so a radius of 0 can never be
// entered; the three radii use maxima 5, 15 and 15.
QSpinBox* voxelRadiusBox(QWidget* parent, int maximum) {
  auto* box = new QSpinBox(parent);
  box->setRange(1, maximum);
  box->setSingleStep(1);
  box->setSuffix(QStringLiteral(" voxels"));
  box->setAlignment(Qt::AlignRight);
  return box;
}

// A label that keeps its smallest size beside a field that takes the rest.
QLabel* fixedLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return label;
}

// Unticking a checkable group box disables its children while keeping their values, so a step
// turned off keeps its kind and radius for when it is turned back on.
QGroupBox* checkableGroup(const QString& title, QWidget* parent) {
  auto* group = new QGroupBox(title, parent);
  group->setCheckable(true);
  return group;
}

}  // namespace

// Member initialisation runs in declaration order, and each button and radius box is parented to a
// group declared before it, so reordering the members in the header would hand them an unset group
// pointer. Radio buttons sharing a parent are auto-exclusive, giving one choice per group.
VDXSpotExtractionConfigEditor::VDXSpotExtractionConfigEditor(QWidget* parent)
    : QWidget(parent),
      smoothingGroup(checkableGroup(QStringLiteral("Smoothing filter"), this)),
      averageButton(new QRadioButton(QStringLiteral("Average"), smoothingGroup)),
      medianButton(new QRadioButton(QStringLiteral("Median"), smoothingGroup)),
      gaussianButton(new QRadioButton(QStringLiteral("Gaussian"), smoothingGroup)),
      smoothingRadiusBox(voxelRadiusBox(smoothingGroup, 5)),
      tophatGroup(checkableGroup(QStringLiteral("Top-hat filter"), this)),
      flatButton(new QRadioButton(QStringLiteral("Flat"), tophatGroup)),
      sphericalButton(new QRadioButton(QStringLiteral("Spherical"), tophatGroup)),
      tophatRadiusBox(voxelRadiusBox(tophatGroup, 15)),
      isotropyGroup(checkableGroup(QStringLiteral("Isotropy filter"), this)),
      isotropyRadiusBox(voxelRadiusBox(isotropyGroup, 15)),
      separateModelsBox(nullptr),
      equivalentSpheresBox(nullptr),
      basenameEdit(nullptr) {
  auto* smoothing = new QGridLayout(smoothingGroup);
  smoothing->addWidget(averageButton, 0, 0);
  smoothing->addWidget(medianButton, 0, 1);
  smoothing->addWidget(gaussianButton, 0, 2);
  smoothing->addWidget(fixedLabel(QStringLiteral("Radius"), smoothingGroup), 1, 0);
  // The radius box spans the two columns under Median and Gaussian.
  smoothing->addWidget(smoothingRadiusBox, 1, 1, 1, 2);

  auto* tophat = new QGridLayout(tophatGroup);
  tophat->addWidget(flatButton, 0, 0);
  tophat->addWidget(sphericalButton, 0, 1);
  tophat->addWidget(fixedLabel(QStringLiteral("Radius"), tophatGroup), 1, 0);
  tophat->addWidget(tophatRadiusBox, 1, 1);

  auto* isotropy = new QHBoxLayout(isotropyGroup);
  isotropy->addWidget(fixedLabel(QStringLiteral("Radius"), isotropyGroup));
  isotropy->addWidget(isotropyRadiusBox);

  auto* resultsGroup = new QGroupBox(QStringLiteral("Results"), this);
  separateModelsBox = new QCheckBox(QStringLiteral("Create one model per spot"), resultsGroup);
  equivalentSpheresBox =
      new QCheckBox(QStringLiteral("Represent spots using equivalent spheres"), resultsGroup);
  // The only place the basename is set; setConfig never writes it.
  basenameEdit = new QLineEdit(QStringLiteral("spot"), resultsGroup);
  auto* results = new QGridLayout(resultsGroup);
  results->addWidget(separateModelsBox, 1, 0, 1, 2);
  results->addWidget(equivalentSpheresBox, 2, 0, 1, 2);
  QLabel* basenameLabel = fixedLabel(QStringLiteral("Model(s) basename"), resultsGroup);
  basenameLabel->setBuddy(basenameEdit);
  results->addWidget(basenameLabel, 3, 0);
  results->addWidget(basenameEdit, 3, 1);
  // textChanged also fires on programmatic changes, which the dialog uses to re-check its Run
  // button.
  connect(basenameEdit, &QLineEdit::textChanged, this,
          &VDXSpotExtractionConfigEditor::basenameEdited);

  auto* layout = new QVBoxLayout(this);
  for (QGroupBox* group : {smoothingGroup, tophatGroup, isotropyGroup, resultsGroup})
    layout->addWidget(group);
  // Fills the other controls from a default record, so each group starts with one radio button
  // checked and its radius in range.
  setConfig(VDXSpotExtractionConfig());
}

void VDXSpotExtractionConfigEditor::setConfig(const VDXSpotExtractionConfig& config) {
  // setValue clamps to the box's range, so a stored smoothing radius of 8 shows as 5 and is read
  // back as 5.
  smoothingRadiusBox->setValue(config.getSmoothingFilterRadius());
  tophatRadiusBox->setValue(config.getTophatFilterRadius());
  isotropyRadiusBox->setValue(config.getIsotropyFilterRadius());
  smoothingGroup->setChecked(config.isSmoothingFilterEnabled());
  tophatGroup->setChecked(config.isTophatFilterEnabled());
  isotropyGroup->setChecked(config.isIsotropyFilterEnabled());
  // No default branch: a value outside the three kinds leaves whichever smoothing button was
  // checked before.
  switch (config.getSmoothingFilterType()) {
    case VDXSpotExtractionSmoothing::Average:
      averageButton->setChecked(true);
      break;
    case VDXSpotExtractionSmoothing::Median:
      medianButton->setChecked(true);
      break;
    case VDXSpotExtractionSmoothing::Gaussian:
      gaussianButton->setChecked(true);
      break;
  }
  (config.getTophatFilterType() == VDXSpotExtractionTopHat::Flat ? flatButton : sphericalButton)
      ->setChecked(true);
  separateModelsBox->setChecked(config.isSeparateModelsEnabled());
  equivalentSpheresBox->setChecked(config.isEquivalentSpheresEnabled());
}

VDXSpotExtractionConfig VDXSpotExtractionConfigEditor::getConfig() const {
  // Starts from a default-constructed record, so any field not set below keeps its default.
  VDXSpotExtractionConfig config;
  config.setSmoothingFilterRadius(smoothingRadiusBox->value());
  config.setTophatFilterRadius(tophatRadiusBox->value());
  config.setIsotropyFilterRadius(isotropyRadiusBox->value());
  // simplified() turns "  my   spot " into "my spot"; toStdString gives UTF-8.
  config.setBasename(basenameEdit->text().simplified().toStdString());
  config.setSeparateModelsEnabled(separateModelsBox->isChecked());
  config.setEquivalentSpheresEnabled(equivalentSpheresBox->isChecked());
  config.setSmoothingFilterEnabled(smoothingGroup->isChecked());
  config.setTophatFilterEnabled(tophatGroup->isChecked());
  config.setIsotropyFilterEnabled(isotropyGroup->isChecked());
  // Read in the order Average, Median, then Gaussian as the fallback, matching the exclusive
  // buttons that setConfig checks.
  config.setSmoothingFilterType(averageButton->isChecked()  ? VDXSpotExtractionSmoothing::Average
                                : medianButton->isChecked() ? VDXSpotExtractionSmoothing::Median
                                                            : VDXSpotExtractionSmoothing::Gaussian);
  // Anything but Flat reads back as Spherical, as setConfig also treats it, so a round trip keeps
  // the kind.
  config.setTophatFilterType(flatButton->isChecked() ? VDXSpotExtractionTopHat::Flat
                                                     : VDXSpotExtractionTopHat::Spherical);
  return config;
}
