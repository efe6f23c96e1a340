// The side panel of the 3-D views.
#include "app/render/viewerposepanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/widgets/qinputbox.h"
#include "numeric/maths.h"
#include "stack/pose.h"

namespace {

// A group of inputs one above the other, spacing 0 and margin 5.
QGroupBox* stackedGroup(const QString& title, std::initializer_list<QWidget*> inputs) {
  auto* const group = new QGroupBox(title);
  auto* const layout = new QVBoxLayout(group);
  layout->setSpacing(0);
  layout->setContentsMargins(5, 5, 5, 5);
  for (QWidget* const input : inputs) layout->addWidget(input);
  return group;
}

QLabel* fixedLabel(const QString& text) {
  auto* const label = new QLabel(text);
  label->setFixedSize(label->minimumSizeHint());
  return label;
}

}  // namespace

// The inputs are created and given their first values before any connection is made, so none of
// the setValue and setChecked calls below reaches a listener or the panel's own handlers.
ViewerPosePanel::ViewerPosePanel(QWidget* parent) : QFrame(parent) {
  auto* const inner = new QFrame(this);
  // The inputs start as children of inner; the group layouts they are added to later make them
  // children of their groups.
  xRotationBox = new QInputBox(QStringLiteral("x "), inner, -180, 180, QStringLiteral(" deg."));
  yRotationBox = new QInputBox(QStringLiteral("y "), inner, -180, 180, QStringLiteral(" deg."));
  zRotationBox = new QInputBox(QStringLiteral("z "), inner, -180, 180, QStringLiteral(" deg."));
  xTranslationBox = new QInputBox(QStringLiteral("x "), inner, -100, 100, QStringLiteral(" %"));
  yTranslationBox = new QInputBox(QStringLiteral("y "), inner, -100, 100, QStringLiteral(" %"));
  // The zoom input has no label of its own; its group title "Zoom" names it.
  zoomBox = new QInputBox(QString(), inner, 5, 1000, QStringLiteral(" %"));
  ambientLightBox = new QInputBox(QStringLiteral("Ambient  "), inner, 0, 255, QStringLiteral(" "));
  diffuseLightBox = new QInputBox(QStringLiteral("Diffuse  "), inner, 0, 255, QStringLiteral(" "));
  specularLightBox = new QInputBox(QStringLiteral("Specular "), inner, 0, 255, QStringLiteral(" "));

  auto* const backgroundGroup = new QGroupBox(QStringLiteral("Background"));
  auto* const colorButton = new QPushButton(QStringLiteral("Select..."));
  backgroundTypeBox_ = new QComboBox;
  // The item order is relied on: index 0 is "Gradient" and 1 is "Uniform", the indices
  // setBackground chooses.
  backgroundTypeBox_->addItems({QStringLiteral("Gradient"), QStringLiteral("Uniform")});
  auto* const backgroundLayout = new QGridLayout(backgroundGroup);
  backgroundLayout->addWidget(fixedLabel(QStringLiteral("Color ")), 0, 0);
  backgroundLayout->addWidget(colorButton, 0, 1);
  backgroundLayout->addWidget(fixedLabel(QStringLiteral("Type ")), 1, 0);
  backgroundLayout->addWidget(backgroundTypeBox_, 1, 1);

  auto* const projectionGroup = new QGroupBox(QStringLiteral("Projection"));
  auto* const projectionTypeBox = new QComboBox;
  projectionTypeBox->addItems({QStringLiteral("Perspective"), QStringLiteral("Orthographic")});
  perspectiveStrengthBox = new QInputBox(QStringLiteral("Strength "), inner, 1, 5, QStringLiteral(" "));
  auto* const projectionLayout = new QGridLayout(projectionGroup);
  projectionLayout->addWidget(fixedLabel(QStringLiteral("Type ")), 0, 0);
  projectionLayout->addWidget(projectionTypeBox, 0, 1);
  // The strength input fills both columns of the second row, under the type label and its choice.
  projectionLayout->addWidget(perspectiveStrengthBox, 1, 0, 1, 2);

  auto* const showBox = new QCheckBox(QStringLiteral("Show bounding box"));
  boundingBoxScalingBox = new QInputBox(QStringLiteral("Scaling"), inner, 100, 110, QStringLiteral("%"));

  xRotationBox->setValue(0);
  yRotationBox->setValue(0);
  zRotationBox->setValue(0);
  xTranslationBox->setValue(0);
  yTranslationBox->setValue(0);
  zoomBox->setValue(100);
  // A default projection decides the type and strength shown first; the cast drops any fraction of
  // its strength.
  const ProjectionGL projection;
  projectionTypeBox->setCurrentIndex(projection.isPerspective() ? 0 : 1);
  perspectiveStrengthBox->setValue(static_cast<int>(projection.getPerspectiveStrength()));
  // The scaling input starts enabled; the toggled connection that keeps it in step with this box
  // is only made further down.
  showBox->setChecked(true);

  auto* const groups = new QVBoxLayout(inner);
  groups->setContentsMargins(5, 5, 5, 5);
  groups->setSpacing(5);
  groups->addWidget(stackedGroup(QStringLiteral("Rotation"), {xRotationBox, yRotationBox, zRotationBox}));
  groups->addWidget(stackedGroup(QStringLiteral("Translation"), {xTranslationBox, yTranslationBox}));
  groups->addWidget(stackedGroup(QStringLiteral("Zoom"), {zoomBox}));
  groups->addWidget(
      stackedGroup(QStringLiteral("Light"), {ambientLightBox, diffuseLightBox, specularLightBox}));
  groups->addWidget(backgroundGroup);
  groups->addWidget(projectionGroup);
  groups->addWidget(stackedGroup(QStringLiteral("Bounding box"), {showBox, boundingBoxScalingBox}));
  // The trailing stretch keeps the groups at the top at their natural heights when the panel is
  // taller.
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(inner);
  layout->addStretch(1);

  using Guard = VDXGuiGuard;
  // All three rotation inputs feed one handler, which reads all three, so a change to any one
  // sends the whole rotation.
  for (QInputBox* const box : {xRotationBox, yRotationBox, zRotationBox})
    Guard::connect(box, &QInputBox::valueChanged, this, &ViewerPosePanel::processRotationChange);
  for (QInputBox* const box : {xTranslationBox, yTranslationBox})
    Guard::connect(box, &QInputBox::valueChanged, this, &ViewerPosePanel::processTranslationChange);
  // Zoom and light values are passed on directly, signal to signal, as the int of the input.
  connect(zoomBox, &QInputBox::valueChanged, this, &ViewerPosePanel::zoomChanged);
  connect(ambientLightBox, &QInputBox::valueChanged, this, &ViewerPosePanel::ambientLightChanged);
  connect(diffuseLightBox, &QInputBox::valueChanged, this, &ViewerPosePanel::diffuseLightChanged);
  connect(specularLightBox, &QInputBox::valueChanged, this, &ViewerPosePanel::specularLightChanged);
  Guard::connect(colorButton, &QPushButton::clicked, this, &ViewerPosePanel::runBackgroundColorDialog);
  // textActivated comes from a choice in the list, also when the same item is chosen again;
  // setBackground's index change does not send it.
  Guard::connect(backgroundTypeBox_, &QComboBox::textActivated, this,
                 &ViewerPosePanel::processBackgroundTypeChange);
  Guard::connect(projectionTypeBox, &QComboBox::textActivated, this,
                 &ViewerPosePanel::processProjectionTypeChange);
  Guard::connect(perspectiveStrengthBox, &QInputBox::valueChanged, this,
                 &ViewerPosePanel::processPerspectiveStrengthChange);
  connect(showBox, &QCheckBox::toggled, this, &ViewerPosePanel::boundingBoxToggled);
  // Unticking disables the scaling input and ticking enables it, besides the boundingBoxToggled
  // signal.
  connect(showBox, &QCheckBox::toggled, boundingBoxScalingBox, &QWidget::setEnabled);
  connect(boundingBoxScalingBox, &QInputBox::valueChanged, this,
          &ViewerPosePanel::boundingBoxScalingChanged);
}

