// The logic of the rendering window.
#include "app/render/vdxrenderingmediator.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QWidget>
#include <algorithm>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxsliceinsertiondeletionaction.h"
#include "app/core/vdxstack.h"
#include "app/core/vdxstackserver.h"
#include "app/render/vdxrenderingpaintergl.h"
#include "app/render/vdxrenderingtoolbar.h"
#include "app/render/viewercanvasgl.h"
#include "foundation/fileexistserror.h"
#include "foundation/filewriteerror.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackexporter.h"
#include "stack/stackexportreport.h"

namespace {

// QSettings key of the last export folder, which is where the next folder choice starts.
const char* const kExportDirectoryKey = "exportDirectory";

// The heading, then one indented line per entry, the last saying how many
// more there are when the list is cut.
QString listed(const QString& heading, const QStringList& entries) {
  QString text = heading;
  for (const QString& entry : VDXShownText::listed(entries)) text += QStringLiteral("\n  ") + entry;
  return text;
}

QString reasonText(const StackExportReport::Skipped& skipped) {
  using Reason = StackExportReport::Reason;
  switch (skipped.reason) {
    case Reason::PointModel:
      return QStringLiteral("a point model");
    case Reason::NoItems:
      return QStringLiteral("a model without items");
    case Reason::EmptyContours:
      return QStringLiteral("a model whose contours are all empty");
    case Reason::ContoursAtOneDepth:
      // Goes on to the section-based wording below.
      break;
  }
  // The exporter names the sections whenever it can.
  if (skipped.section.empty()) return QStringLiteral("a model with contours at one depth");
  const QString section = VDXShownText::name(skipped.section);
  // Sections of one name ("<slice>" for every unnamed one) are still two.
  if (skipped.sectionIndex == skipped.otherSectionIndex)
    return QStringLiteral("a model with more than one contour on section ") + section;
  return QStringLiteral("a model with contours on sections %1 and %2 at one depth")
      .arg(section, VDXShownText::name(skipped.otherSection));
}

// The models that gave no file, with their reasons, and the files written
// into the folder (or that none was).
QString exportSummary(const StackExportReport& report, const QString& folder) {
  QStringList parts;
  QStringList skipped;
  for (const StackExportReport::Skipped& s : report.skipped)
    skipped.append(VDXShownText::name(s.model) + QStringLiteral(": ") + reasonText(s));
  if (!skipped.isEmpty()) parts.append(listed(QStringLiteral("Models not exported:"), skipped));
  QStringList files;
  for (const std::string& file : report.files)
    files.append(QFileInfo(QString::fromStdString(file)).fileName());
  // The files part is always there: either the names of the written files or a line saying that
  // nothing was written.
  parts.append(
      files.isEmpty()
          ? QStringLiteral("Nothing was written to ") + folder + QStringLiteral(".")
          : listed(QStringLiteral("Files written to ") + folder + QStringLiteral(":"), files));
  // Example: one skipped model and two written files give two blocks separated by a blank line.
  return parts.join(QStringLiteral("\n\n"));
}

}  // namespace

// The base gets no parent; the export action is parented to this mediator, which deletes it.
VDXRenderingMediator::VDXRenderingMediator(QWidget* window)
    : ViewerMediator(nullptr),
      stack_(nullptr),
      toolbar_(nullptr),
      window_(window),
      exportAction_(new QAction(QStringLiteral("Export to STL..."), this)),
      refreshPending_(false) {
  VDXGuiGuard::connect(exportAction_, &QAction::triggered, this,
                       &VDXRenderingMediator::export2AsciiSTL);
}

// Painters leave the canvas before they are freed.
VDXRenderingMediator::~VDXRenderingMediator() { deletePainters(); }

