// The software-painted section editor.
#include "app/views/vdxsliceeditcanvas.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>
#include <algorithm>
#include <iostream>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxstack.h"
#include "app/views/vdxmodelkey.h"
#include "app/views/vdxmodelnames.h"
#include "app/widgets/vdxmenu.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

VDXSliceEditCanvas::VDXSliceEditCanvas(QWidget* parent) : VDXSliceCanvas(parent) {
  // Strong focus lets a click or Tab give the canvas keyboard focus, which keyPressEvent needs to
  // start the selection tool.
  setFocusPolicy(Qt::StrongFocus);
}

VDXSliceEditCanvas::~VDXSliceEditCanvas() {
  if (current_ != nullptr) {
    std::cerr << "*** WARNING: destroying canvas with active delegate\n"
              << "*** Details: \n";
    // Deleting the current tool here runs its destructor, which removes its filter from the
    // still-living canvas.
    current_.reset();
  }
  // Ended tools still waiting for the event loop hold the canvas.
  for (const QPointer<VDXSliceCanvasDelegate>& tool : ended_) delete tool.data();
}

// Only stores and announces the state; nothing in this file reads locked_.
void VDXSliceEditCanvas::setLocked(bool on) {
  locked_ = on;
  emit locked(on);
}

void VDXSliceEditCanvas::delegateDone(VDXSliceCanvasDelegate& tool) {
  // A call from a tool that is not current is ignored, and so is a second call from the same tool.
  if (&tool != current_.get()) return;
  // Ownership is released rather than the tool deleted, since done() is normally called from
  // inside one of the tool's own handlers.
  VDXSliceCanvasDelegate* const ended = current_.release();
  removeEventFilter(ended);
  // A QPointer turns null once its tool has been deleted, so those entries are pruned before the
  // new one is recorded. This keeps the list from growing with every tool.
  ended_.erase(std::remove(ended_.begin(), ended_.end(), nullptr), ended_.end());
  ended_.emplace_back(ended);
  ended->deleteLater();
  // Repaints so that the overlay the ended tool drew in canvasPaintEvent goes away.
  update();
}

std::vector<VDXMenu::Entry> VDXSliceEditCanvas::modelEntries(
    std::vector<VDXMenu::Entry> (*entries)(const StackSlice&)) const {
  return isEmpty() ? std::vector<VDXMenu::Entry>() : entries(*getSlice());
}

void VDXSliceEditCanvas::onModelChosen(VDXMenu& menu, QObject& context,
                                       std::function<void(Model&)> command) {
  // The connection is tied to `context`, so Qt drops it when that object is destroyed. This
  // matters when `context` is the temporary selection tool of showContextMenu.
  connect(&menu, &VDXMenu::chosen, &context,
          [this, command = std::move(command)](const QVariant& key) {
            // The model is looked up from the key only when the entry is chosen. A model deleted
            // since the list was made then yields null, and the command is skipped.
            VDXGuiGuard::run(this, [&] {
              StackSlice* const slice = getSlice();
              // The menu is modal, but what it ran may have deleted the model.
              Model* const model = slice != nullptr && slice->getStack() != nullptr
                                       ? stackModelOfKey(*slice->getStack(), key)
                                       : nullptr;
              if (model != nullptr) command(*model);
            });
          });
}

bool VDXSliceEditCanvas::mayActivate(const char* signature) const {
  // The signature serves only as the heading of the warning.
  if (current_ == nullptr) return true;
  std::cerr << "*** " << signature << '\n'
            << "*** warning: a delegate is already active on this canvas\n";
  return false;
}

// A maker that returns null leaves no tool current. start() runs after current_ is set, so a tool
// that calls done() inside start() is recognised by delegateDone and ended.
void VDXSliceEditCanvas::adopt(std::unique_ptr<VDXSliceCanvasDelegate> tool) {
  if (tool == nullptr) return;
  current_ = std::move(tool);
  current_->start();
}

ModelItem* VDXSliceEditCanvas::firstSelectedItem() {
  StackSlice* const slice = getSlice();
  if (slice == nullptr) return nullptr;
  // Example: if items 0 and 1 have no selected vertex and item 2 has one, item 2 is returned.
  for (int i = 0; i < slice->getNumItems(); ++i)
    if (!slice->getItem(i)->getSelection().isEmpty()) return slice->getItem(i);
  return nullptr;
}

void VDXSliceEditCanvas::activateDrawingDelegate(Model& model) {
  // mayActivate comes first, so the warning is written even when no section is shown.
  if (!mayActivate("void VDXSliceEditCanvas::activateDrawingDelegate(Model&)")) return;
  if (isEmpty() || !tools_.drawing) return;
  adopt(tools_.drawing(*this, model));
}

