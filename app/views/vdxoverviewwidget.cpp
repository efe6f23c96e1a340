// The overview window.
#include "app/views/vdxoverviewwidget.h"

#include <QCloseEvent>

#include "app/core/vdxguiguard.h"
#include "app/views/vdxoverviewwidgetcanvas.h"
#include "app/views/vdxoverviewwidgetmediator.h"

// With no parent the overview is a top-level window. Qt::Tool together with the stay-on-top hint
// keeps it above the other windows.
VDXOverviewWidget::VDXOverviewWidget() : VDXSliceWidget(nullptr) {
  setWindowTitle(QStringLiteral("Overview"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
}

VDXImageWidgetCanvas* VDXOverviewWidget::newCanvas() { return new VDXOverviewWidgetCanvas(this); }

std::unique_ptr<VDXImageWidgetMediator> VDXOverviewWidget::newMediator() {
  return std::make_unique<VDXOverviewWidgetMediator>(*this);
}

void VDXOverviewWidget::initialize() {
  VDXSliceWidget::initialize();
  setActionsEnabled(false);
  // The size is fixed last, from the hint of the fully initialized widget, so the user cannot
  // resize the window.
  setFixedSize(minimumSizeHint());
}

VDXOverviewWidgetMediator& VDXOverviewWidget::getMediator() const {
  // A reference dynamic_cast throws std::bad_cast on a mismatch. newMediator always makes a
  // VDXOverviewWidgetMediator, so the cast holds.
  return dynamic_cast<VDXOverviewWidgetMediator&>(VDXImageWidget::getMediator());
}

void VDXOverviewWidget::setLocalView(const QRect& rect) {
  VDXGuiGuard::runDeferred([&] { getMediator().setLocalView(rect); });
}

void VDXOverviewWidget::notifyLocalViewChange(const QRect& rect) {
  emit localViewOriginChanged(rect.topLeft());
}

void VDXOverviewWidget::clear() {
  VDXImageWidget::clear();
  hide();
}

// Ignoring the event keeps the window alive; it is only hidden. The signal tells the owner that
// the user closed it, which clear() never reports.
void VDXOverviewWidget::closeEvent(QCloseEvent* event) {
  hide();
  event->ignore();
  emit hidden();
}
