// The logic of the normalisation window.
#include "app/fusion/vdxfusionwindowmediator.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxconfig.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxsettings.h"
#include "app/core/vdxshowntext.h"
#include "app/fusion/vdxdensitymappingwidget.h"
#include "app/fusion/vdxfusion.h"
#include "app/fusion/vdxfusionconfigdialog.h"
#include "app/fusion/vdxfusionshapeviewerpaintergl.h"
#include "app/fusion/vdxfusionsummarydialog.h"
#include "app/fusion/vdxfusionwindow.h"
#include "app/fusion/vdxfusionwindowshapetable.h"
#include "app/fusion/vdxfusionworker.h"
#include "app/render/curvepaintergl.h"
#include "app/render/curvestackpaintergl.h"
#include "app/render/quadmeshpaintergl.h"
#include "app/render/shapeviewerattributeseditor.h"
#include "app/render/trimeshpaintergl.h"
#include "app/render/verticespaintergl.h"
#include "app/render/vieweranimation.h"
#include "app/render/viewercanvasgl.h"
#include "app/render/viewerposepanel.h"
#include "app/widgets/vdxstatusbar.h"
#include "foundation/filewriteerror.h"
#include "foundation/pathcomponent.h"
#include "geometry/colormap.h"
#include "geometry/curve.h"
#include "geometry/quadmesh.h"
#include "geometry/trimesh.h"
#include "stack/modelitemproperties.h"

// Shared by every mediator in the process: it counts the runs whose dialog was accepted. It names
// the next proposed configuration, so after two accepted runs the dialog offers "normalization3".
int VDXFusionWindowMediator::__numFusions = 0;

namespace {

// The painter of a result shape, by its kind.
std::unique_ptr<ShapePainterGL<float>> shapePainterFor(const Shape<float>& shape) {
  // The kinds are tested in this order and the first match wins. A shape of none of the tested
  // kinds gets a VertexStackPainterGL.
  if (dynamic_cast<const Curve<float>*>(&shape) != nullptr)
    return std::make_unique<CurvePainterGL<float>>();
  if (dynamic_cast<const TriMesh<float>*>(&shape) != nullptr)
    return std::make_unique<TriMeshPainterGL<float>>();
  if (dynamic_cast<const Vertices<float>*>(&shape) != nullptr)
    return std::make_unique<VerticesPainterGL<float>>();
  if (dynamic_cast<const QuadMesh<float>*>(&shape) != nullptr)
    return std::make_unique<QuadMeshPainterGL<float>>();
  if (dynamic_cast<const CurveStack<float>*>(&shape) != nullptr)
    return std::make_unique<CurveStackPainterGL<float>>();
  return std::make_unique<VertexStackPainterGL<float>>();
}

// Entry n of the flag map past black and white: red first.
Vector<int> flagColour(std::size_t n) {
  // The map is built on the first call and shared by every later call.
  static const Colormap flag = Colormap::flag();
  // This cycles through entries 2 to 15, so entries 0 and 1 are never used. For example, n = 0
  // gives 2, n = 13 gives 15 and n = 14 gives 2 again.
  const int entry = static_cast<int>(n % 14) + 2;
  return Vector<int>{flag.getRed()[entry], flag.getGreen()[entry], flag.getBlue()[entry]};
}

}  // namespace

// The widget pointers stay null until their setters run. runNumber_ starts at 0 and only ever
// grows.
VDXFusionWindowMediator::VDXFusionWindowMediator(VDXFusionWindow& window)
    : ViewerMediator(&window),
      window_(window),
      editor_(nullptr),
      table_(nullptr),
      densityWidget_(nullptr),
      statusBar_(nullptr),
      runNumber_(0) {
  // The actions exist from construction on, so the menus can be populated before initialize.
  createFusionActions();
}

// Each widget is detached only if it was set, and before dropResults destroys the painters and
// engine that the widget would still point to.
VDXFusionWindowMediator::~VDXFusionWindowMediator() {
  if (getCanvas() != nullptr) getCanvas()->removePainters();
  if (table_ != nullptr) table_->removePainters();
  if (densityWidget_ != nullptr) densityWidget_->setPainters({});
  dropResults();
}