void VDXSliceEditCanvas::activateThresholdingDelegate(Model& model) {
  if (!mayActivate("void VDXSliceEditCanvas::activateThresholdingDelegate(Model&)")) return;
  if (isEmpty() || !tools_.thresholding) return;
  adopt(tools_.thresholding(*this, model));
}

void VDXSliceEditCanvas::activateEditionDelegate() {
  if (!mayActivate("void VDXSliceEditCanvas::activateEditionDelegate()")) return;
  ModelItem* const item = firstSelectedItem();
  if (item == nullptr || !tools_.edition) return;
  adopt(tools_.edition(*this, *item));
}

void VDXSliceEditCanvas::activateSnakeDelegate() {
  // Unlike the other activators, this one returns without a warning when a tool is current.
  if (current_ != nullptr) return;
  ModelItem* const item = firstSelectedItem();
  if (item == nullptr || !tools_.snake) return;
  adopt(tools_.snake(*this, *item));
}

void VDXSliceEditCanvas::runModelDialog() {
  StackSlice* const slice = getSlice();
  if (slice == nullptr || slice->getStack() == nullptr || !tools_.modelDialog) return;
  // The reference dynamic_cast throws std::bad_cast if the section's stack is not a VDXStack.
  tools_.modelDialog(dynamic_cast<VDXStack&>(*slice->getStack()));
}

void VDXSliceEditCanvas::runModelItemDialog() {
  ModelItem* const item = firstSelectedItem();
  if (item != nullptr && tools_.itemDialog) tools_.itemDialog(*item, this);
}

void VDXSliceEditCanvas::startSelection(QEvent* event) {
  // Requires a non-empty tools_.selection maker; both callers check this. The reference is taken
  // before the move so that the event reaches the tool only once it is current. start() is not
  // called on this path.
  std::unique_ptr<VDXSliceCanvasSelectionTool> selection = tools_.selection(*this);
  VDXSliceCanvasDelegate& tool = *selection;
  current_ = std::move(selection);
  tool.process(event);
}

void VDXSliceEditCanvas::mousePressEvent(QMouseEvent* event) {
  VDXGuiGuard::run(this, [&] {
    // buttons() must equal LeftButton exactly, so a press while another button is held, say left
    // and right together, goes to the base canvas.
    if (current_ == nullptr && !isEmpty() && tools_.selection &&
        event->buttons() == Qt::LeftButton)
      startSelection(event);
    else
      VDXSliceCanvas::mousePressEvent(event);
  });
}

void VDXSliceEditCanvas::keyPressEvent(QKeyEvent* event) {
  VDXGuiGuard::run(this, [&] {
    if (current_ == nullptr && !isEmpty() && tools_.selection)
      startSelection(event);
    else
      VDXSliceCanvas::keyPressEvent(event);
  });
}

// Ignoring tablet events lets Qt deliver the matching synthesized mouse events instead.
void VDXSliceEditCanvas::tabletEvent(QTabletEvent* event) { event->ignore(); }

void VDXSliceEditCanvas::paintEvent(QPaintEvent* event) {
  VDXSliceCanvas::paintEvent(event);
  // The tool paints after the base canvas, so its overlay lies over the section.
  if (current_ != nullptr) VDXGuiGuard::runDeferred([&] { current_->canvasPaintEvent(); });
}

void VDXSliceEditCanvas::contextMenuEvent(QContextMenuEvent* event) {
  if (current_ != nullptr) {
    std::cerr << "*** Context menu request ignored\n"
              << "*** Reason: a delegate is already active\n";
    return;
  }
  VDXGuiGuard::run(this, [&] { showContextMenu(event); });
}