// Only the first three components are read, so the vector must have at least three; values beyond
// ±180 are limited by the inputs.
void ViewerPosePanel::setRotation(const Vector<float>& rotation) {
  xRotationBox->setValue(Maths::fround(rotation[0]));
  yRotationBox->setValue(Maths::fround(rotation[1]));
  zRotationBox->setValue(Maths::fround(rotation[2]));
}

// Only the first two components are shown; any third is ignored.
void ViewerPosePanel::setTranslation(const Vector<int>& translation) {
  xTranslationBox->setValue(translation[0]);
  yTranslationBox->setValue(translation[1]);
}

void ViewerPosePanel::setZoom(int percent) { zoomBox->setValue(percent); }
void ViewerPosePanel::setBoundingBoxScaling(int percent) { boundingBoxScalingBox->setValue(percent); }
void ViewerPosePanel::setAmbientLight(int level) { ambientLightBox->setValue(level); }
void ViewerPosePanel::setDiffuseLight(int level) { diffuseLightBox->setValue(level); }
void ViewerPosePanel::setSpecularLight(int level) { specularLightBox->setValue(level); }

void ViewerPosePanel::setPose(const Pose& pose) {
  setRotation(pose.getRotation());
  setTranslation(pose.getTranslation());
  setZoom(pose.getZoom());
  setAmbientLight(pose.getAmbientLight());
  setDiffuseLight(pose.getDiffuseLight());
  setSpecularLight(pose.getSpecularLight());
}