QWidget& VDXFusionWindowMediator::window() const { return window_; }

// Each command goes through VDXGuiGuard::connect. The close action is connected directly to the
// window, with Ctrl+W as its shortcut.
void VDXFusionWindowMediator::createFusionActions() {
  using M = VDXFusionWindowMediator;
  const auto command = [this](const QString& text, void (M::*slot)()) {
    auto* const action = new QAction(text, this);
    VDXGuiGuard::connect(action, &QAction::triggered, this, slot);
    return action;
  };
  fusionAction_ = command(QStringLiteral("Normalization..."), &M::newFusion);
  summaryAction_ = command(QStringLiteral("Summary"), &M::fusionSummary);
  exportAction_ = command(QStringLiteral("Export results..."), qOverload<>(&M::exportResults));
  newWindowAction_ = command(QStringLiteral("New window"), &M::newWindow);
  closeAction_ = new QAction(QStringLiteral("Close window"), this);
  closeAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  connect(closeAction_, &QAction::triggered, &window_, &QWidget::close);
}

void VDXFusionWindowMediator::populateFusionMenu(QMenu& menu) const {
  menu.addAction(fusionAction_);
  menu.addAction(summaryAction_);
  menu.addAction(exportAction_);
  // The base mediator's entries sit between the run actions and the window actions.
  populateFileMenu(menu);
  menu.addSeparator();
  menu.addAction(newWindowAction_);
  menu.addAction(closeAction_);
}

void VDXFusionWindowMediator::setAttributeEditor(ShapeViewerAttributesEditor& editor) {
  editor_ = &editor;
  VDXGuiGuard::connect(&editor, &ShapeViewerAttributesEditor::attributesChanged, this,
                       &VDXFusionWindowMediator::processAttributesChange);
}

void VDXFusionWindowMediator::setShapeTable(VDXFusionWindowShapeTable& table) {
  table_ = &table;
  VDXGuiGuard::connect(&table, &QTableWidget::itemSelectionChanged, this,
                       &VDXFusionWindowMediator::processSelectionChange);
}

void VDXFusionWindowMediator::setDensityMappingWidget(VDXDensityMappingWidget& widget) {
  densityWidget_ = &widget;
  // relay_ monitors the density widget and, from newFusion on, each engine. The status bar
  // monitors relay_, so it follows both.
  widget.addMonitor(relay_);
}

void VDXFusionWindowMediator::setStatusBar(VDXStatusBar& statusBar) {
  statusBar_ = &statusBar;
  relay_.addMonitor(statusBar);
}

// Call this only after every setter has run: it and setStatusReady dereference the canvas, density
// widget, table, editor and pose panel.
void VDXFusionWindowMediator::initialize() {
  ViewerMediator::initialize();
  densityWidget_->setCanvas(*getCanvas());
  setStatusReady();
}

// This is false before the first run and after dropResults, because then there is no worker.
bool VDXFusionWindowMediator::isRunning() const { return worker_ && worker_->isRunning(); }

void VDXFusionWindowMediator::enableViews(bool on) {
  table_->setEnabled(on);
  editor_->setEnabled(on);
  getCanvas()->setEnabled(on);
  getPosePanel()->setEnabled(on);
}

// In this state only a new run is possible, and the title goes back to the application's name.
void VDXFusionWindowMediator::setStatusReady() {
  enableViews(false);
  fusionAction_->setEnabled(true);
  summaryAction_->setEnabled(false);
  exportAction_->setEnabled(false);
  window_.setWindowTitle(QString::fromLatin1(appName) + QStringLiteral(" - Fusion"));
}

void VDXFusionWindowMediator::setStatusRunning() {
  enableViews(false);
  fusionAction_->setEnabled(false);
  summaryAction_->setEnabled(false);
  exportAction_->setEnabled(false);
  // The user's text: cut like every name a title shows.
  window_.setWindowTitle(VDXShownText::name(config_.getName()));
}

// The title is left alone, so it keeps the run's name from setStatusRunning.
void VDXFusionWindowMediator::setStatusDisplaying() {
  enableViews(true);
  fusionAction_->setEnabled(true);
  summaryAction_->setEnabled(true);
  exportAction_->setEnabled(true);
}