void VDXRenderingMediator::initialize() {
  ViewerMediator::initialize();
  using Guard = VDXGuiGuard;
  using T = VDXRenderingToolbar;
  Guard::connect(toolbar_, &T::homeClicked, this, &VDXRenderingMediator::resetPose);
  Guard::connect(toolbar_, &T::randClicked, this, &VDXRenderingMediator::toggleRandomMotion);
  Guard::connect(toolbar_, &T::snapshotClicked, this, &VDXRenderingMediator::snapshot);
  Guard::connect(toolbar_, &T::videoStartClicked, this, &VDXRenderingMediator::videoStart);
  Guard::connect(toolbar_, &T::previousStackClicked, this, &VDXRenderingMediator::setPreviousStack);
  Guard::connect(toolbar_, &T::nextStackClicked, this, &VDXRenderingMediator::setNextStack);
}

void VDXRenderingMediator::initRenderingMenu(QMenu& menu) {
  QAction* const snapshotAction = menu.addAction(QStringLiteral("Snapshot"));
  VDXGuiGuard::connect(snapshotAction, &QAction::triggered, this, &VDXRenderingMediator::snapshot);
  menu.addAction(exportAction_);
  QAction* const closeAction = menu.addAction(QStringLiteral("Close"));
  closeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  connect(closeAction, &QAction::triggered, window_, &QWidget::close);
}

void VDXRenderingMediator::setStack(VDXStack& stack) {
  // Setting the shown stack again keeps its painters and only retitles and reframes; a new stack
  // gets one painter per model, added to the canvas in model order.
  if (&stack != stack_) {
    deletePainters();
    stack_ = &stack;
    for (int m = 0; m < stack.getNumModels(); ++m)
      getCanvas()->addPainter(addModel(*stack.getModel(m)));
  }
  window_->setWindowTitle(VDXShownText::name(stack.getName()));
  reframe();
}

void VDXRenderingMediator::forgetStack() {
  // Also drops a pending refresh, so the end of a batch does not rebuild for a stack that is no
  // longer shown.
  deletePainters();
  stack_ = nullptr;
  refreshPending_ = false;
}

VDXRenderingPainterGL& VDXRenderingMediator::addModel(Model& model) {
  // Owned in painters_; the caller hands the canvas a reference.
  auto painter = std::make_unique<VDXRenderingPainterGL>();
  painter->setModel(model);
  painters_.push_back(std::move(painter));
  return *painters_.back();
}

void VDXRenderingMediator::deletePainters() {
  // The canvas can be null here, so it is checked.
  if (getCanvas() != nullptr) getCanvas()->removePainters();
  painters_.clear();
}

void VDXRenderingMediator::refresh() {
  deletePainters();
  // Dereferences stack_ without a check; each caller makes sure it is set, since the event
  // handlers compare the event's stack with it and atEventBatchEnd tests it.
  for (int m = 0; m < stack_->getNumModels(); ++m)
    getCanvas()->addPainter(addModel(*stack_->getModel(m)));
  reframe();
}

void VDXRenderingMediator::refreshWhenBatchEnds() {
  // Within a batch, any number of such changes collapse into one refresh at atEventBatchEnd.
  if (eventBatchEnabled())
    refreshPending_ = true;
  else
    refresh();
}

void VDXRenderingMediator::reframe() {
  // The box is recomputed first, so the repaint frames the painters as they now are.
  getCanvas()->updateBoundingBox();
  getCanvas()->repaint();
}

VDXRenderingPainterGL* VDXRenderingMediator::painterOf(const Model* model) const {
  for (const auto& painter : painters_)
    if (painter->getModel() == model) return painter.get();
  return nullptr;
}

void VDXRenderingMediator::setPreviousStack() {
  if (stack_ == nullptr) return;
  // The reconstruction is brought up to date before setStack builds painters from it.
  VDXStack& previous = *VDXStackServer::stackServer.getPreviousStack(*stack_);
  previous.updateReconstruction();
  setStack(previous);
}

void VDXRenderingMediator::setNextStack() {
  if (stack_ == nullptr) return;
  VDXStack& next = *VDXStackServer::stackServer.getNextStack(*stack_);
  next.updateReconstruction();
  setStack(next);
}

