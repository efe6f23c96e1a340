// The root window's editor beside the program's other windows: a drawing
// under way while the rendering window's model dialog deletes its model,
// and the editor's scroll bars while the overview's frame is dragged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "app/core/vdximageproxy.h"
#include "app/render/vdxrenderingwindow.h"
#include "app/shell/vdxrootsliceeditwidget.h"
#include "app/shell/vdxrootsliceeditwidgetmediator.h"
#include "app/tools/vdxsliceeditwidgetmediatorcreationdelegate.h"
#include "app/views/vdxoverviewwidget.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "stack/model.h"
#include "support/menupathprompter.h"
#include "support/rootwindows.h"
#include "support/signalwait.h"

namespace {

class FollowingWindows : public RootWindowTest {
 protected:
  // A stack of two sections of the size and the Polygon model "A", current
  // in the window, its first section's image shown in the editor.
  VDXStack& showStack(int width = 200, int height = 200) {
    auto made = std::make_unique<VDXStack>();
    made->setName("s");
    for (int k = 0; k < 2; ++k) {
      const ImageSourceFile source =
          imageSource(dir / ("s" + std::to_string(k) + ".tif"), width, height);
      appendSlice(*made, &source).setName("s" + std::to_string(k));
    }
    appendModel(*made, MPrimitive::Polygon, "A");
    VDXStack& stack = VDXStackServer::stackServer.addStack(std::move(made));
    window.getMediator().setStack(stack);
    VDXImageProxy& proxy = canvas().getImageProxy();
    QSignalSpy arrivals(&proxy, &VDXImageProxy::imageChanged);
    EXPECT_TRUE(waitUntil(arrivals, [&] { return proxy.hasImage(); }));
    return stack;
  }
  VDXRootSliceEditWidget& editor() { return window.getRootWidget(); }
  VDXSliceEditWidgetCanvas& canvas() { return *editor().findChild<VDXSliceEditWidgetCanvas*>(); }
  void clickCanvas(QPoint at) { QTest::mouseClick(&canvas(), Qt::LeftButton, Qt::NoModifier, at); }
};

// The section lock leaves the rendering window usable: its model dialog
// deletes the model of the drawing under way. The drawing ends with it, the
// lock is given back, and the editor's paints, clicks and Return reach
// nothing freed (the sanitizer build sees any such read).
TEST_F(FollowingWindows, AModelDeletedInTheRenderingWindowEndsTheRootEditorsDrawing) {
  VDXStack& stack = showStack();
  command("Reconstruct").trigger();
  VDXRenderingWindow* rendering = nullptr;
  for (QWidget* const w : QApplication::topLevelWidgets())
    if (auto* const found = qobject_cast<VDXRenderingWindow*>(w)) rendering = found;
  ASSERT_NE(rendering, nullptr);

  MenuPathPrompter menus;
  menus.menuPaths.push_back("Draw/Manual/A");
  const QPoint centre = canvas().rect().center();
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, centre, canvas().mapToGlobal(centre));
  QCoreApplication::sendEvent(&canvas(), &menuEvent);
  clickCanvas(centre);
  clickCanvas(centre + QPoint(20, 0));
  const ModelItem* const drawing = canvas().getExtraItem();
  ASSERT_NE(drawing, nullptr);
  ASSERT_EQ(drawing->getSize(), 2);
  ASSERT_FALSE(command("Delete slice").isEnabled()) << "the section is locked";

  menus.dialogs.push_back([](QDialog& dialog) {
    dialog.show();
    auto* const list = dialog.findChild<QListWidget*>();
    const QList<QListWidgetItem*> rows = list->findItems("A", Qt::MatchExactly);
    if (rows.isEmpty()) return static_cast<int>(QDialog::Rejected);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(rows.front()).center());
    for (QPushButton* const button : dialog.findChildren<QPushButton*>())
      if (button->text() == "Delete") QTest::mouseClick(button, Qt::LeftButton);
    return static_cast<int>(QDialog::Accepted);
  });
  QAction* editModels = nullptr;
  for (QAction* const action : rendering->findChildren<QAction*>())
    if (action->text() == "Edit models...") editModels = action;
  ASSERT_NE(editModels, nullptr);
  editModels->trigger();
  ASSERT_EQ(stack.findModel("A"), -1);

  EXPECT_EQ(canvas().getExtraItem(), nullptr);
  EXPECT_FALSE(
      editor().getMediator().findChild<VDXSliceEditWidgetMediatorCreationDelegate*>()->isActive());
  EXPECT_TRUE(command("Delete slice").isEnabled()) << "the lock is given back";
  static_cast<void>(canvas().grabFramebuffer());
  clickCanvas(centre + QPoint(20, 20));
  QTest::keyClick(&canvas(), Qt::Key_Return);
  static_cast<void>(canvas().grabFramebuffer());
  EXPECT_EQ(stack.getSlice(0)->getNumItems(), 0);
  EXPECT_TRUE(menus.askedOf("message").empty());
}

// The overview's frame dragged moves the editor's scroll bars with its
// view, so that the next touch of a bar moves on from there.
TEST_F(FollowingWindows, DraggingTheOverviewsFrameMovesTheEditorsScrollBars) {
  showStack(2000, 1500);
  for (QAction* const action : canvas().actions())
    if (action->text() == "Zoom in") action->trigger();
  ASSERT_GT(canvas().getZoomFactor(), 0.0f);
  VDXOverviewWidget& overview = window.getMediator().getOverview();
  emit overview.localViewOriginChanged(QPoint(30, 20));
  ASSERT_EQ(canvas().getViewOrigin(), QPoint(30, 20));
  QScrollBar& horizontal = editor().getMediator().getHorizontalScrollBar();
  QScrollBar& vertical = editor().getMediator().getVerticalScrollBar();
  EXPECT_EQ(QPoint(horizontal.value(), vertical.value()), QPoint(30, 20));
  horizontal.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(canvas().getViewOrigin(), QPoint(31, 20));
}

}  // namespace