// The new window starts from this window's configuration. Its own newFusion still replaces the
// name with a numbered one.
void VDXFusionWindowMediator::newWindow() {
  auto* const window = new VDXFusionWindow;
  window->setFusionConfig(config_);
  window->show();
}

// Old results and this window's summaries go before the dialog opens, so cancelling leaves the
// window cleared and ready.
void VDXFusionWindowMediator::newFusion() {
  clearFusion();
  for (const QPointer<VDXFusionSummaryDialog>& summary : summaries_)
    if (summary) summary->close();
  summaries_.clear();

  VDXFusionConfigDialog dialog(nullptr);
  config_.setName(QStringLiteral("normalization%1").arg(__numFusions + 1));
  dialog.setConfig(config_);
  if (VDXPrompter::current().exec(dialog) != QDialog::Accepted) return;
  config_ = dialog.fusionConfig();

  auto engine = std::make_unique<VDXFusion>();
  engine->setConfig(config_);
  engine->addMonitor(relay_);
  // Every engine's signals carry the run number current when it started. clearFusion and later
  // runs raise runNumber_, so a signal already queued from an older run fails the check and does
  // nothing. For example, run 3 is started, then a clear makes runNumber_ 4, and run 3's queued
  // completion is ignored.
  const unsigned int run = ++runNumber_;
  // Queued, so both lambdas run in the mediator's event loop whichever thread emits the signal.
  // Completion is deferred once more through VDXGuiGuard.
  connect(
      engine.get(), &VDXFusion::completed, this,
      [this, run] {
        if (run == runNumber_) VDXGuiGuard::runDeferred([this] { fusionComplete(); });
      },
      Qt::QueuedConnection);
  connect(
      engine.get(), &VDXFusion::failed, this,
      [this, run](const QString& message) {
        if (run == runNumber_) fusionFailed(message);
      },
      Qt::QueuedConnection);
  // The engine is stored before the worker is made, because the worker is given a reference to
  // *engine_.
  engine_ = std::move(engine);
  ++__numFusions;
  setStatusRunning();
  // The worker is made last, once the signals are connected and the window shows the running
  // state.
  worker_ = std::make_unique<VDXFusionWorker>(*engine_);
}

void VDXFusionWindowMediator::fusionFailed(const QString& message) {
  // The window is cleared back to ready before the message is raised as an Exception inside the
  // deferred call.
  VDXGuiGuard::runDeferred([&] {
    clearFusion();
    throwError<Exception>("void VDXFusionWindowMediator::fusionFailed(const QString&)",
                          message.toStdString());
  });
}

void VDXFusionWindowMediator::dropResults() {
  // Nothing may refer to the shapes of the engine when it goes, and the
  // animation nothing to the painters.
  if (animation().isRunning()) animation().toggle();
  animation().setPainters({});
  ownedPainters_.clear();
  shapePainters_.clear();
  painters_.clear();
  // The worker goes before the engine it refers to.
  worker_.reset();
  engine_.reset();
}

void VDXFusionWindowMediator::clearFusion() {
  // Every view lets go of the painters before dropResults destroys them. The canvas then
  // recomputes its empty bounding box and redraws.
  table_->removePainters();
  editor_->clear();
  getCanvas()->removePainters();
  getCanvas()->updateBoundingBox();
  getCanvas()->update();
  densityWidget_->setPainters({});
  dropResults();
  // This invalidates any signal still queued from the dropped run.
  ++runNumber_;
  setStatusReady();
}

