// The whole road on the demo stack, opened in this process: the rendering
// window opened on it shows the outline model as a lit surface, a pose is
// recorded and saved with the stack, the surfaces are exported as STL and
// a snapshot is written.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QSettings>

#include "app/core/vdxstack.h"
#include "app/render/vdxrenderingmediator.h"
#include "app/render/vdxrenderingpaintergl.h"
#include "app/render/vdxrenderingwindow.h"
#include "app/render/viewercanvasgl.h"
#include "demo/demostack.h"
#include "stack/stackreader.h"
#include "support/openstacks.h"
#include "support/screenshot.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

namespace {

// Returns the first action with exactly this text from any menu under the window, or null when no
// menu holds one.
QAction* demoEntry(const QWidget& window, const QString& text) {
  for (QMenu* const menu : window.findChildren<QMenu*>())
    for (QAction* const action : menu->actions())
      if (action->text() == text) return action;
  return nullptr;
}

TEST(DemoReconstruction, TheDemoStackIsSeenPosedExportedAndShot) {
  // Dropping stored window and canvas settings keeps a size or view saved by an earlier run from
  // changing the frame whose pixels are checked.
  QSettings().remove("renderingWindow");
  QSettings().remove("viewerCanvas");
  const OpenStacksScope stacks;
  const TempDir folder;
  // The demo stack is written to a file and read back, so the window opens on a stack that went
  // through loading, like one a user opens.
  const std::string file = DemoStack().write(folder / "demo");
  auto opened = std::make_unique<VDXStack>();
  StackReader reader;
  ASSERT_TRUE(reader.read(*opened, file));
  ASSERT_EQ(reader.getNumFatalErrors(), 0);
  VDXStack& stack = OpenStacksScope::server().addStack(std::move(opened));
  const int outline = stack.findModel(DemoStack::kOutlineModel);
  ASSERT_GE(outline, 0);

  // Resizing and processing events gives the canvas its final size before any frame is grabbed.
  QPointer<VDXRenderingWindow> window = VDXRenderingWindow::open(stack);
  window->resize(900, 700);
  QApplication::processEvents();
  // One painter per model, indexed by model number, which lets the outline's index pick its
  // painter.
  ASSERT_EQ(window->mediator().painters().size(), 2u);
  const VDXRenderingPainterGL& surface = *window->mediator().painters()[outline];
  EXPECT_TRUE(surface.modelMode());
  ASSERT_NE(surface.getModelPainter(), nullptr);

  // From the side (the stack's axis across the view) the outline's surface
  // fills the middle of the view in its own green, lit; the background
  // shows at the left and right edges.
  QMenu& poses = window->poseMenu();
  for (QAction* const action : poses.actions())
    if (action->text() == "Standard pose 2") action->trigger();
  ViewerCanvasGL& canvas = window->canvas();
  const QImage frame = canvas.grabFramebuffer();
  const QColor middle = frame.pixelColor(frame.width() / 2, frame.height() / 2);
  // The centre must be clearly green, above 100 and at least 60 over red and blue, so a grey or
  // unlit surface fails.
  EXPECT_GT(middle.green(), 100) << middle.name().toStdString();
  EXPECT_GT(middle.green(), middle.red() + 60) << middle.name().toStdString();
  EXPECT_GT(middle.green(), middle.blue() + 60) << middle.name().toStdString();
  const QColor edge = frame.pixelColor(3, frame.height() / 2);
  EXPECT_GT(edge.blue(), edge.green()) << edge.name().toStdString();

  ScriptedPrompter prompter;
  // The queued input answers the name asked by "Record...".
  prompter.inputs.push_back(QStringLiteral("side view"));
  demoEntry(*window, "Record...")->trigger();
  const std::string saved = folder / "saved.sdf";
  ASSERT_TRUE(stack.write(saved));
  Stack reread;
  ASSERT_TRUE(StackReader().read(reread, saved));
  ASSERT_EQ(reread.getNumPoses(), 1);
  EXPECT_EQ(reread.getPose(0)->getName(), "side view");
  // The saved pose keeps the side view's rotation about the middle axis, with zoom 100 and ambient
  // light 80.
  EXPECT_EQ(reread.getPose(0)->getRotation(), (Vector<float>{0, 90, 0}));
  EXPECT_EQ(reread.getPose(0)->getZoom(), 100);
  EXPECT_EQ(reread.getPose(0)->getAmbientLight(), 80);

  const QString exports = QString::fromStdString(folder / "exports");
  QDir().mkpath(exports);
  // The directory prompt answers with the exports folder; each file is named from the stack name,
  // a dash and the model name.
  prompter.directories.push_back(exports);
  demoEntry(*window, "Export to STL...")->trigger();
  const QString stl = exports + "/" + QString::fromStdString(stack.getName()) + "-" +
                      DemoStack::kOutlineModel + ".stl";
  EXPECT_GT(QFileInfo(stl).size(), 1000) << stl.toStdString();
  ASSERT_EQ(prompter.askedOf("message").size(), 1u);  // the spots are points
  EXPECT_EQ(prompter.askedOf("message")[0].title, "STL export");
  const QString prefix = QString::fromStdString(stack.getName()) + "-" + DemoStack::kOutlineModel;
  // The report ends by naming the spots model as a point model and listing the two files written
  // for the outline.
  EXPECT_TRUE(prompter.askedOf("message")[0].text.endsWith(
      QStringLiteral("\n  ") + DemoStack::kSpotsModel + ": a point model\n\nFiles written to " +
      exports + ":\n  " + prefix + ".qm\n  " + prefix + ".stl"))
      << prompter.askedOf("message")[0].text.toStdString();

  const QString shot = QString::fromStdString(folder / "shot.png");
  // The snapshot has the canvas size in device pixels, and its centre equals the frame grabbed
  // earlier, so it shows the same view.
  prompter.files.push_back({shot});
  demoEntry(*window, "Snapshot")->trigger();
  const QImage written(shot);
  EXPECT_EQ(written.size(), canvas.size() * canvas.devicePixelRatio());
  EXPECT_EQ(written.pixelColor(written.width() / 2, written.height() / 2), middle);

  window->close();
  // Deleting deferred objects lets the closed window be destroyed, which the guarded pointer then
  // shows as null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

}  // namespace
