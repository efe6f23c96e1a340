// The program's main window.
#include "app/shell/vdxrootwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "app/core/vdxclosingrun.h"
#include "app/core/vdxconfig.h"
#include "app/core/vdxguiguard.h"
#include "app/core/vdxnestedloops.h"
#include "app/core/vdxprompter.h"
#include "app/models/vdxmodelitemdialog.h"
#include "app/shell/vdxaboutwidget.h"
#include "app/shell/vdxrootbrowser.h"
#include "app/shell/vdxrootmediator.h"
#include "app/shell/vdxrootsliceeditwidget.h"
#include "app/shell/vdxrootsliceeditwidgetmediator.h"
#include "app/shell/vdxrootstatusbar.h"
#include "app/shell/vdxstackio.h"
#include "app/shell/vdxwebaddresses.h"
#include "app/tools/vdxsliceedittoolmaker.h"
#include "app/views/vdxpanorama.h"
#include "app/widgets/vdxicon.h"
#include "app/widgets/vdxsplitter.h"
#include "app/widgets/vdxwindowgeometry.h"

int VDXRootWindow::__numRootWindows = 0;
bool VDXRootWindow::__uponQuitting = false;

namespace {

const QString browserVisibleKey = QStringLiteral("rootWindow/browserVisible");
const QString toolBarVisibleKey = QStringLiteral("rootWindow/toolBarVisible");
const QString statusBarVisibleKey = QStringLiteral("rootWindow/statusBarVisible");

// A menu entry whose command runs through the guard, its Error box over
// the window.
QAction* addEntry(QMenu& menu, const QString& text, VDXRootWindow* window,
                  void (VDXRootWindow::*command)()) {
  QAction* const entry = menu.addAction(text);
  VDXGuiGuard::connect(entry, &QAction::triggered, window, command);
  return entry;
}

// Has `then` run on the window once `ended` has been emitted and its
// emitter has returned (the call is queued); asked again meanwhile, the
// first request stands.
template <class Sender, class Signal>
void runOnceAfter(QMetaObject::Connection& pending, Sender& sender, Signal ended,
                  VDXRootWindow* window, std::function<void()> then) {
  if (pending) return;
  pending = QObject::connect(
      &sender, ended, window, [window, then = std::move(then)] { VDXGuiGuard::run(window, then); },
      static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

}  // namespace

VDXRootWindow::VDXRootWindow() : QWidget(nullptr, Qt::Window) {
  auto* const menuBar = new QMenuBar(this);
  toolBar_ = new QToolBar(this);
  statusBar_ = new VDXRootStatusBar(this);
  browser_ = new VDXRootBrowser(this);
  panorama_ = new VDXPanorama(this);
  rootWidget_ = new VDXRootSliceEditWidget(this);
  rootWidget_->setToolMaker(sliceEditToolMaker({&VDXModelItemDialog::editItem}));

  mediator_ = std::make_unique<VDXRootMediator>(*this);
  mediator_->setMenuBar(*menuBar);
  mediator_->setStackListWidget(browser_->getStackListWidget());
  mediator_->setSliceListWidget(browser_->getSliceListWidget());
  mediator_->setToolBar(*toolBar_);
  mediator_->setRootWidget(*rootWidget_);
  mediator_->setStatusBar(*statusBar_);
  mediator_->setPanorama(*panorama_);

  QMenu& fileMenu = *menuBar->addMenu(QStringLiteral("File"));
  QMenu& editMenu = *menuBar->addMenu(QStringLiteral("Edit"));
  QMenu& processMenu = *menuBar->addMenu(QStringLiteral("Process"));
  QMenu& analyzeMenu = *menuBar->addMenu(QStringLiteral("Analyze"));
  QMenu& showMenu = *menuBar->addMenu(QStringLiteral("Show"));
  QMenu& helpMenu = *menuBar->addMenu(QStringLiteral("Help"));
  mediator_->initFileMenu(fileMenu);
  mediator_->initEditMenu(editMenu);
  mediator_->initProcessMenu(processMenu);
  mediator_->initAnalyzeMenu(analyzeMenu);
  mediator_->initialize();

  const QSettings settings;
  struct Part {
    const char* text;
    void (VDXRootWindow::*toggle)();
    QWidget* widget;
    const QString& key;
  };
  for (const Part& part : {Part{"Tool bar", &VDXRootWindow::toggleToolBar, toolBar_, toolBarVisibleKey},
                           Part{"Browser", &VDXRootWindow::toggleBrowser, browser_, browserVisibleKey},
                           Part{"Status bar", &VDXRootWindow::toggleStatusBar, statusBar_,
                                statusBarVisibleKey}}) {
    const bool visible = settings.value(part.key, true).toBool();
    QAction* const entry = addEntry(showMenu, QString::fromLatin1(part.text), this, part.toggle);
    entry->setCheckable(true);
    entry->setChecked(visible);
    part.widget->setVisible(visible);
  }

  addEntry(helpMenu, QStringLiteral("Veldra Homepage [web]"), this, &VDXRootWindow::openHomepage);
  addEntry(helpMenu, QStringLiteral("Veldra Manual [web]"), this, &VDXRootWindow::openPDFManual);
  addEntry(helpMenu, QStringLiteral("Subscribe mailing list [web]"), this,
           &VDXRootWindow::subscribeMailingList);
  helpMenu.addSeparator();
  addEntry(helpMenu, QStringLiteral("About Veldra"), this, &VDXRootWindow::about);

  // Only one of the panorama and the editor shows at a time; the editor
  // first.
  auto* const centre = new QFrame(this);
  auto* const centreLayout = new QHBoxLayout(centre);
  centreLayout->setSpacing(0);
  centreLayout->setContentsMargins(0, 0, 0, 0);
  panorama_->setParent(centre);
  rootWidget_->setParent(centre);
  panorama_->hide();
  centreLayout->addWidget(panorama_, 1);
  centreLayout->addWidget(rootWidget_, 1);

  auto* const splitter = new VDXSplitter(this, QStringLiteral("rootWindowSplitter"));
  splitter->setOrientation(Qt::Horizontal);
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(browser_, 250);
  splitter->addWidget(centre, 750);
  splitter->restore();

  auto* const layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(menuBar);
  layout->addWidget(toolBar_, 0);
  layout->addWidget(splitter, 1);
  layout->addWidget(statusBar_, 0);

  connect(qApp, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);

  VDXWindowGeometry geometry(QStringLiteral("rootWindow"), 2.0 / 3.0);
  geometry.restore(*this);
  geometry.track(*this);

  setWindowIcon(VDXIcon::get(QStringLiteral("veldra")));
  setAttribute(Qt::WA_DeleteOnClose);
  show();
  setTitle(QString());
  setAcceptDrops(true);
  statusBar_->setMessage(QStringLiteral("Ready."), 2000);
}

VDXRootWindow::~VDXRootWindow() {
  // The parts go before the window's children, and among the children the
  // status bar before the editor: its tools end while everything they
  // reach stands.
  rootWidget_->getMediator().endTools();
}

QList<VDXRootWindow*> VDXRootWindow::windows() {
  QList<VDXRootWindow*> roots;
  for (QWidget* const widget : QApplication::topLevelWidgets())
    if (auto* const root = qobject_cast<VDXRootWindow*>(widget)) roots.append(root);
  return roots;
}

void VDXRootWindow::startupOpenStack(const QString& fileName) {
  // As a dropped file: what fails is shown, and the next file opens.
  VDXGuiGuard::run(this, [&] { mediator_->openStack(fileName); });
}

bool VDXRootWindow::confirmQuit() {
  VDXStackIO io(this);
  if (io.closeAllStacks()) return true;
  // The user kept this stack and may now save it: the window shows it
  // rather than nothing, its current stack having perhaps just closed.
  mediator_->setStack(*io.keptStack());
  return false;
}

void VDXRootWindow::newWindow() {
  // Top-level and deleted on close, as every root window.
  auto* const window = new VDXRootWindow;
  window->resize(size());
}

void VDXRootWindow::quit() {
  // A quit asked for while the quit asks (a close held back by a stack's
  // writing, or sent from code, which the questions do not block) is part
  // of it.
  if (VDXClosingRun::underWay()) return;
  QList<QWidget*> roots;
  for (VDXRootWindow* const root : windows()) roots.append(root);
  const VDXClosingRun run(roots);
  statusBar_->setMessage(QStringLiteral("Exiting application..."));
  // A run works on a stack that the quit would close under it.
  if (waitForRunningTools(windows(), [this] { quit(); })) return;
  if (!confirmQuit()) {
    statusBar_->setMessage(QStringLiteral("Exit canceled"), 1000);
    return;
  }
  // Qt's quit gives up at the first window that refuses to close, and a
  // window at work refuses until its work has returned. The quit waits for
  // such windows as the program stands, then runs again, asking about any
  // stack opened or changed meanwhile.
  if (waitForBusyWindows([this] { quit(); })) return;
  __uponQuitting = true;
  QCoreApplication::quit();
}

void VDXRootWindow::setTitle(const QString& text) {
  const QString name = QString::fromLatin1(appName);
  setWindowTitle(text.isEmpty() ? name : name + QStringLiteral(" - ") + text);
}

void VDXRootWindow::showPart(QWidget& part, const QString& key, bool visible) {
  part.setVisible(visible);
  QSettings().setValue(key, visible);
}

void VDXRootWindow::toggleBrowser() { showPart(*browser_, browserVisibleKey, browser_->isHidden()); }

void VDXRootWindow::toggleToolBar() { showPart(*toolBar_, toolBarVisibleKey, toolBar_->isHidden()); }

void VDXRootWindow::toggleStatusBar() {
  showPart(*statusBar_, statusBarVisibleKey, statusBar_->isHidden());
}

void VDXRootWindow::about() {
  QDialog dialog(this);
  auto* const notice = new VDXAboutWidget(&dialog);
  auto* const ok = new QPushButton(QStringLiteral(" OK "), &dialog);
  ok->setFixedSize(ok->sizeHint());
  connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  auto* const buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  buttonRow->addWidget(ok);
  buttonRow->addStretch();
  auto* const layout = new QVBoxLayout(&dialog);
  layout->addWidget(notice);
  layout->addLayout(buttonRow);
  layout->addStretch();
  dialog.setWindowTitle(QStringLiteral("About ") + QString::fromLatin1(appName));
  dialog.setModal(true);
  VDXPrompter::current().exec(dialog);
}

void VDXRootWindow::openHomepage() { QDesktopServices::openUrl(QUrl(QString::fromLatin1(veldraHomepage))); }

void VDXRootWindow::openPDFManual() { QDesktopServices::openUrl(QUrl(QString::fromLatin1(veldraManual))); }

void VDXRootWindow::subscribeMailingList() {
  QDesktopServices::openUrl(QUrl(QString::fromLatin1(veldraMailingList)));
}

bool VDXRootWindow::waitForRunningTools(const QList<VDXRootWindow*>& windows,
                                        std::function<void()> then) {
  for (VDXRootWindow* const window : windows) {
    VDXSliceEditWidgetMediator& editor = window->rootWidget_->getMediator();
    if (!editor.isRunning()) continue;
    editor.stopTools();
    runOnceAfter(afterRun_, editor, &VDXSliceEditWidgetMediator::runEnded, this, std::move(then));
    return true;
  }
  return false;
}

bool VDXRootWindow::waitForNestedLoops(std::function<void()> then) {
  VDXNestedLoops& loops = VDXNestedLoops::instance();
  if (!loops.running()) return false;
  loops.closeMenus();
  runOnceAfter(afterLoops_, loops, &VDXNestedLoops::ended, this, std::move(then));
  return true;
}

bool VDXRootWindow::waitForBusyWindows(std::function<void()> then) {
  QList<QPointer<QWidget>> others;
  for (QWidget* const widget : QApplication::topLevelWidgets()) {
    // Menus close with their loops; dialogs of a window go with it.
    const bool ownWindow = widget->windowType() != Qt::Popup &&
                           (widget->windowType() != Qt::Dialog || widget->parentWidget() == nullptr);
    if (ownWindow && widget->isVisible() && qobject_cast<VDXRootWindow*>(widget) == nullptr)
      others.append(widget);
  }
  for (const QPointer<QWidget>& other : others) {
    if (other.isNull()) continue;
    other->close();
    // A window that hides on its close goes with the program.
    if (other.isNull() || !other->isVisible()) continue;
    runOnceAfter(afterBusy_, *other.data(), &QObject::destroyed, this, std::move(then));
    return true;
  }
  return false;
}

bool VDXRootWindow::anotherWindowOpen() const {
  for (const VDXRootWindow* const root : windows())
    if (root != this && root->isVisible()) return true;
  return false;
}

void VDXRootWindow::closeEvent(QCloseEvent* event) {
  // Part of the quit under way, which closes every window once confirmed.
  if (!__uponQuitting && VDXClosingRun::covers(this)) {
    event->ignore();
    return;
  }
  // A window whose close was accepted is hidden at once but goes only
  // later (deferred delete): closes that arrive together must not count it.
  if (__uponQuitting || anotherWindowOpen()) {
    const auto closeAgain = [this] { close(); };
    if (waitForRunningTools({this}, closeAgain) || waitForNestedLoops(closeAgain))
      event->ignore();
    else
      event->accept();
    return;
  }
  // The last window: it goes only with the program, once every stack is
  // closed.
  event->ignore();
  VDXGuiGuard::run(this, [this] { quit(); });
}

void VDXRootWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void VDXRootWindow::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasUrls()) return;
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls()) {
    const QString file = url.toLocalFile();
    if (!file.isEmpty()) files.append(file);
  }
  event->acceptProposedAction();
  // Opened once the drop has ended, so that no box opens while the
  // dragging program still waits for its answer.
  QMetaObject::invokeMethod(
      this,
      [this, files] {
        for (const QString& file : files) VDXGuiGuard::run(this, [&] { mediator_->openStack(file); });
      },
      Qt::QueuedConnection);
}
