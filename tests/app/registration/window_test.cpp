// The registration window driven through its widgets: opening on a stack,
// navigation, the angle field, storing and dropping registrations, scale
// limits, the tool bars, closing and the stored geometry.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "app/core/vdxeventserver.h"
#include "app/core/vdxguiguard.h"
#include "app/core/vdxsliceevent.h"
#include "app/registration/vdxautomaticregistrationpanel.h"
#include "app/registration/vdxregistrationcanvas.h"
#include "app/registration/vdxregistrationmediator.h"
#include "app/registration/vdxregistrationpanel.h"
#include "app/registration/vdxregistrationtoolbar.h"
#include "app/registration/vdxregistrationwindow.h"
#include "foundation/usageerror.h"
#include "support/openstacks.h"
#include "support/recordingclient.h"
#include "support/registrationstack.h"
#include "support/scriptedprompter.h"
#include "support/sectiondeletion.h"
#include "support/tempdir.h"

namespace window_test {

template <class Button>
Button* childWith(QWidget& parent, const QString& text) {
  for (Button* button : parent.findChildren<Button*>())
    if (button->text() == text || button->toolTip() == text) return button;
  return nullptr;
}

Registration shifted(int h, int v, float degrees) {
  Registration r;
  r.setHorShift(h);
  r.setVerShift(v);
  r.setRotationAngle(degrees);
  return r;
}

// A window on a stack of four small sections.
class RegistrationWindow : public testing::Test {
 protected:
  RegistrationWindow()
      : stack(openShapeStack(dir.path(), {{}, {3.0, 1.0, 0.0}, {6.0, 2.0, 0.0}, {9.0, 3.0, 0.0}}, 64,
                             64)),
        window(new VDXRegistrationWindow) {
    window->setStack(stack);
  }
  ~RegistrationWindow() override {
    if (!window.isNull()) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A button of the section panel.
  void click(const QString& text) {
    QWidget& parent = text == "Run" ? static_cast<QWidget&>(window->automaticPanel())
                                    : static_cast<QWidget&>(window->panel());
    QPushButton* button = childWith<QPushButton>(parent, text);
    ASSERT_NE(button, nullptr) << text.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }
  VDXRegistrationMediator& mediator() { return window->mediator(); }
  StackSlice* current() { return mediator().currentSlice(); }
  QString field(int row) {
    return window->panel().findChildren<QLineEdit*>().at(row)->text();
  }
  QDoubleSpinBox& angleBox() { return *window->panel().findChild<QDoubleSpinBox*>(); }

  OpenStacksScope stacks;
  TempDir dir;
  ScriptedPrompter prompter;
  VDXStack& stack;
  QPointer<VDXRegistrationWindow> window;
};

TEST_F(RegistrationWindow, OpensOnTheStack) {
  EXPECT_TRUE(stack.registrationWindowOpen);
  EXPECT_EQ(window->windowTitle(), "Registration");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(current(), nullptr);
  EXPECT_EQ(field(0), "aligned");
  // Every section but the first is listed.
  EXPECT_EQ(window->panel().findChildren<QListWidget*>().at(0)->count(), 3);
}

// A Qt object of its own class, which adds no signal or slot to a widget's.
TEST_F(RegistrationWindow, IsAQtObjectOfItsOwnClassWithoutSignalsOrSlots) {
  QObject* const object = window.data();
  EXPECT_EQ(qobject_cast<VDXRegistrationWindow*>(object), window.data());
  EXPECT_STREQ(window->metaObject()->className(), "VDXRegistrationWindow");
  EXPECT_EQ(window->metaObject()->superClass(), &QWidget::staticMetaObject);
  EXPECT_EQ(window->metaObject()->methodCount(), QWidget::staticMetaObject.methodCount());
}

// A stack of one section opens nothing on the window, and the mediator
// refuses it outright.
TEST_F(RegistrationWindow, FewerThanTwoSections) {
  auto single = std::make_unique<VDXStack>();
  appendSlice(*single);
  VDXStack& one = stacks.server().addStack(std::move(single));
  QPointer<VDXRegistrationWindow> other = new VDXRegistrationWindow;
  other->setStack(one);
  EXPECT_FALSE(one.registrationWindowOpen);
  EXPECT_THROW(other->mediator().setStack(one), UsageError);
  other->close();
}

// "First" makes the second section current, "Prev" there and "Next" on the
// last change nothing; the tool bar's buttons do the same.
TEST_F(RegistrationWindow, Navigation) {
  click("First");
  EXPECT_EQ(current(), stack.getSlice(1));
  EXPECT_EQ(field(1), "s0");
  EXPECT_EQ(field(2), "s1");
  click("Prev");
  EXPECT_EQ(current(), stack.getSlice(1));
  click("Next");
  EXPECT_EQ(current(), stack.getSlice(2));
  click("Last");
  EXPECT_EQ(current(), stack.getSlice(3));
  click("Next");
  EXPECT_EQ(current(), stack.getSlice(3));
  QToolButton* lower = childWith<QToolButton>(window->toolBar(), "Lower slice");
  ASSERT_NE(lower, nullptr);
  QTest::mouseClick(lower, Qt::LeftButton);
  EXPECT_EQ(current(), stack.getSlice(2));
  QSignalSpy next(&window->toolBar(), &VDXRegistrationToolBar::nextClicked);
  QTest::mouseClick(childWith<QToolButton>(window->toolBar(), "Upper slice"), Qt::LeftButton);
  EXPECT_EQ(next.count(), 1);
  EXPECT_EQ(current(), stack.getSlice(3));
  mediator().setSlice(QString("s1"));
  EXPECT_EQ(current(), stack.getSlice(1));
  mediator().setSlice(QString("s0"));
  EXPECT_EQ(current(), stack.getSlice(1)) << "the first section is never current";
}

// Angles outside [0, 360) show wrapped without a signal; one step of the
// box emits the shown angle with the shifts shown.
TEST_F(RegistrationWindow, AngleField) {
  click("First");
  QSignalSpy changed(&window->panel(), &VDXRegistrationPanel::registrationChanged);
  mediator().setRegistration(shifted(4, -2, -30.0f));
  EXPECT_EQ(angleBox().text(), "330.0 deg.");
  EXPECT_EQ(field(3), "4");
  EXPECT_EQ(field(4), "-2");
  EXPECT_EQ(changed.count(), 0);
  EXPECT_FLOAT_EQ(mediator().pendingRegistration().getRotationAngle(), -30.0f);
  angleBox().setFocus();
  QTest::keyClick(&angleBox(), Qt::Key_Up);
  ASSERT_EQ(changed.count(), 1);
  const Registration r = changed.takeFirst()[0].value<Registration>();
  EXPECT_NEAR(r.getRotationAngle(), 330.1f, 1e-4);
  EXPECT_EQ(r.getHorShift(), 4);
  EXPECT_EQ(r.getVerShift(), -2);
  EXPECT_EQ(mediator().pendingRegistration(), r);
}

// "Apply" stores a changed registration with its events; an unchanged one
// posts nothing. Moving to another section stores; "Reset" and "Restore"
// only show; "Cancel" drops the pending registration and closes.
TEST_F(RegistrationWindow, StoringAndDropping) {
  std::vector<std::string> log;
  RecordingClient client("c", log);
  click("First");
  stack.setModified(false);
  log.clear();
  click("Apply");
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(stack.isModified());

  mediator().setRegistration(shifted(5, 6, 1.5f));
  click("Apply");
  EXPECT_EQ(stack.getSlice(1)->getRegistration(), shifted(5, 6, 1.5f));
  EXPECT_TRUE(stack.isModified());
  EXPECT_EQ(log, (std::vector<std::string>{"c:4", "c:5"}));

  click("Reset");
  EXPECT_TRUE(mediator().pendingRegistration().isNull());
  EXPECT_EQ(stack.getSlice(1)->getRegistration(), shifted(5, 6, 1.5f));
  click("Restore");
  EXPECT_EQ(mediator().pendingRegistration(), shifted(5, 6, 1.5f));
  EXPECT_FALSE(childWith<QPushButton>(window->panel(), "Restore")->isEnabled());

  mediator().setRegistration(shifted(-1, 2, 0.0f));
  click("Next");
  EXPECT_EQ(stack.getSlice(1)->getRegistration(), shifted(-1, 2, 0.0f));
  mediator().setRegistration(shifted(7, 7, 7.0f));
  click("Cancel");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(stack.getSlice(2)->getRegistration().isNull());
  EXPECT_FALSE(stack.registrationWindowOpen);
}

// The root window deletes sections while the window shows them (and undo
// brings one back): the list follows; the current section keeps its
// pending registration over a new predecessor; a current section deleted
// drops it, stores nothing in the section gone, and the section now at its
// place becomes current. Once the history lets the deleted sections go,
// the window paints and its buttons work without reaching them.
TEST_F(RegistrationWindow, FollowsDeletedAndInsertedSections) {
  QListWidget& list = *window->panel().findChildren<QListWidget*>().at(0);
  StackSlice* const s3 = stack.getSlice(3);
  click("Last");
  mediator().setRegistration(shifted(4, 0, 0.0f));

  deleteSectionAsRoot(stack, 2);
  EXPECT_EQ(current(), s3);
  EXPECT_EQ(field(1), "s1") << "the new predecessor";
  EXPECT_EQ(field(2), "s3");
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(mediator().pendingRegistration(), shifted(4, 0, 0.0f));
  stack.history()->undo();
  EXPECT_EQ(current(), s3);
  EXPECT_EQ(field(1), "s2");
  EXPECT_EQ(list.count(), 3);
  stack.history()->redo();
  EXPECT_EQ(field(1), "s1");

  deleteSectionAsRoot(stack, 2);
  EXPECT_TRUE(s3->getRegistration().isNull()) << "nothing stored in the section gone";
  EXPECT_EQ(current(), stack.getSlice(1));
  EXPECT_EQ(field(1), "s0");
  EXPECT_EQ(field(2), "s1");
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(mediator().pendingRegistration(), stack.getSlice(1)->getRegistration());

  stack.history()->clear();
  static_cast<void>(window->canvas().grab());
  for (const char* button : {"Apply", "First", "Prev", "Next", "Last", "Run"}) click(button);
  EXPECT_EQ(current(), stack.getSlice(1));
  EXPECT_TRUE(window->isVisible());
}

// Down to one section there is nothing left to register: the window
// forgets the sections and closes.
TEST_F(RegistrationWindow, ClosesWhenFewerThanTwoSectionsRemain) {
  click("First");
  for (int left = 3; left > 1; --left) {
    deleteSectionAsRoot(stack, 1);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(current(), stack.getSlice(1));
    EXPECT_EQ(field(2), QString::fromStdString(stack.getSlice(1)->getName()));
  }
  deleteSectionAsRoot(stack, 1);
  stack.history()->clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_FALSE(stack.registrationWindowOpen);
}

// The scale runs from 10 to 100 per cent in steps of 10.
TEST_F(RegistrationWindow, ScaleLimits) {
  click("First");
  for (int i = 0; i < 5; ++i) click("Bigger");
  EXPECT_EQ(window->canvas().getScale(), 100u);
  for (int i = 0; i < 12; ++i) click("Smaller");
  EXPECT_EQ(window->canvas().getScale(), 10u);
}

// Display choices reach the canvas: items only through the mode tool bar,
// which starts at images and items.
TEST_F(RegistrationWindow, ModeToolBar) {
  QToolButton* both = childWith<QToolButton>(window->toolBar(), "Show images and items");
  QToolButton* items = childWith<QToolButton>(window->toolBar(), "Show items only");
  ASSERT_NE(both, nullptr);
  EXPECT_TRUE(both->isChecked());
  click("Last");
  EXPECT_TRUE(window->canvas().hasImages());
  QTest::mouseClick(items, Qt::LeftButton);
  EXPECT_TRUE(items->isChecked());
  EXPECT_FALSE(both->isChecked());
  click("Prev");
  EXPECT_FALSE(window->canvas().hasImages()) << "items only loads no images";
}

// The automatic "Cancel" stays disabled while no run over all sections
// goes on.
TEST_F(RegistrationWindow, AutomaticCancelIdle) {
  QPushButton* cancel = nullptr;
  for (QPushButton* b : window->automaticPanel().findChildren<QPushButton*>())
    if (b->text() == "Cancel") cancel = b;
  ASSERT_NE(cancel, nullptr);
  EXPECT_FALSE(cancel->isEnabled());
  click("First");
  click("Run");
  EXPECT_FALSE(cancel->isEnabled());
}

// Closing the stack closes its window and clears the flag; a new window
// can then be opened for another stack.
TEST_F(RegistrationWindow, StackClosed) {
  click("Last");
  stacks.server().removeStack(stack);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

// A change of the shown sections' calibration rebuilds the images.
TEST_F(RegistrationWindow, CalibrationChangeRebuilds) {
  click("Last");
  const unsigned int before = window->canvas().foregroundConverter().getModelWidth();
  PixelCalibration c = stack.getSlice(2)->getPixelCalibration();
  c.setPixelWidth(4.0f);
  c.setPixelHeight(4.0f);
  stack.getSlice(2)->setPixelCalibration(c);
  VDXSliceImageCalibrationEvent event(*stack.getSlice(2));
  VDXEventServer::notifyEvent(event);
  // The background is now four times as long: the foreground shrinks.
  EXPECT_LT(window->canvas().foregroundConverter().getModelWidth(), before);
}

// An error while changing section (a section without image) shows the
// Error box and leaves the normal cursor.
TEST_F(RegistrationWindow, ErrorWhileChangingSection) {
  appendSlice(stack).setName("no image");
  VDXGuiGuard::run(window, [&] { mediator().setLastSlice(); });
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);
  EXPECT_EQ(prompter.asked[0].title, "Error");
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The window's geometry lives under "registrationWindow/pos" and
// "registrationWindow/size".
TEST_F(RegistrationWindow, Geometry) {
  window->move(30, 40);
  window->resize(window->size() + QSize(20, 10));
  const QSize size = window->size();
  window->close();
  QSettings settings;
  EXPECT_EQ(settings.value("registrationWindow/size").toSize(), size);
  EXPECT_TRUE(settings.contains("registrationWindow/pos"));
  EXPECT_FALSE(stack.registrationWindowOpen);
}

}  // namespace window_test
