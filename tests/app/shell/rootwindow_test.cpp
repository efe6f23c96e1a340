// The root window: the quit procedure and the closing of windows, which
// never lose a modified stack without asking; dropped files; the status
// bar's progress; the overview beside the editor; the About box; the parts
// shown, the browser's splitter and the second window.
#include "app/shell/vdxrootwindow.h"

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMetaObject>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QToolBar>
#include <QUrl>
#include <filesystem>
#include <memory>

#include "app/core/vdximageproxy.h"
#include "app/core/vdxsettings.h"
#include "app/core/vdxshowntext.h"
#include "app/shell/vdxaboutwidget.h"
#include "app/shell/vdxrootbrowser.h"
#include "app/shell/vdxrootsliceeditwidget.h"
#include "app/shell/vdxrootsliceeditwidgetmediator.h"
#include "app/shell/vdxrootstatusbar.h"
#include "app/views/vdximagewidgetcanvas.h"
#include "app/views/vdxoverviewwidget.h"
#include "app/views/vdxsliceeditwidgetstatusbar.h"
#include "image/imagesourcefilemosaic.h"
#include "stack/stackwriter.h"
#include "support/cuttiff.h"
#include "support/rootwindows.h"
#include "support/signalwait.h"

namespace {

using RootWindow = RootWindowTest;

// Quit asks about each modified stack, the newest first; Cancel keeps the
// window, that stack and the older ones, and says so; the close of the
// only window does the same.
TEST_F(RootWindow, CancelInTheQuitProcedureKeepsEverything) {
  VDXStack& older = openStack("older", 1);
  VDXStack& newer = openStack("newer", 1);
  older.setModified(true);
  newer.setModified(true);
  prompter.buttons = {QMessageBox::Cancel};
  command("Quit").trigger();
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].title, "Closing stack...");
  EXPECT_EQ(prompter.asked[0].text, "Stack \"newer\" has been modified.");
  EXPECT_EQ(window.getStatusBar().getMessage(), "Exit canceled");
  EXPECT_EQ(VDXStackServer::stackServer.getNumStacks(), 2);
  EXPECT_TRUE(newer.isModified());
  EXPECT_FALSE(VDXRootWindow::__uponQuitting);

  // Ignore for the newer, Cancel for the older: only the newer goes.
  prompter.buttons = {QMessageBox::Ignore, QMessageBox::Cancel};
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.getStatusBar().getMessage(), "Exit canceled");
  ASSERT_EQ(VDXStackServer::stackServer.getNumStacks(), 1);
  EXPECT_EQ(VDXStackServer::stackServer.getStack(0), &older);
  EXPECT_TRUE(older.isModified());
  EXPECT_FALSE(VDXRootWindow::__uponQuitting);
}