void VDXFusionWindowMediator::fusionComplete() {
  // The engine is gone when a clear or new run came between the signal and this deferred call.
  if (!engine_) return;
  // Results are read only once the worker has finished.
  worker_->wait();
  const std::vector<ShapeSet<float>*>& sets = engine_->getShapeSets();
  const std::vector<VDXFusionStackSnapshot>& stacks = engine_->getSnapshots();
  // Sets and snapshots are paired by index, and only up to the shorter list.
  for (std::size_t i = 0; i < sets.size() && i < stacks.size(); ++i) {
    const ShapeSet<float>& set = *sets[i];
    for (int s = 0; s < set.getSize(); ++s) {
      const Shape<float>* const shape = set[s];
      if (shape == nullptr || shape->getSize() == 0) continue;
      // The stack's model of the same name supplies colour and point size. Without one, default
      // properties apply, which leads to a flag colour and size 3.
      const VDXFusionStackSnapshot::ModelRecord* const model =
          stacks[i].findModel(shape->getName());
      addShape(*shape, set.getName(),
               model != nullptr ? model->itemProperties : ModelItemProperties());
    }
  }
  // Only the mean set's quad meshes are shown, and they always get flag colours and size 3.
  if (const ShapeSet<float>* const mean = engine_->getMeanShapeSet()) {
    ModelItemProperties nothing;
    for (int s = 0; s < mean->getSize(); ++s)
      if (const auto* const mesh = dynamic_cast<const QuadMesh<float>*>((*mean)[s]))
        addShape(*mesh, mean->getName(), nothing);
  }
  // Sorting is switched on only once every row is in.
  table_->setSortingEnabled(true);
  table_->resizeColumnsToContents();
  densityWidget_->setPainters(painters_);
  getCanvas()->updateBoundingBox();
  // Enabled first: enabling the canvas after its repaint would ask for a
  // second frame of the same picture.
  setStatusDisplaying();
  getCanvas()->repaint();
}

void VDXFusionWindowMediator::addShape(const Shape<float>& shape, const std::string& stackName,
                                       const ModelItemProperties& properties) {
  // shapePainters_ owns the shape painters and ownedPainters_ the wrappers. painters_ holds the
  // wrappers' raw pointers in the same order.
  std::unique_ptr<ShapePainterGL<float>> shapePainter = shapePainterFor(shape);
  shapePainter->setShape(shape);
  ShapePainterAttributesGL a = shapePainter->getAttributes();
  // painters_.size() is the count before this shape, so the third shape added without a model
  // colour gets flag entry 4.
  a.setColor(properties.definesColor() ? properties.getColor() : flagColour(painters_.size()));
  a.setSymbolSize(properties.definesPointSize() ? properties.getPointSize() : 3.0f);
  a.setVertexSymbol(VertexSymbolGL::Cube);
  shapePainter->setAttributes(a);

  auto painter = std::make_unique<VDXFusionShapeViewerPainterGL>();
  painter->setNameCounter(1);
  painter->setProxy(shapePainter.get());
  painter->setStackName(stackName);
  painters_.push_back(painter.get());
  table_->addPainter(*painter);
  getCanvas()->addPainter(*shapePainter);
  shapePainters_.push_back(std::move(shapePainter));
  ownedPainters_.push_back(std::move(painter));
  // Called after each addition so the editor matches the table's selection as rows arrive.
  processSelectionChange();
}

void VDXFusionWindowMediator::processSelectionChange() {
  std::vector<VDXFusionShapeViewerPainterGL*> selected = table_->selectedPainters();
  // Everything is cleared first, so rows no longer selected lose their flag.
  for (VDXFusionShapeViewerPainterGL* const painter : painters_) painter->setSelected(false);
  for (VDXFusionShapeViewerPainterGL* const painter : selected) painter->setSelected(true);
  if (selected.empty()) {
    editor_->clear();
    editor_->setEnabled(false);
    return;
  }
  // The editor shows the intersection of the selected painters' attributes, starting from the
  // first.
  ShapePainterAttributesGL shared = selected.front()->getProxy()->getAttributes();
  for (std::size_t i = 1; i < selected.size(); ++i)
    shared = shared.intersection(selected[i]->getProxy()->getAttributes());
  editor_->setAttributes(shared);
  editor_->setEnabled(true);
}

void VDXFusionWindowMediator::processAttributesChange() {
  const ShapePainterAttributesGL edited = editor_->getAttributes();
  // Only column 0 items carry a painter, so each selected row updates its painter exactly once.
  for (QTableWidgetItem* const item : table_->selectedItems()) {
    VDXFusionShapeViewerPainterGL* const painter =
        item->column() == 0 ? VDXFusionWindowShapeTable::painterOf(*item) : nullptr;
    if (painter == nullptr) continue;
    ShapePainterGL<float>& shapePainter = *painter->getProxy();
    ShapePainterAttributesGL a = shapePainter.getAttributes();
    // This is computed before update overwrites a. The row's colour sample is refreshed only when
    // both sides use colour and the colour differs.
    const bool colourChanges =
        a.useColor() && edited.useColor() && a.getColor() != edited.getColor();
    a.update(edited);
    shapePainter.setAttributes(a);
    if (colourChanges) table_->updateColorSample(*item);
  }
  // One repaint covers every row changed.
  getCanvas()->repaint();
}