// The selection tool built here is never made current, and it is destroyed when this function
// returns. Because its constructor installs it as a filter, it also filters the canvas while the
// menu is open.
void VDXSliceEditCanvas::showContextMenu(QContextMenuEvent* event) {
  if (isEmpty() || !tools_.selection) return;
  // Answers the selection questions and carries out the selection
  // commands for the time the menu is shown.
  const std::unique_ptr<VDXSliceCanvasSelectionTool> selection = tools_.selection(*this);
  // One answer sets every entry: Create, Select and Models... are enabled only with nothing
  // selected, and Edit, Convert and Delete only when something is.
  const bool empty = selection->emptySelection();
  using Report = VDXGuiGuard::Report;

  QMenu popup(this);
  // The submenus are children of the popup, so they are freed with it when this function returns.
  VDXMenu* const create = new VDXMenu(QStringLiteral("Create"), &popup);
  create->setEnabled(empty);
  if (empty) {
    // The model lists are taken when their menus show, so that a
    // right-click costs nothing per model.
    VDXMenu* const manual = new VDXMenu(QStringLiteral("Manual"), create);
    manual->listOnShow([this] { return modelEntries(&detail::stackModelEntries); });
    onModelChosen(*manual, *this, [this](Model& model) { activateDrawingDelegate(model); });
    VDXMenu* const automatic = new VDXMenu(QStringLiteral("Automatic"), create);
    automatic->listOnShow([this] { return modelEntries(&detail::polygonModelEntries); });
    onModelChosen(*automatic, *this, [this](Model& model) { activateThresholdingDelegate(model); });
    create->addMenu(manual);
    create->addMenu(automatic);
  }
  popup.addMenu(create);

  VDXMenu* const edit = new VDXMenu(QStringLiteral("Edit"), &popup);
  // Edit requires exactly one item with a selected vertex. The dereference below relies on
  // emptySelection agreeing with firstSelectedItem.
  edit->setEnabled(!empty && !selection->multipleSelection());
  if (edit->isEnabled()) {
    const ModelItem& item = *firstSelectedItem();
    // Properties and Edit points need the item wholly selected and of polygon or polyline
    // geometry. Run snake needs the item wholly selected and a polygon.
    const bool whole = item.getSelection().isComplete();
    const MPrimitive geometry = item.getModel()->getProperties().getGeometry();
    const bool connected = geometry == MPrimitive::Polygon || geometry == MPrimitive::Polyline;
    QAction* const properties = edit->addAction(QStringLiteral("Properties..."));
    properties->setEnabled(whole && connected);
    VDXGuiGuard::connect(properties, &QAction::triggered, this,
                         &VDXSliceEditCanvas::runModelItemDialog, Report::Now);
    QAction* const points = edit->addAction(QStringLiteral("Edit points"));
    points->setEnabled(whole && connected);
    VDXGuiGuard::connect(points, &QAction::triggered, this,
                         &VDXSliceEditCanvas::activateEditionDelegate, Report::Now);
    QAction* const snake = edit->addAction(QStringLiteral("Run snake"));
    snake->setEnabled(whole && geometry == MPrimitive::Polygon);
    VDXGuiGuard::connect(snake, &QAction::triggered, this,
                         &VDXSliceEditCanvas::activateSnakeDelegate, Report::Now);
  }
  popup.addMenu(edit);

  VDXMenu* const select = new VDXMenu(QStringLiteral("Select"), &popup);
  select->setEnabled(empty);
  if (empty) {
    select->listOnShow([this] { return modelEntries(&detail::sliceModelEntries); });
    // Select's command goes to the temporary tool, which is also the connection's context. It is
    // chosen inside the modal exec below, while the tool still exists.
    onModelChosen(*select, *selection,
                  [tool = selection.get()](Model& model) { tool->selectModelItems(model); });
  }
  popup.addMenu(select);

  VDXMenu* const convert = new VDXMenu(QStringLiteral("Convert"), &popup);
  MPrimitive geometry = MPrimitive::Unknown;
  // homogeneousSelection writes the shared geometry into `geometry`, which the lambda captures by
  // value. For example, two selected polygons give Polygon, and the menu lists the conversion
  // targets for polygons.
  convert->setEnabled(!empty && selection->homogeneousSelection(geometry));
  if (convert->isEnabled()) {
    convert->listOnShow([this, geometry] {
      return isEmpty() ? std::vector<VDXMenu::Entry>()
                       : detail::conversionTargets(*getSlice(), geometry);
    });
    onModelChosen(*convert, *selection,
                  [tool = selection.get()](Model& model) { tool->convertSelection(model); });
  }
  popup.addMenu(convert);

  QAction* const remove = popup.addAction(QStringLiteral("Delete"));
  remove->setEnabled(!empty);
  // Delete goes straight to the temporary tool's slot, so it can only act while the menu runs.
  VDXGuiGuard::connect(remove, &QAction::triggered, selection.get(),
                       &VDXSliceCanvasSelectionTool::removeSelection, Report::Now);
  QAction* const models = popup.addAction(QStringLiteral("Models..."));
  models->setEnabled(empty);
  VDXGuiGuard::connect(models, &QAction::triggered, this, &VDXSliceEditCanvas::runModelDialog,
                       Report::Now);

  // exec blocks until the menu closes, so every triggered entry runs before the selection tool is
  // destroyed on return.
  VDXPrompter::current().exec(popup, event->globalPos());
}