// With two windows, closing one closes it alone, without a question, the
// stacks staying open; closing the last one then runs the quit procedure,
// and once it is confirmed every close goes through.
TEST_F(RootWindow, OnlyTheLastWindowQuits) {
  VDXStack& stack = openStack("s", 1);
  stack.setModified(true);
  QPointer<VDXRootWindow> second = &program().openWindow({});
  EXPECT_EQ(VDXRootWindow::__numRootWindows, 2);
  EXPECT_TRUE(second->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(VDXRootWindow::__numRootWindows, 1);
  EXPECT_TRUE(prompter.asked.empty());
  EXPECT_EQ(VDXStackServer::stackServer.getNumStacks(), 1);

  prompter.buttons = {QMessageBox::Ignore};
  EXPECT_FALSE(window.close());
  EXPECT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(VDXStackServer::stackServer.getNumStacks(), 0);
  EXPECT_TRUE(VDXRootWindow::__uponQuitting);
  EXPECT_EQ(window.getStatusBar().getMessage(), "Exiting application...");
  EXPECT_TRUE(window.close());
}

// While an editing tool of one window holds the lock, the others are off;
// closing the locking window gives them back.
TEST_F(RootWindow, ClosingTheLockingWindowUnlocksTheOthers) {
  VDXStack& stack = openStack("s", 2);
  VDXRootWindow* const locking = &program().openWindow({});
  locking->getMediator().setStack(stack);
  locking->getRootWidget().getMediator().requestLock(true);
  EXPECT_FALSE(window.isEnabled());
  EXPECT_TRUE(locking->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isEnabled());
  EXPECT_TRUE(command("Open stack").isEnabled());
}

// "Display overview" shows the overview, and closing the overview
// unchecks it; dragging the overview's frame scrolls the editor, which
// announces where it went (its view kept inside the image), so the frame
// follows.
TEST_F(RootWindow, OverviewAndEditorFollowEachOther) {
  auto stack = std::make_unique<VDXStack>();
  const ImageSourceFile source = imageSource(dir / "large.tif", 2000, 1500);
  appendSlice(*stack, &source).setName("large");
  window.getMediator().setStack(VDXStackServer::stackServer.addStack(std::move(stack)));
  VDXOverviewWidget& overview = window.getMediator().getOverview();
  QAction& display = command("Display overview");
  display.trigger();
  EXPECT_TRUE(overview.isVisible());
  overview.close();
  EXPECT_FALSE(overview.isVisible());
  EXPECT_FALSE(display.isChecked());

  VDXRootSliceEditWidget& editor = window.getRootWidget();
  VDXImageWidgetCanvas& canvas = *editor.findChild<VDXImageWidgetCanvas*>();
  VDXImageProxy& proxy = canvas.getImageProxy();
  QSignalSpy arrivals(&proxy, &VDXImageProxy::imageChanged);
  ASSERT_TRUE(waitUntil(arrivals, [&] { return proxy.hasImage(); }));
  for (QAction* const action : canvas.actions())
    if (action->text() == "Zoom in") action->trigger();
  QSignalSpy views(&editor, &VDXImageWidget::viewChanged);
  emit overview.localViewOriginChanged(QPoint(50, 40));
  ASSERT_EQ(views.count(), 1);
  const QRect moved = views.last()[0].toRect();
  EXPECT_EQ(moved.topLeft(), QPoint(50, 40));
  EXPECT_LT(moved.width(), 1950);
  emit overview.localViewOriginChanged(QPoint(5000, 5000));
  EXPECT_EQ(views.last()[0].toRect().bottomRight(), QPoint(1999, 1499));
}

QDropEvent dropOf(QMimeData& data) {
  return QDropEvent(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
}

// Dropped stack files open in drop order once the drop is over, the last
// one current; a folder named like a stack file is named in the Error box
// and opens nothing, a remote address is passed over, and nothing open is
// closed. Text without addresses is refused.
TEST_F(RootWindow, DroppedFilesOpenWithoutReplacingAnything) {
  VDXStack& open = openStack("open", 1);
  open.setModified(true);
  window.getMediator().setStack(open);
  std::filesystem::create_directory(dir / "x.sdf");
  for (const std::string name : {"a", "b"}) {
    VDXStack stack;
    stack.setName(name);
    const ImageSourceFile source = imageSource(dir / (name + ".tif"), 4, 3);
    appendSlice(stack, &source).setName(name);
    StackWriter().write(stack, dir / (name + ".sdf"));
  }

  QMimeData text;
  text.setText("a.sdf");
  QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &refused);
  EXPECT_FALSE(refused.isAccepted());

  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir / "x.sdf")),
                 QUrl("https://veldra.org/c.sdf"),
                 QUrl::fromLocalFile(QString::fromStdString(dir / "a.sdf")),
                 QUrl::fromLocalFile(QString::fromStdString(dir / "b.sdf"))});
  QDragEnterEvent accepted(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &accepted);
  EXPECT_TRUE(accepted.isAccepted());
  QDropEvent drop = dropOf(files);
  QCoreApplication::sendEvent(&window, &drop);
  EXPECT_TRUE(prompter.asked.empty()) << "nothing opens during the drop";
  QCoreApplication::sendPostedEvents();

  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].title, "Error");
  EXPECT_EQ(prompter.asked[0].text,
            QString::fromStdString("Error: cannot read " + dir / "x.sdf\nNot a regular file."));
  VDXStackServer& stacks = VDXStackServer::stackServer;
  ASSERT_EQ(stacks.getNumStacks(), 3);
  EXPECT_EQ(stacks.getStack(0), &open);
  EXPECT_TRUE(open.isModified());
  EXPECT_EQ(stacks.getStack(1)->getName(), "a");
  EXPECT_EQ(window.getMediator().getStack(), stacks.getStack(2));
  EXPECT_EQ(window.getMediator().getStack()->getName(), "b");
}

