// Window geometry kept in the settings store: defaults as a share of the
// desktop, stored values clamped into it, and the tracker writing moves
// and resizes.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include "app/widgets/vdxwindowgeometry.h"

namespace {

QRect desktop() { return QGuiApplication::primaryScreen()->virtualGeometry(); }

TEST(WindowGeometry, DefaultsAreAShareOfTheDesktopRoundedHalfUp) {
  QSettings().remove("geometryDefault");
  const VDXWindowGeometry twoThirds("geometryDefault", 2.0 / 3.0);
  const QSize expected(static_cast<int>(std::floor(desktop().width() * 2.0 / 3.0 + 0.5)),
                       static_cast<int>(std::floor(desktop().height() * 2.0 / 3.0 + 0.5)));
  EXPECT_EQ(twoThirds.defaultSize(), expected);
  QWidget window;
  twoThirds.restore(window);
  EXPECT_EQ(window.pos(), QPoint(0, 0));
  EXPECT_EQ(window.size(), expected);

  // Without a share the window keeps its own size when nothing is stored.
  QWidget dialog;
  dialog.resize(123, 45);
  VDXWindowGeometry("geometryDefault", 0).restore(dialog);
  EXPECT_EQ(dialog.size(), QSize(123, 45));
}

TEST(WindowGeometry, StoredValuesComeBackClampedIntoTheDesktop) {
  QSettings settings;
  settings.setValue("geometryStored/pos", QPoint(20, 30));
  settings.setValue("geometryStored/size", QSize(300, 200));
  QWidget window;
  VDXWindowGeometry("geometryStored", 2.0 / 3.0).restore(window);
  EXPECT_EQ(window.pos(), QPoint(20, 30));
  EXPECT_EQ(window.size(), QSize(300, 200));

  // Saved on a screen that is gone: far outside and larger than the
  // desktop.
  settings.setValue("geometryStored/pos", QPoint(100000, -5000));
  settings.setValue("geometryStored/size", QSize(100000, 100000));
  VDXWindowGeometry("geometryStored", 2.0 / 3.0).restore(window);
  const QRect available = QGuiApplication::primaryScreen()->availableVirtualGeometry();
  EXPECT_TRUE(available.contains(QRect(window.pos(), window.size())));
}

TEST(WindowGeometry, TheTrackerStoresMovesResizesAndOptionallyTheCloseSize) {
  QSettings().remove("geometryTracked");
  QWidget window;
  VDXWindowGeometry geometry("geometryTracked", 2.0 / 3.0);
  geometry.track(window, true);
  window.show();
  window.move(40, 50);
  window.resize(210, 160);
  QCoreApplication::processEvents();
  QSettings settings;
  EXPECT_EQ(settings.value("geometryTracked/pos").toPoint(), window.pos());
  EXPECT_EQ(settings.value("geometryTracked/size").toSize(), QSize(210, 160));
  settings.remove("geometryTracked/size");
  window.close();
  EXPECT_EQ(QSettings().value("geometryTracked/size").toSize(), QSize(210, 160));
}

}  // namespace