void VDXRenderingMediator::export2AsciiSTL() {
  if (stack_ == nullptr) return;
  QSettings settings;
  // Starts in the last export folder, or in the home folder when none was saved.
  const QString start = settings.value(kExportDirectoryKey, QDir::homePath()).toString();
  const QString chosen = VDXPrompter::current().existingDirectory(
      nullptr, QStringLiteral("Select export directory"), start);
  // An empty choice ends here, with nothing saved or exported.
  if (chosen.isEmpty()) return;
  const QString directory = QDir(chosen).absolutePath();
  // Saved as an absolute path, so the next export starts in the same folder.
  settings.setValue(kExportDirectoryKey, directory);
  StackExportReport report;
  try {
    // The report lives outside the try, so the error message can summarize whatever it holds when
    // the error is thrown.
    StackExporter().export2AsciiSTL(*stack_, directory.toStdString(), false, report);
  } catch (const FileWriteError& e) {
    // The file is named after the stack and the model.
    const QString file = VDXShownText::text(e.getFile());
    // A FileExistsError is caught as a FileWriteError and gets its own wording.
    const QString why = dynamic_cast<const FileExistsError*>(&e) != nullptr
                            ? QStringLiteral("file already exists.")
                            : VDXShownText::text(e.getWhat());
    VDXPrompter::current().message(
        QMessageBox::Warning, window_, QStringLiteral("STL export: write error"),
        file + QStringLiteral(":\n\n") + why +
            QStringLiteral("\n\nExport to STL interrupted.\n\n") + exportSummary(report, directory),
        QMessageBox::Ok, QMessageBox::NoButton, Qt::PlainText);
    return;
  }
  QString text = exportSummary(report, directory);
  // Point models add a notice in front of the summary, whatever the report says.
  if (stack_->hasGeometryModelItems(MPrimitive::Polypoint))
    text =
        QStringLiteral("STL supports only surface objects\n Point models could not be saved\n\n") +
        text;
  VDXPrompter::current().message(
      report.skipped.empty() ? QMessageBox::Information : QMessageBox::Warning, window_,
      QStringLiteral("STL export"), text, QMessageBox::Ok, QMessageBox::NoButton, Qt::PlainText);
}

// Registration and slice spacing changes rebuild at once, even during a batch, while calibration
// changes wait for the batch end through refreshWhenBatchEnds.
void VDXRenderingMediator::stackRegistrationEvent(VDXStackRegistrationEvent& event) {
  VDXGuiGuard::runDeferred([&] {
    if (&event.getStack() == stack_) refresh();
  });
}

void VDXRenderingMediator::stackSliceSpacingEvent(VDXStackSliceSpacingEvent& event) {
  VDXGuiGuard::runDeferred([&] {
    if (&event.getStack() == stack_) refresh();
  });
}

void VDXRenderingMediator::stackImageCalibrationEvent(VDXStackImageCalibrationEvent& event) {
  VDXGuiGuard::runDeferred([&] {
    if (&event.getStack() == stack_) refreshWhenBatchEnds();
  });
}

void VDXRenderingMediator::processSliceInsertionDeletionAction(
    VDXSliceInsertionDeletionAction& action) {
  VDXGuiGuard::runDeferred([&] {
    // stack_ is tested first, so that a slice of no stack cannot match a null stack_.
    if (stack_ != nullptr && action.getSlice().getStack() == stack_) refresh();
  });
}

void VDXRenderingMediator::modelCreateEvent(VDXModelCreateEvent& event) {
  VDXGuiGuard::runDeferred([&] {
    // A findModel result below 0 means the model is not in the shown stack, so nothing changes.
    if (stack_ == nullptr || stack_->findModel(event.getModel()) < 0) return;
    if (eventBatchEnabled()) {
      refreshPending_ = true;
      return;
    }
    // Outside a batch, only the new model's painter is added, instead of rebuilding them all.
    getCanvas()->addPainter(addModel(event.getModel()));
    reframe();
  });
}

