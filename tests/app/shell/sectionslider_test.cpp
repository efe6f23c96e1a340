// The root window's section slider and list stay on the current section
// when the keyboard focus comes to the list.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <vector>

#include "app/shell/vdxrootbrowser.h"
#include "app/views/vdxslicelistwidget.h"
#include "stack/stackwriter.h"
#include "support/activewindow.h"
#include "support/filedialoganswer.h"
#include "support/rootwindows.h"

namespace {

using SectionSlider = RootWindowTest;

// After Ctrl+O the first section is current and the slider at the left.
// A list that gets the focus without a current row makes its top row (the
// last section) current, which would take the slider to the far right
// while the section shown stays.
TEST_F(SectionSlider, TheFocusOnTheListKeepsTheCurrentSection) {
  {
    VDXStack& stack = openStack("s", 4);
    StackWriter().write(stack, dir / "s.sdf");
    VDXStackServer::stackServer.removeStack(stack);
  }
  window.show();
  ASSERT_TRUE(activateWindowAndWait(window));
  prompter.dialogs.push_back(acceptFiles({dir / "s.sdf"}));
  QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
  VDXSliceListWidget& sections = window.getBrowser().getSliceListWidget();
  QSlider& slider = *sections.findChild<QSlider*>();
  QListWidget& rows = *sections.findChild<QListWidget*>();
  const VDXRootMediator& mediator = window.getMediator();
  ASSERT_NE(mediator.getSlice(), nullptr);
  ASSERT_EQ(mediator.getSlice()->getName(), "s0");
  ASSERT_EQ(slider.value(), 0);

  rows.setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(rows.hasFocus());
  EXPECT_EQ(slider.value(), 0);
  EXPECT_EQ(rows.currentRow(), 3) << "the bottom row, the first section";
  EXPECT_EQ(mediator.getSlice()->getName(), "s0");
  EXPECT_EQ(sections.selectedSlices(), std::vector<StackSlice*>{mediator.getSlice()});
}

}  // namespace
