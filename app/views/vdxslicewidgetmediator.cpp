// The logic of a section view.
#include "app/views/vdxslicewidgetmediator.h"

#include <QAction>
#include <QActionGroup>
#include <QToolBar>

#include "app/core/vdxguiguard.h"
#include "app/views/vdxslicewidget.h"
#include "app/views/vdxslicewidgetcanvas.h"
#include "app/views/vdxslicewidgetstatusbar.h"
#include "app/widgets/vdxicon.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackslice.h"

// The group is parented to the mediator, so Qt deletes the group and its three actions along with
// it.
VDXSliceWidgetMediator::VDXSliceWidgetMediator(VDXSliceWidget& widget)
    : VDXImageWidgetMediator(widget), modes_(new QActionGroup(this)) {
  // In an exclusive group, checking one command unchecks the other two.
  modes_->setExclusive(true);
  const auto addMode = [this](const QString& text, const QString& icon,
                              void (VDXSliceWidgetMediator::*slot)()) {
    auto* const action = new QAction(VDXIcon::get(icon), text, modes_);
    action->setCheckable(true);
    VDXGuiGuard::connect(action, &QAction::triggered, this, slot);
    return action;
  };
  backgroundAction_ =
      addMode("Display images only", "modebg", &VDXSliceWidgetMediator::setBackgroundMode);
  foregroundAction_ =
      addMode("Display items only", "modefg", &VDXSliceWidgetMediator::setForegroundMode);
  allgroundAction_ =
      addMode("Display images and items", "modebgfg", &VDXSliceWidgetMediator::setAllgroundMode);
  // This matches the canvas's initial Allground mode. setChecked does not emit triggered, so no
  // slot runs here.
  allgroundAction_->setChecked(true);
}

// dynamic_cast on a reference throws std::bad_cast if the widget's newCanvas made another kind of
// canvas.
VDXSliceWidgetCanvas& VDXSliceWidgetMediator::getCanvas() {
  return dynamic_cast<VDXSliceWidgetCanvas&>(VDXImageWidgetMediator::getCanvas());
}

const VDXSliceWidgetCanvas& VDXSliceWidgetMediator::getCanvas() const {
  return dynamic_cast<const VDXSliceWidgetCanvas&>(VDXImageWidgetMediator::getCanvas());
}

VDXSliceWidgetStatusBar& VDXSliceWidgetMediator::getStatusBar() {
  return dynamic_cast<VDXSliceWidgetStatusBar&>(VDXImageWidgetMediator::getStatusBar());
}

const VDXSliceWidgetStatusBar& VDXSliceWidgetMediator::getStatusBar() const {
  return dynamic_cast<const VDXSliceWidgetStatusBar&>(VDXImageWidgetMediator::getStatusBar());
}

void VDXSliceWidgetMediator::initialize() {
  VDXImageWidgetMediator::initialize();
  // Without a tool bar the display commands exist but are placed nowhere.
  if (hasToolBar())
    getToolBar().addActions({backgroundAction_, foregroundAction_, allgroundAction_});
}

void VDXSliceWidgetMediator::setSlice(StackSlice& slice) {
  VDXSliceWidgetCanvas& canvas = getCanvas();
  // Sections are compared by address. hasSlice is checked first because getSlice throws when no
  // section is set.
  if (canvas.hasSlice() && &canvas.getSlice() == &slice) return;
  canvas.setSlice(slice);
  setPixelCalibration(slice.getPixelCalibration());
  setImageSource(slice.getImageSource());
  updateSliceInfo();
}

StackSlice& VDXSliceWidgetMediator::getSlice() { return getCanvas().getSlice(); }

void VDXSliceWidgetMediator::clear() {
  // The canvas is cleared first, so updateSliceInfo finds no section and writes an empty count.
  getCanvas().clear();
  VDXImageWidgetMediator::clear();
  updateSliceInfo();
}