// 1 of 3 shows 33 %, 2 of 3 67 %; a report without a total changes
// nothing; a finish or a cancellation empties the bar and takes the step's
// text away, but not a text shown since; a finish shows its own text, if
// any.
TEST_F(RootWindow, StatusBarShowsProgressRounded) {
  VDXRootStatusBar& bar = window.getStatusBar();
  bar.subjectStarted("Reading...");
  EXPECT_EQ(bar.getMessage(), "Reading...");
  bar.subjectProgressed(1, 3);
  EXPECT_EQ(bar.getProgress(), 33);
  bar.subjectProgressed(2, 3);
  EXPECT_EQ(bar.getProgress(), 67);
  bar.subjectProgressed(5, 0);
  EXPECT_EQ(bar.getProgress(), 67);
  bar.subjectFinished("");
  EXPECT_EQ(bar.getProgress(), -1);
  EXPECT_EQ(bar.getMessage(), "");
  bar.subjectStarted("Building...");
  bar.subjectProgressed(1, 2);
  bar.setMessage("Exit canceled");
  bar.subjectCanceled("");
  EXPECT_EQ(bar.getProgress(), -1);
  EXPECT_EQ(bar.getMessage(), "Exit canceled");
  bar.subjectFinished("Done");
  EXPECT_EQ(bar.getMessage(), "Done");
  EXPECT_TRUE(bar.isAncestorOf(&bar.getSliceEditWidgetStatusBar()));
}

// The root window other than the given one, which "New window" opened.
VDXRootWindow* otherRootWindow(const VDXRootWindow& window) {
  for (QWidget* const w : QApplication::topLevelWidgets())
    if (auto* const root = qobject_cast<VDXRootWindow*>(w); root != nullptr && root != &window)
      return root;
  return nullptr;
}

// Each layout hands a new minimum size up to its parent's in an event of
// its own: one round of posted events per level, from the innermost.
void settleLayouts(const QWidget& innermost) {
  for (const QObject* level = &innermost; level != nullptr; level = level->parent())
    QCoreApplication::sendPostedEvents();
}

// Long texts in the status bar never widen the window, nor the size the
// settings keep: the editor's field saying why an image cannot be read
// shows what fits, and the whole text as its tool tip; a long message
// shows what fits.
TEST_F(RootWindow, LongStatusTextsNeverWidenTheWindow) {
  // As narrow as the window goes before the texts arrive.
  window.resize(window.minimumSizeHint().width() + 10, 500);
  QCoreApplication::sendPostedEvents();
  const QSize size = window.size();
  auto stack = std::make_unique<VDXStack>();
  writeCutTiff(dir / "cut.tif", 512, 512, 20000);
  ImageSourceFile source;
  source.setFilename(dir / "cut.tif");
  appendSlice(*stack, &source).setName("broken");

  VDXRootSliceEditWidget& editor = window.getRootWidget();
  VDXImageProxy& proxy = editor.findChild<VDXImageWidgetCanvas*>()->getImageProxy();
  QSignalSpy arrivals(&proxy, &VDXImageProxy::imageChanged);
  window.getMediator().setStack(VDXStackServer::stackServer.addStack(std::move(stack)));
  ASSERT_TRUE(waitUntil(arrivals, [&] { return proxy.hasLoadError(); }));
  const QString error = window.getStatusBar().getSliceEditWidgetStatusBar().getImageSizeInfo();
  ASSERT_TRUE(error.startsWith("Cannot read TIFF row")) << error.toStdString();
  bool toolTipped = false;
  for (const QWidget* const field : window.getStatusBar().findChildren<QWidget*>())
    toolTipped = toolTipped || field->toolTip() == VDXShownText::toolTip(error);
  EXPECT_TRUE(toolTipped);
  window.getStatusBar().setMessage(QString(400, 'm'));

  settleLayouts(window.getStatusBar().getSliceEditWidgetStatusBar());
  EXPECT_LE(window.minimumSizeHint().width(), size.width());
  EXPECT_EQ(window.size(), size);
  EXPECT_EQ(QSettings().value("rootWindow/size").toSize(), size);
}

