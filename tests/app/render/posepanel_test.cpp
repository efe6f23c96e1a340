// The pose panel: what it shows without a word, and what it sends when the
// user changes a control.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include "app/render/viewerposepanel.h"
#include "app/widgets/qinputbox.h"
#include "stack/pose.h"
#include "support/scriptedprompter.h"

namespace {

// The inputs of the panel's group of that title, top to bottom.
QList<QInputBox*> panelInputs(ViewerPosePanel& panel, const QString& title) {
  // Searches every group box and returns the inputs of the first one with that title. It gives an
  // empty list when no title matches.
  for (QGroupBox* const group : panel.findChildren<QGroupBox*>())
    if (group->title() == title) return group->findChildren<QInputBox*>();
  return {};
}

// Returns the first combo box in the group with that title, or null when no title matches.
QComboBox* panelCombo(ViewerPosePanel& panel, const QString& title) {
  for (QGroupBox* const group : panel.findChildren<QGroupBox*>())
    if (group->title() == title) return group->findChild<QComboBox*>();
  return nullptr;
}

// What a user typing the value into the input's spin box does.
void typeInto(QInputBox& box, int value) { box.findChild<QSpinBox*>()->setValue(value); }

TEST(PosePanel, ShowsPosesClampedAndRoundedWithoutSendingThem) {
  ViewerPosePanel panel(nullptr);
  QSignalSpy rotation(&panel, &ViewerPosePanel::rotationChanged);
  QSignalSpy translation(&panel, &ViewerPosePanel::translationChanged);
  QSignalSpy zoom(&panel, &ViewerPosePanel::zoomChanged);
  Pose pose;
  pose.setRotation(Vector<float>{45.5f, -45.5f, 10.2f});
  pose.setXTranslation(150);
  pose.setYTranslation(-20);
  pose.setZoom(2);
  pose.setAmbientLight(70);
  // Showing a pose updates the controls but emits none of the panel's signals.
  panel.setPose(pose);
  EXPECT_EQ(rotation.count() + translation.count() + zoom.count(), 0);
  const QList<QInputBox*> r = panelInputs(panel, "Rotation");
  // Angles are rounded for display: 45.5 becomes 46, −45.5 becomes −45 and 10.2 becomes 10.
  EXPECT_EQ(r[0]->getValue(), 46);
  EXPECT_EQ(r[1]->getValue(), -45);
  EXPECT_EQ(r[2]->getValue(), 10);
  const QList<QInputBox*> t = panelInputs(panel, "Translation");
  // An x translation of 150 is shown clamped to 100.
  EXPECT_EQ(t[0]->getValue(), 100);
  EXPECT_EQ(panelInputs(panel, "Zoom")[0]->getValue(), 5);
  EXPECT_EQ(panelInputs(panel, "Light")[0]->getValue(), 70);

  // The next change of the other translation sends the clamped value.
  typeInto(*t[1], 7);
  ASSERT_EQ(translation.count(), 1);
  // The x sent is the clamped 100 shown, not the pose's 150.
  EXPECT_EQ(translation.first().first().value<Vector<int>>(), (Vector<int>{100, 7}));
  typeInto(*r[2], 30);
  ASSERT_EQ(rotation.count(), 1);
  // The rotation sent is the rounded one on display, with only z changed.
  EXPECT_EQ(rotation.first().first().value<Vector<float>>(), (Vector<float>{46, -45, 30}));
}

TEST(PosePanel, ProjectionChoiceEnablesTheStrengthAndSendsIt) {
  ViewerPosePanel panel(nullptr);
  QSignalSpy projection(&panel, &ViewerPosePanel::projectionChanged);
  QComboBox* const type = panelCombo(panel, "Projection");
  QInputBox* const strength = panelInputs(panel, "Projection")[0];
  // Typing the strength already sends one projection, the first of the three counted below.
  typeInto(*strength, 3);
  emit type->textActivated(QStringLiteral("Orthographic"));
  // Orthographic disables the strength input. Choosing Perspective again enables it.
  EXPECT_FALSE(strength->isEnabled());
  emit type->textActivated(QStringLiteral("Perspective"));
  EXPECT_TRUE(strength->isEnabled());
  ASSERT_EQ(projection.count(), 3);
  EXPECT_TRUE(projection[1][0].value<ProjectionGL>().isOrthographic());
  const ProjectionGL last = projection[2][0].value<ProjectionGL>();
  EXPECT_TRUE(last.isPerspective());
  // The strength typed before the switch is kept and sent with the perspective projection.
  EXPECT_EQ(last.getPerspectiveStrength(), 3.0f);
}

TEST(PosePanel, UncheckingTheBoxDisablesItsScalingAndKeepsTheValue) {
  ViewerPosePanel panel(nullptr);
  panel.setBoundingBoxScaling(107);
  QSignalSpy toggled(&panel, &ViewerPosePanel::boundingBoxToggled);
  // Unchecking sends one toggle carrying false.
  panel.findChild<QCheckBox*>()->setChecked(false);
  ASSERT_EQ(toggled.count(), 1);
  EXPECT_FALSE(toggled.first().first().toBool());
  QInputBox* const scaling = panelInputs(panel, "Bounding box")[0];
  // The scaling input is disabled but keeps its value of 107.
  EXPECT_FALSE(scaling->isEnabled());
  EXPECT_EQ(scaling->getValue(), 107);
}

TEST(PosePanel, BackgroundChoicesSendThePanelsWholeBackground) {
  ViewerPosePanel panel(nullptr);
  QSignalSpy background(&panel, &ViewerPosePanel::backgroundChanged);
  ScriptedPrompter prompter;
  QPushButton* const select = panel.findChild<QPushButton*>();
  // With no colour queued in the prompter, the dialog counts as cancelled and nothing is sent.
  select->click();  // cancelled
  EXPECT_EQ(background.count(), 0);
  // The next click takes this queued colour.
  prompter.colors.push_back(QColor(10, 20, 30));
  select->click();
  ASSERT_EQ(background.count(), 1);
  BackgroundGL sent = background[0][0].value<BackgroundGL>();
  // The colour is sent with an alpha of 255 added. The background keeps its gradient.
  EXPECT_EQ(sent.getColor(), (Vector<int>{10, 20, 30, 255}));
  EXPECT_TRUE(sent.isGradientEnabled());
  // Switching to Uniform sends the same colour with the gradient turned off.
  emit panelCombo(panel, "Background")->textActivated(QStringLiteral("Uniform"));
  sent = background[1][0].value<BackgroundGL>();
  EXPECT_EQ(sent.getColor(), (Vector<int>{10, 20, 30, 255}));
  EXPECT_FALSE(sent.isGradientEnabled());

  // A background shown by the owner is the one sent next, type included.
  BackgroundGL shown;
  shown.setColor(Vector<int>{1, 2, 3});
  shown.setGradientEnabled(false);
  panel.setBackground(shown);
  // Setting the background from the owner sends nothing. It updates the combo box, which now reads
  // Uniform.
  EXPECT_EQ(background.count(), 2);
  EXPECT_EQ(panelCombo(panel, "Background")->currentText(), "Uniform");
}

}  // namespace