void VDXSliceWidgetMediator::updateSliceInfo() {
  if (!hasStatusBar()) return;
  QString text;
  const VDXSliceWidgetCanvas& canvas = getCanvas();
  if (canvas.hasSlice()) {
    const StackSlice& slice = canvas.getSlice();
    int contours = 0;
    int points = 0;
    for (int i = 0; i < slice.getNumItems(); ++i) {
      const ModelItem& item = *slice.getItem(i);
      // Example: two contour items and one point item with 5 vertices give "2 contour(s), 5
      // point(s)".
      if (item.getModel()->getProperties().getGeometry() == MPrimitive::Polypoint)
        points += item.getSize();
      else
        ++contours;
    }
    if (contours > 0) text = QStringLiteral("%1 contour(s)").arg(contours);
    if (contours > 0 && points > 0) text += QStringLiteral(", ");
    if (points > 0) text += QStringLiteral("%1 point(s)").arg(points);
  }
  getStatusBar().setSliceInfo(text);
}

void VDXSliceWidgetMediator::setMode(CanvasMode mode) {
  getCanvas().setMode(mode);
  // update only schedules a repaint; paintGL reads the new mode then.
  getCanvas().update();
  emit canvasModeChanged(mode);
}

void VDXSliceWidgetMediator::setBackgroundMode() { setMode(CanvasMode::Background); }

void VDXSliceWidgetMediator::setForegroundMode() { setMode(CanvasMode::Foreground); }

void VDXSliceWidgetMediator::setAllgroundMode() { setMode(CanvasMode::Allground); }

void VDXSliceWidgetMediator::refreshFor(const StackSlice* slice) {
  const VDXSliceWidgetCanvas& canvas = getCanvas();
  // An item on no section passes a null pointer, which never matches the shown section, so nothing
  // is repainted.
  if (!canvas.hasSlice() || slice != &canvas.getSlice()) return;
  getCanvas().update();
  updateSliceInfo();
}

void VDXSliceWidgetMediator::modelEvent(VDXModelEvent& event) {
  VDXGuiGuard::runDeferred([&] {
    const VDXSliceWidgetCanvas& canvas = getCanvas();
    if (!canvas.hasSlice()) return;
    const Model& model = event.getModel();
    // The search stops at the first item on the shown section; it is linear in the model's items.
    for (int i = 0; i < model.getNumItems(); ++i)
      if (model.getItem(i)->getSlice() == &canvas.getSlice()) {
        refreshFor(&canvas.getSlice());
        return;
      }
  });
}

void VDXSliceWidgetMediator::modelItemEvent(VDXModelItemEvent& event) {
  VDXGuiGuard::runDeferred([&] { refreshFor(event.getItem().getSlice()); });
}

void VDXSliceWidgetMediator::sliceImageCalibrationEvent(VDXSliceImageCalibrationEvent& event) {
  VDXGuiGuard::runDeferred([&] {
    const VDXSliceWidgetCanvas& canvas = getCanvas();
    // A calibration change on another section is ignored. The count is not redone, because the
    // items have not changed.
    if (!canvas.hasSlice() || &event.getSlice() != &canvas.getSlice()) return;
    setPixelCalibration(event.getSlice().getPixelCalibration());
    getCanvas().update();
  });
}

// Every model-level event goes through modelEvent; the item-level events below go through
// modelItemEvent.
void VDXSliceWidgetMediator::modelCreateEvent(VDXModelCreateEvent& event) { modelEvent(event); }
void VDXSliceWidgetMediator::modelDeleteEvent(VDXModelDeleteEvent& event) { modelEvent(event); }
void VDXSliceWidgetMediator::modelPropertiesEvent(VDXModelPropertiesEvent& event) {
  modelEvent(event);
}
void VDXSliceWidgetMediator::modelItemCreateEvent(VDXModelItemCreateEvent& event) {
  modelItemEvent(event);
}
void VDXSliceWidgetMediator::modelItemDeleteEvent(VDXModelItemDeleteEvent& event) {
  modelItemEvent(event);
}
void VDXSliceWidgetMediator::modelItemVertexEvent(VDXModelItemVertexEvent& event) {
  modelItemEvent(event);
}
void VDXSliceWidgetMediator::modelItemAttributeEvent(VDXModelItemAttributeEvent& event) {
  modelItemEvent(event);
}
void VDXSliceWidgetMediator::modelItemSelectEvent(VDXModelItemSelectEvent& event) {
  modelItemEvent(event);
}
void VDXSliceWidgetMediator::modelItemConvertEvent(VDXModelItemConvertEvent& event) {
  modelItemEvent(event);
}