// The blocker silences every signal of the combo box while its index is set and is released at the
// end of the scope.
void ViewerPosePanel::setBackground(const BackgroundGL& background) {
  background_ = background;
  const QSignalBlocker quiet(backgroundTypeBox_);
  backgroundTypeBox_->setCurrentIndex(background.isGradientEnabled() ? 0 : 1);
}

// With x at 10 and z at 0, setting y to 30 sends (10, 30, 0).
void ViewerPosePanel::processRotationChange() {
  emit rotationChanged(Vector<float>{static_cast<float>(xRotationBox->getValue()),
                                     static_cast<float>(yRotationBox->getValue()),
                                     static_cast<float>(zRotationBox->getValue())});
}

void ViewerPosePanel::processTranslationChange() {
  emit translationChanged(Vector<int>{xTranslationBox->getValue(), yTranslationBox->getValue()});
}

// The colour must have at least three components; the dialog gets no parent and an empty title.
void ViewerPosePanel::runBackgroundColorDialog() {
  const Vector<int>& c = background_.getColor();
  const QColor chosen = VDXPrompter::current().color(QColor(c[0], c[1], c[2]), nullptr, QString());
  // An invalid colour means the dialog was cancelled: the background stays and nothing is sent.
  if (!chosen.isValid()) return;
  background_.setColor(Vector<int>{chosen.red(), chosen.green(), chosen.blue()});
  emit backgroundChanged(background_);
}

void ViewerPosePanel::processBackgroundTypeChange(const QString& text) {
  // Any text other than "Gradient", that is "Uniform", turns the gradient off; the colour stays.
  background_.setGradientEnabled(text == QStringLiteral("Gradient"));
  emit backgroundChanged(background_);
}

void ViewerPosePanel::processProjectionTypeChange(const QString& text) {
  // The projection is built afresh, so it carries only the type and, for perspective, the strength
  // shown; nothing of an earlier projection is kept.
  ProjectionGL projection;
  if (text == QStringLiteral("Perspective")) {
    projection.setPerspectiveStrength(static_cast<float>(perspectiveStrengthBox->getValue()));
    perspectiveStrengthBox->setEnabled(true);
  } else {
    projection.setOrthographic();
    perspectiveStrengthBox->setEnabled(false);
  }
  emit projectionChanged(projection);
}

void ViewerPosePanel::processPerspectiveStrengthChange(int strength) {
  // As for "Perspective" above, a fresh projection is built, holding only the new strength.
  ProjectionGL projection;
  projection.setPerspectiveStrength(static_cast<float>(strength));
  emit projectionChanged(projection);
}
