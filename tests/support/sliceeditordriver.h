// A slice editor for GUI tests that drive its real canvas: built with a
// tool maker, its own image server and status bar, shown at a chosen
// canvas size and zoom, and driven at image pixels (SliceCanvasDriver) and
// with tablet events of a pen.
#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTabletEvent>
#include <QTest>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "app/core/vdxeventserver.h"
#include "app/core/vdximageserver.h"
#include "app/core/vdxmetatypes.h"
#include "app/views/vdxsliceeditwidget.h"
#include "app/views/vdxsliceeditwidgetcanvas.h"
#include "app/views/vdxsliceeditwidgetmediator.h"
#include "app/views/vdxsliceeditwidgetstatusbar.h"
#include "support/activewindow.h"
#include "support/slicecanvasdriver.h"
#include "support/stackfixtures.h"
#include "support/viewtesting.h"

class SliceEditorDriver : public SliceCanvasDriver {
 public:
  explicit SliceEditorDriver(VDXSliceEditToolMaker maker)
      : editor_(std::make_unique<VDXSliceEditWidget>(nullptr)) {
    registerVeldraMetaTypes();
    editor_->setStatusBar(statusBar_);
    editor_->setToolMaker(std::move(maker));
    editor_->initialize();
    editor_->setImageServer(server_);
  }
  ~SliceEditorDriver() {
    editor_.reset();
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
  }
  SliceEditorDriver(const SliceEditorDriver&) = delete;
  SliceEditorDriver& operator=(const SliceEditorDriver&) = delete;

  VDXSliceEditWidget& widget() { return *editor_; }
  VDXSliceEditWidgetMediator& mediator() { return editor_->getMediator(); }
  VDXSliceEditWidgetCanvas& canvas() override { return mediator().getCanvas(); }
  VDXSliceEditWidgetStatusBar& statusBar() { return statusBar_; }
  // Destroys the editor (the driver then holds none).
  void close() { editor_.reset(); }

  // The tool of type T among the mediator's children.
  template <class T>
  T& tool() {
    for (QObject* const child : mediator().children())
      if (auto* const found = dynamic_cast<T*>(child)) return *found;
    throw std::logic_error("the editor has no such tool");
  }

  // Shows the section, waits for its image, gives the canvas the size and
  // makes the editor the active window (so that its shortcuts work); then
  // zoom 1 with the image's top-left pixel at the canvas's corner, where
  // the widget point of pixel (x, y) is (x, y). False when no image came or
  // the editor did not become active; standard error then says which, and
  // in what state.
  bool show(StackSlice& slice, QSize canvasSize = QSize(200, 200)) {
    editor_->setSlice(slice);
    VDXImageProxy& proxy = canvas().getImageProxy();
    if (!waitForImage(proxy)) {
      std::fprintf(stderr,
                   "No image arrived for \"%s\" (load error \"%s\"; served images pending %d, "
                   "running %d, reducing %d, done %d)\n",
                   slice.getName().c_str(), qPrintable(proxy.loadError()),
                   int(server_.getPending().size()), int(server_.getRunning().size()),
                   int(server_.getReducing().size()), int(server_.getDone().size()));
      return false;
    }
    showWithCanvasSize(*editor_, canvas(), canvasSize);
    if (!activateWindowAndWait(*editor_)) {
      const QWidget* const active = QApplication::activeWindow();
      std::fprintf(stderr, "The editor did not become the active window (active: %s)\n",
                   active == nullptr ? "none" : active->metaObject()->className());
      return false;
    }
    setZoom(1.0f);
    return true;
  }

  // Announces the section's selections on the bus, as the selection tool
  // does, so that the editor enables its commands for a selection a test
  // set directly.
  static void announceSelection(StackSlice& slice) {
    StackSliceSelectionInfo info;
    info.setSlice(slice);
    VDXSliceItemSelectionEvent event(slice);
    event.setSelectionInfo(info);
    VDXEventServer::notifyEvent(event);
  }

  // A tablet event of the pointer type at pixel (x, y); whether it was
  // accepted (then no mouse event is made of it).
  bool tablet(QEvent::Type type, int x, int y, double pressure,
              QPointingDevice::PointerType pointer = QPointingDevice::PointerType::Pen) {
    QPointingDevice& device = pointer == QPointingDevice::PointerType::Eraser ? *eraser_ : *pen_;
    const QPointF position(at(x, y));
    const Qt::MouseButtons held = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
    QTabletEvent event(type, &device, position, canvas().mapToGlobal(position), pressure, 0.0f,
                       0.0f, 0.0f, 0.0, 0.0f, Qt::NoModifier, Qt::LeftButton, held);
    QApplication::sendEvent(&canvas(), &event);
    return event.isAccepted();
  }

 private:
  VDXImageServer server_;
  VDXSliceEditWidgetStatusBar statusBar_{nullptr};
  static std::unique_ptr<QPointingDevice> stylus(const char* name, qint64 id,
                                                 QPointingDevice::PointerType pointer) {
    return std::make_unique<QPointingDevice>(
        QString::fromLatin1(name), id, QInputDevice::DeviceType::Stylus, pointer,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
  }

  std::unique_ptr<QPointingDevice> pen_ =
      stylus("test pen", 7001, QPointingDevice::PointerType::Pen);
  std::unique_ptr<QPointingDevice> eraser_ =
      stylus("test eraser", 7002, QPointingDevice::PointerType::Eraser);
  std::unique_ptr<VDXSliceEditWidget> editor_;
};