// The editor's section image that cannot be read is named in the Error
// box, with the reason and the section, once its load has failed, as other
// read errors are; the status line has room for the start of that text
// only. A mosaic without tiles is named by the file that describes it.
TEST_F(RootWindow, AnImageThatCannotBeReadIsNamedInTheErrorBoxWithItsSection) {
  const std::string cut = dir / "cut.tif";
  writeCutTiff(cut, 512, 512, 20000);
  ImageSourceFile tiff;
  tiff.setFilename(cut);
  const std::string description = dir / "mosaics.sdf";
  ImageSourceFileMosaic mosaic(2, 2);
  mosaic.setDescriptionFile(description);
  const struct {
    const char* section;
    const ImageSource* source;
    std::string reason;  // libtiff's own words may follow
    std::string file;
  } cases[] = {
      {"broken", &tiff, "Cannot read TIFF row 32: ", cut},
      {"tiles", &mosaic, "Mosaic is empty: ", description},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    prompter.asked.clear();
    auto stack = std::make_unique<VDXStack>();
    appendSlice(*stack, c.source).setName(c.section);

    VDXImageProxy& proxy =
        window.getRootWidget().findChild<VDXImageWidgetCanvas*>()->getImageProxy();
    QSignalSpy arrivals(&proxy, &VDXImageProxy::imageChanged);
    window.getMediator().setStack(VDXStackServer::stackServer.addStack(std::move(stack)));
    ASSERT_TRUE(waitUntil(arrivals, [&] { return proxy.hasLoadError(); }));
    QCoreApplication::sendPostedEvents();
    const std::vector<ScriptedPrompter::Question> boxes = prompter.askedOf("message");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    const std::string text = boxes[0].text.toStdString();
    const std::string end = c.file + "\nSection \"" + c.section + "\"";
    EXPECT_EQ(text.rfind(c.reason, 0), 0u) << text;
    ASSERT_GE(text.size(), end.size()) << text;
    EXPECT_EQ(text.substr(text.size() - end.size()), end) << text;
  }
}

