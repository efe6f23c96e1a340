// From end to end: a user opens the normalisation from the root window,
// normalises three specimens, maps the density of their points and looks
// at its iso-surface in the normalisation's viewer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/core/vdxstackserver.h"
#include "app/fusion/vdxdensitymap.h"
#include "app/fusion/vdxdensitymappingwidget.h"
#include "app/fusion/vdxdensitymapviewdialog.h"
#include "app/fusion/vdxfusionwindow.h"
#include "app/render/viewercanvasgl.h"
#include "support/fusiondriving.h"
#include "support/movedspecimens.h"
#include "support/rootwindows.h"

namespace {

// Returns the first top-level widget that is a fusion window, or null when none is open.
VDXFusionWindow* openNormalizationWindow() {
  for (QWidget* const widget : QApplication::topLevelWidgets())
    if (auto* const window = qobject_cast<VDXFusionWindow*>(widget)) return window;
  return nullptr;
}

// Searches every menu of the window for an action with exactly this text and returns null when
// none matches, so callers that trigger the result need the entry to exist.
QAction* normalizationEntry(const VDXFusionWindow& window, const QString& text) {
  for (QMenu* const menu : window.findChildren<QMenu*>())
    for (QAction* const action : menu->actions())
      if (action->text() == text) return action;
  return nullptr;
}

}  // namespace

using Normalization = RootWindowTest;

TEST_F(Normalization, AUserNormalisesSpecimensAndMapsTheirDensity) {
  const SpecimenMotion motions[] = {
      {0.0, 0.0, 0.0, 0, 0.1}, {25.0, 5.0, -4.0, 1, 0.12}, {-15.0, -3.0, 6.0, 2, 0.09}};
  for (int k = 0; k < 3; ++k)
    VDXStackServer::stackServer.addStack(
        makePointedSpecimenStack("specimen" + std::to_string(k), motions[k]));
  command("Normalize").trigger();
  // A QPointer turns null once the window is deleted, which lets the end of the test check the
  // deletion without touching a freed window.
  QPointer<VDXFusionWindow> fusion = openNormalizationWindow();
  ASSERT_FALSE(fusion.isNull());
  ASSERT_TRUE(fusion->isVisible());

  // The answer is queued before the entry is triggered, because the prompter takes it from its
  // queue when the dialog opens.
  prompter.dialogs.push_back(normalizationAnswer({"specimen0", "specimen1", "specimen2"}));
  normalizationEntry(*fusion, "Normalization...")->trigger();
  ASSERT_TRUE(waitForFusionResults(fusion->mediator()));
  EXPECT_EQ(fusion->shapeTable().rowCount(), 7);

  fusion->tabs().setCurrentIndex(1);
  VDXDensityMappingWidget& panel = fusion->densityMappingWidget();
  prompter.dialogs.push_back(densityMapAnswer(2, 2.0f));
  panel.newButton().click();
  ASSERT_EQ(panel.maps().size(), 1u);
  panel.tree().topLevelItem(0)->setSelected(true);
  // The view dialog is filled with a percentile view at 50 named "core"; that name is checked
  // below as the text of the map's first child row.
  prompter.dialogs.push_back([](QDialog& d) {
    VDXDensityMapViewConfig view;
    view.setName("core");
    view.setViewType(VDXDensityMapViewConfig::__viewTypePercentile);
    view.setPercentile(50);
    dynamic_cast<VDXDensityMapViewDialog&>(d).setConfig(view);
    return int(QDialog::Accepted);
  });
  panel.viewButton().click();
  ASSERT_EQ(panel.maps()[0]->getViews().size(), 1u);
  // The new view must be among the fusion canvas's painters, that is, drawn there.
  const ViewerCanvasGL::Painters& drawn = fusion->canvas().getPainters();
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), panel.maps()[0]->getViews()[0]), drawn.end());
  EXPECT_EQ(panel.tree().topLevelItem(0)->child(0)->text(0), "core");

  normalizationEntry(*fusion, "Close window")->trigger();
  // Deferred deletions are delivered here without running an event loop, so the QPointer can turn
  // null before the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(fusion.isNull());
}
