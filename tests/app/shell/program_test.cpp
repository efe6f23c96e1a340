// The program from end to end, in the test's own process: the demo stack
// opened from the command line, every thumbnail loaded, and the window
// showing the sections' images with their contours where the demo put its
// shapes; a file that cannot be read is named and skipped.
#include "app/shell/vdxprogram.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <vector>

#include "app/core/vdximageproxy.h"
#include "app/views/vdximagewidgetcanvas.h"
#include "app/views/vdxpanorama.h"
#include "app/views/vdxpanoramaitem.h"
#include "app/views/vdxslicewidget.h"
#include "demo/demostack.h"
#include "support/scriptedprompter.h"
#include "support/screenshot.h"
#include "support/signalwait.h"
#include "support/tempdir.h"

namespace {

using Section = DemoStack::Section;

// Waits until the canvas's proxy holds an image or knows why it has none.
void waitForImage(VDXImageWidgetCanvas& canvas) {
  VDXImageProxy& proxy = canvas.getImageProxy();
  QSignalSpy arrivals(&proxy, &VDXImageProxy::imageChanged);
  ASSERT_TRUE(waitUntil(arrivals, [&] { return proxy.hasImage() || proxy.hasLoadError(); }));
  EXPECT_FALSE(proxy.hasLoadError()) << proxy.loadError().toStdString();
}

// Where a point of the section's image is drawn in the window: the centre
// of its pixel on the canvas (zoom, pixel aspect and origin applied).
QPoint drawnAt(const VDXImageWidgetCanvas& canvas, QWidget& window, DemoStack::Point p) {
  const double z = canvas.getZoomFactor();
  const QPoint origin = canvas.getViewOrigin();
  const QPoint onCanvas(static_cast<int>((p.x - origin.x() + 0.5) * z * canvas.betaWidth()),
                        static_cast<int>((p.y - origin.y() + 0.5) * z * canvas.betaHeight()));
  return canvas.mapTo(&window, onCanvas);
}

// The first point (u, v) of the ellipse's frame, among the candidates, that
// lies well away from every spot.
DemoStack::Point awayFromSpots(const Section& s, const std::vector<std::pair<double, double>>& uv) {
  for (const auto& [u, v] : uv) {
    const DemoStack::Point p = s.ellipsePoint(u, v);
    bool clear = true;
    for (const DemoStack::Point& spot : s.spots)
      clear = clear && std::hypot(p.x - spot.x, p.y - spot.y) > 4 * DemoStack::kSpotRadius;
    if (clear) return p;
  }
  return s.centre;
}

// The grey levels drawn for the core and the body of the section, and how
// many of eight points of its outline show the outline's green within two
// pixels.
struct DrawnSection {
  int core;
  int body;
  int greenOutlinePoints;
};

DrawnSection drawnSection(const QImage& shot, const VDXImageWidgetCanvas& canvas, QWidget& window,
                          const Section& s) {
  const QColor outlineGreen(0, 255, 0);
  const QPoint core = drawnAt(canvas, window, awayFromSpots(s, {{0.15, 0.15}, {-0.15, 0.15}}));
  const QPoint body = drawnAt(canvas, window, awayFromSpots(s, {{0.7, 0.0}, {-0.7, 0.0}}));
  int green = 0;
  for (int k = 0; k < 8; ++k) {
    const double t = 6.283185307179586 * k / 8;
    const QPoint p = drawnAt(canvas, window, s.ellipsePoint(std::cos(t), std::sin(t)));
    green += countColor(shot, outlineGreen, 60, QRect(p - QPoint(2, 2), QSize(5, 5))) > 0 ? 1 : 0;
  }
  return {greyAt(shot, core.x(), core.y()), greyAt(shot, body.x(), body.y()), green};
}

TEST(VDXProgram, ShowsTheDemoStackInThumbnailsAndTheSectionViewWithItsContours) {
  TempDir dir;
  const DemoStack demo;
  const QString demoFile = QString::fromStdString(demo.write(dir / "demo"));
  const QString missing = QString::fromStdString(dir / "missing.sdf");
  ScriptedPrompter prompter;
  VDXProgram program(static_cast<QApplication&>(*QCoreApplication::instance()));
  QWidget& window = program.openWindow({missing, demoFile});

  // The file that cannot be read is named, and the demo opens all the same.
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].title, "Error");
  EXPECT_EQ(prompter.asked[0].text, "Error: cannot read " + missing);

  VDXPanorama& panorama = *window.findChild<VDXPanorama*>();
  const QList<VDXPanoramaItem*> cells =
      panorama.widget()->findChildren<VDXPanoramaItem*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(cells.size(), 12);
  for (VDXPanoramaItem* cell : cells) waitForImage(*cell->findChild<VDXImageWidgetCanvas*>());
  VDXSliceWidget* view = nullptr;
  for (VDXSliceWidget* candidate : window.findChildren<VDXSliceWidget*>())
    if (!panorama.isAncestorOf(candidate)) view = candidate;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(&view->getSlice(), &cells[0]->getSlice());

  // The user picks the eighth section in the list (the last on top).
  QListWidget& list = *window.findChild<QListWidget*>();
  QListWidgetItem& eighth = *list.item(list.count() - 1 - 7);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                    list.visualItemRect(&eighth).center());
  ASSERT_EQ(&view->getSlice(), &cells[7]->getSlice());
  VDXImageWidgetCanvas& viewCanvas = *view->findChild<VDXImageWidgetCanvas*>();
  waitForImage(viewCanvas);

  panorama.ensureWidgetVisible(cells[7]);
  const QImage shot = grabWidget(window);
  const DrawnSection thumbnail =
      drawnSection(shot, *cells[7]->findChild<VDXImageWidgetCanvas*>(), window, demo.sections()[7]);
  const DrawnSection shown = drawnSection(shot, viewCanvas, window, demo.sections()[7]);
  for (const DrawnSection& drawn : {thumbnail, shown}) {
    EXPECT_GE(drawn.core, DemoStack::kCore.low - 4);
    EXPECT_LE(drawn.core, DemoStack::kCore.high + 4);
    EXPECT_GE(drawn.body, DemoStack::kBody.low - 4);
    EXPECT_LE(drawn.body, DemoStack::kBody.high + 4);
    EXPECT_EQ(drawn.greenOutlinePoints, 8);
  }

  // A double click on a thumbnail shows its section too.
  QTest::mouseDClick(cells[1]->findChild<VDXImageWidgetCanvas*>(), Qt::LeftButton,
                     Qt::NoModifier, QPoint(30, 30));
  EXPECT_EQ(&view->getSlice(), &cells[1]->getSlice());
}

}  // namespace