// "About Veldra" shows the logo beside Veldra's own notice: name, version
// and date in bold, the project's home page and the contact, and no
// publication to cite.
TEST_F(RootWindow, AboutBoxShowsVeldrasOwnNotice) {
  QString title;
  QString notice;
  bool logoShown = false;
  QString button;
  prompter.dialogs.push_back([&](QDialog& dialog) {
    title = dialog.windowTitle();
    const VDXAboutWidget* const about = dialog.findChild<VDXAboutWidget*>();
    for (const QLabel* const label : about->findChildren<QLabel*>()) {
      if (!label->pixmap().isNull()) logoShown = true;
      if (!label->text().isEmpty()) notice = label->text();
    }
    button = dialog.findChild<QPushButton*>()->text();
    return static_cast<int>(QDialog::Accepted);
  });
  QMenu* help = nullptr;
  for (QMenu* const menu : window.findChild<QMenuBar*>()->findChildren<QMenu*>())
    if (menu->title() == "Help") help = menu;
  ASSERT_NE(help, nullptr);
  QStringList entries;
  for (QAction* const entry : help->actions()) entries.append(entry->text());
  EXPECT_EQ(entries, (QStringList{"Veldra Homepage [web]", "Veldra Manual [web]",
                                  "Subscribe mailing list [web]", "", "About Veldra"}));
  help->actions().last()->trigger();

  EXPECT_EQ(title, "About Veldra");
  EXPECT_TRUE(logoShown);
  EXPECT_EQ(button, " OK ");
  EXPECT_TRUE(notice.startsWith("<b>Veldra version 0.1 (2025)</b>")) << notice.toStdString();
  EXPECT_TRUE(notice.contains("https://veldra.org/"));
  EXPECT_TRUE(notice.contains("<b>Contact:</b>"));
  EXPECT_FALSE(notice.contains("Reference", Qt::CaseInsensitive));
  EXPECT_EQ(notice, VDXAboutWidget::notice());
}

// The parts hidden stay hidden in the next window, whose "Show" entries
// say so; a new window takes this one's size and lists the open stacks.
TEST_F(RootWindow, HiddenPartsStayHiddenInTheNextWindow) {
  EXPECT_EQ(window.windowTitle(), "Veldra");
  EXPECT_EQ(window.getStatusBar().getMessage(), "Ready.");
  QMenu* show = nullptr;
  for (QMenu* const menu : window.findChild<QMenuBar*>()->findChildren<QMenu*>())
    if (menu->title() == "Show") show = menu;
  ASSERT_NE(show, nullptr);
  ASSERT_EQ(show->actions().size(), 3);
  EXPECT_EQ(show->actions()[0]->text(), "Tool bar");
  EXPECT_TRUE(show->actions()[0]->isChecked());
  show->actions()[0]->trigger();
  EXPECT_TRUE(window.getToolBar().isHidden());
  EXPECT_FALSE(QSettings().value("rootWindow/toolBarVisible").toBool());

  openStack("listed", 1);
  window.resize(700, 500);
  command("New window").trigger();
  VDXRootWindow* const second = otherRootWindow(window);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->size(), QSize(700, 500));
  EXPECT_TRUE(second->getToolBar().isHidden());
  QMenu* secondShow = nullptr;
  for (QMenu* const menu : second->findChild<QMenuBar*>()->findChildren<QMenu*>())
    if (menu->title() == "Show") secondShow = menu;
  EXPECT_FALSE(secondShow->actions()[0]->isChecked());
  EXPECT_TRUE(secondShow->actions()[1]->isChecked());
  EXPECT_EQ(second->getMediator().getStack(), nullptr);
  EXPECT_TRUE(command(*second, "Close all").isEnabled());
}

// The browser's splitter between the stacks and the sections keeps its
// state under "rootBrowserSplitterSizes" also when its sizes are set in
// code, which moves no handle, once its slot is reached by name; the next
// window opens with those sizes.
TEST_F(RootWindow, TheBrowserStoresItsSplitterStateThroughItsSlot) {
  const QString key = QStringLiteral("rootBrowserSplitterSizes");
  auto& splitter = *window.getBrowser().findChild<QSplitter*>();
  ASSERT_EQ(splitter.count(), 2);
  const int total = splitter.sizes()[0] + splitter.sizes()[1];
  splitter.setSizes({total - 60, 60});
  const QList<int> set = splitter.sizes();
  EXPECT_FALSE(QSettings().contains(key));
  ASSERT_TRUE(QMetaObject::invokeMethod(&window.getBrowser(), "splitterMove"));
  EXPECT_EQ(QSettings().value(key).toByteArray(), splitter.saveState());

  command("New window").trigger();
  VDXRootWindow* const second = otherRootWindow(window);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getBrowser().findChild<QSplitter*>()->sizes(), set);
}

}  // namespace
