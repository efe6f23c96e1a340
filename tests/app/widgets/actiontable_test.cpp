// Commands built from rows, and the program's icons.
#include <gtest/gtest.h>

#include <QAction>
#include <QDirIterator>
#include <stdexcept>

#include "app/widgets/vdxactiontable.h"
#include "app/widgets/vdxicon.h"
#include "foundation/programerror.h"
#include "support/expecterror.h"
#include "support/scriptedprompter.h"

namespace {

TEST(ActionTable, BuildsEachRowAndRunsItsWorkThroughTheGuard) {
  ScriptedPrompter prompter;
  QObject owner;
  VDXActionTable table(owner, nullptr);
  int zoomed = 0;
  bool canScroll = false;
  // The row gives text, an icon name, a shortcut, the work and an enabled test; with an empty test
  // the command is enabled after updateEnabled.
  QAction* zoom = table.add({"Zoom in", "zoomin", QKeySequence(Qt::Key_Plus), [&] { ++zoomed; }, {}});
  // An empty icon name gives a null icon; the enabled test reads canScroll by reference, so a
  // change shows at the next updateEnabled.
  QAction* scroll = table.add({"Scroll up", "", QKeySequence(), [] { throw std::runtime_error("no view"); },
                               [&] { return canScroll; }});
  EXPECT_EQ(zoom->text(), "Zoom in");
  EXPECT_FALSE(zoom->icon().isNull());
  EXPECT_EQ(zoom->shortcut(), QKeySequence(Qt::Key_Plus));
  EXPECT_EQ(zoom->parent(), &owner);
  EXPECT_TRUE(scroll->icon().isNull());
  EXPECT_EQ(table.actions(), (QList<QAction*>{zoom, scroll}));

  table.updateEnabled();
  EXPECT_TRUE(zoom->isEnabled());
  EXPECT_FALSE(scroll->isEnabled());
  canScroll = true;
  table.updateEnabled();
  EXPECT_TRUE(scroll->isEnabled());

  zoom->trigger();
  EXPECT_EQ(zoomed, 1);
  // The runtime_error does not leave trigger(); the guard reports its what() text once through the
  // prompter.
  scroll->trigger();
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "no view");
}

TEST(Icons, EveryBuiltInPictureRendersAndAnUnknownNameIsRefused) {
  VDXIcon::get("zoomin");
  int count = 0;
  // Each file in the ":/icons" resource is taken as an icon name by its base name.
  for (QDirIterator it(":/icons"); it.hasNext();) {
    const QString name = QFileInfo(it.next()).baseName();
    SCOPED_TRACE(name.toStdString());
    const QImage picture = VDXIcon::pixmap(name, 32).toImage();
    EXPECT_EQ(picture.size(), QSize(32, 32));
    // Something is drawn: not every pixel is transparent.
    bool drawn = false;
    for (int y = 0; y < 32 && !drawn; ++y)
      for (int x = 0; x < 32 && !drawn; ++x) drawn = qAlpha(picture.pixel(x, y)) != 0;
    EXPECT_TRUE(drawn);
    ++count;
  }
  // An empty resource directory would pass the loop with no check, so at least one picture is
  // required.
  EXPECT_GT(count, 0);
  // An unknown name throws ProgramError naming it.
  expectErrorWhat<ProgramError>([] { VDXIcon::get("noSuchIcon"); }, "Unknown icon noSuchIcon");
}

}  // namespace