void VDXRenderingMediator::modelDeleteEvent(VDXModelDeleteEvent& event) {
  VDXGuiGuard::runDeferred([&] {
    VDXRenderingPainterGL* const painter = painterOf(&event.getModel());
    if (painter == nullptr) return;
    // The painter reads its model whenever it is drawn or framed, and the
    // model may be destroyed before a batch ends: it goes now.
    getCanvas()->removePainter(*painter);
    // find_if cannot reach the end here, because painterOf found this pointer in painters_.
    // Erasing frees the painter after the canvas has dropped it.
    painters_.erase(std::find_if(painters_.begin(), painters_.end(),
                                 [painter](const auto& p) { return p.get() == painter; }));
    // During a batch, the framing is left to the refresh at its end.
    if (eventBatchEnabled())
      refreshPending_ = true;
    else
      reframe();
  });
}

void VDXRenderingMediator::modelPropertiesEvent(VDXModelPropertiesEvent& event) {
  VDXGuiGuard::runDeferred([&] {
    VDXRenderingPainterGL* const painter = painterOf(&event.getModel());
    if (painter == nullptr) return;
    // Only a repaint follows, with no reframe.
    painter->processModelAttributeChange();
    getCanvas()->repaint();
  });
}

template <class Change>
void VDXRenderingMediator::changeItemPainter(const ModelItem& item, Change change) {
  VDXRenderingPainterGL* const painter = painterOf(item.getModel());
  if (painter == nullptr) return;
  if (eventBatchEnabled()) {
    refreshPending_ = true;
    return;
  }
  change(*painter);
  reframe();
}

void VDXRenderingMediator::modelItemCreateEvent(VDXModelItemCreateEvent& event) {
  VDXGuiGuard::runDeferred([&] {
    const ModelItem& item = event.getItem();
    changeItemPainter(item, [&](VDXRenderingPainterGL& p) { p.addItem(item); });
  });
}

void VDXRenderingMediator::modelItemDeleteEvent(VDXModelItemDeleteEvent& event) {
  VDXGuiGuard::runDeferred([&] {
    const ModelItem& item = event.getItem();
    changeItemPainter(item, [&](VDXRenderingPainterGL& p) { p.removeItem(item); });
  });
}

void VDXRenderingMediator::modelItemVertexEvent(VDXModelItemVertexEvent& event) {
  VDXGuiGuard::runDeferred([&] {
    const ModelItem& item = event.getItem();
    changeItemPainter(item, [&](VDXRenderingPainterGL& p) { p.processItemVertexChange(item); });
  });
}

void VDXRenderingMediator::modelItemAttributeEvent(VDXModelItemAttributeEvent& event) {
  VDXGuiGuard::runDeferred([&] {
    const ModelItem& item = event.getItem();
    changeItemPainter(item, [&](VDXRenderingPainterGL& p) { p.processItemAttributeChange(item); });
  });
}

void VDXRenderingMediator::modelItemConvertEvent(VDXModelItemConvertEvent& event) {
  VDXGuiGuard::runDeferred([&] {
    const ModelItem& item = event.getItem();
    VDXRenderingPainterGL* const source = painterOf(event.getSourceModel());
    VDXRenderingPainterGL* const destination = painterOf(event.getDestinationModel());
    // Either model may have no painter here, for instance a model of another stack; then only the
    // other side is changed. During a batch, both sides wait for a single refresh.
    if ((source != nullptr || destination != nullptr) && eventBatchEnabled()) {
      refreshPending_ = true;
      return;
    }
    if (source != nullptr) source->removeItem(item);
    if (destination != nullptr) destination->addItem(item);
    // Reframed only when a painter shown here changed.
    if (source != nullptr || destination != nullptr) reframe();
  });
}

void VDXRenderingMediator::atEventBatchEnd() {
  VDXGuiGuard::runDeferred([&] {
    // The flag is cleared before the refresh; with no stack shown, the flag is still cleared and
    // nothing is rebuilt.
    if (!refreshPending_) return;
    refreshPending_ = false;
    if (stack_ != nullptr) refresh();
  });
}