// Only the selected painters animate, in the order they were added.
std::vector<PainterGL<float>*> VDXFusionWindowMediator::animationPainters() const {
  std::vector<PainterGL<float>*> result;
  for (VDXFusionShapeViewerPainterGL* const painter : painters_)
    if (painter->isSelected()) result.push_back(painter);
  return result;
}

void VDXFusionWindowMediator::fusionSummary() {
  if (!engine_) return;
  // Parented to the window and deleted on close. The QPointer in summaries_ turns null then, so
  // newFusion closes only those still open.
  auto* const summary = new VDXFusionSummaryDialog(&window_);
  summary->setAttribute(Qt::WA_DeleteOnClose);
  summary->setWindowTitle(engine_->getConfig().getName() + QStringLiteral(" - Summary"));
  summary->setLog(engine_->getLog());
  summary->show();
  summaries_.emplace_back(summary);
}

void VDXFusionWindowMediator::exportResults() {
  const QString directory = VDXPrompter::current().existingDirectory(
      nullptr, QStringLiteral("Export results"),
      VDXSettings::settings.getOutputDirectory().absolutePath());
  // An empty path means the user cancelled.
  if (directory.isEmpty()) return;
  exportResults(QDir(directory));
}

void VDXFusionWindowMediator::exportResults(const QDir& directory) {
  // The answer carries from file to file: Yes to All and No to All settle every later clash in
  // this export. Yes and No settle only the current one.
  Answer answer = Answer::No;
  for (const VDXFusionShapeViewerPainterGL* const painter : painters_)
    // One file failing leaves the others to be written.
    VDXGuiGuard::run(&window_, [&] { exportPainterShape(*painter, directory, answer); });
}

void VDXFusionWindowMediator::exportPainterShape(const VDXFusionShapeViewerPainterGL& painter,
                                                 const QDir& directory, Answer& answer) {
  const Shape<float>& shape = painter.getProxy()->getShape();
  // Each name part is passed through PathComponent::of and joined by "-". savedFileName turns the
  // base path into the file that save writes.
  const std::string base = PathComponent::of(painter.getStackName()) + "-" +
                           PathComponent::of(shape.getName());
  const std::string file =
      shape.savedFileName(directory.absoluteFilePath(QString::fromStdString(base)).toStdString());
  // This is checked before any prompt, and the error is raised for this file alone.
  if (!PathComponent::liesInside(file, directory.absolutePath().toStdString()))
    throwFileError<FileWriteError>("void VDXFusionWindowMediator::exportPainterShape(...)",
                                   "The file would lie outside the chosen folder", file);
  // With Yes to All an existing file is overwritten without a prompt. With No to All it is skipped
  // silently.
  bool overwrite = answer == Answer::YesToAll;
  if (QFileInfo::exists(QString::fromStdString(file)) && !overwrite) {
    if (answer == Answer::NoToAll) return;
    QMessageBox box(QMessageBox::Question, QString(),
                    QStringLiteral("File %1 already exists.").arg(QString::fromStdString(file)),
                    QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No |
                        QMessageBox::NoToAll);
    // Plain text, so the file name shows literally.
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QStringLiteral("Do you wish to overwrite this file?"));
    switch (VDXPrompter::current().exec(box)) {
      case QMessageBox::Yes:
        answer = Answer::Yes;
        break;
      case QMessageBox::YesToAll:
        answer = Answer::YesToAll;
        break;
      case QMessageBox::NoToAll:
        answer = Answer::NoToAll;
        break;
      // No, and closing the box, count as No for this file only.
      default:
        answer = Answer::No;
    }
    overwrite = answer == Answer::Yes || answer == Answer::YesToAll;
    if (!overwrite) return;
  }
  // overwrite is false here only when the file did not exist and the answer was not Yes to All.
  shape.save(file, overwrite);
}
