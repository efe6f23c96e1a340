// VDXSliceEditCanvas: the software-painted section editor: the section
// view with one editing tool at a time and a context menu that starts
// them.
#pragma once

#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "app/views/vdxslicecanvas.h"
#include "app/views/vdxslicecanvastools.h"
#include "app/widgets/vdxmenu.h"
#include "foundation/progressproxy.h"

class Model;
class ModelItem;

// Like the canvas it extends, no window of the program opens it.
//
// While it shows a section and runs no tool, a press of the left button
// alone or any key press builds the selection tool, makes it current and
// hands it that event. The context menu ("Create" with "Manual" and
// "Automatic", "Edit", "Select", "Convert", "Delete", "Models...") asks a
// selection tool built for the time of the menu about the selection, and
// starts the drawing, thresholding, vertex edition and snake tools or
// sends the selection commands to that tool. Its model menus list the
// models as the section editor's do (an entry per model, carrying its
// model; see VDXSliceEditWidgetMediator), and act on the model chosen only
// while it is still one of the shown section's stack. A tool stays
// current until it calls done(); activating a tool while one is current
// writes a warning on standard error and starts nothing. The tools relay their progress
// through the canvas to its monitors, and lock it (locked(true)) while
// they run. Tools and dialogs come from the makers given to setTools.
// GUI thread only.
class VDXSliceEditCanvas : public VDXSliceCanvas, public ProgressProxy {
  Q_OBJECT

 public:
  explicit VDXSliceEditCanvas(QWidget* parent = nullptr);
  ~VDXSliceEditCanvas() override;

  void setTools(VDXSliceCanvasTools tools) { tools_ = std::move(tools); }

  // The tool now current, or null.
  VDXSliceCanvasDelegate* currentTool() { return current_.get(); }
  // Announces the lock (a tool runs) or its end.
  void setLocked(bool on);
  bool isLocked() const { return locked_; }
  // Ends the tool if it is the current one: it stops filtering the canvas
  // and is deleted once control is back in the event loop.
  void delegateDone(VDXSliceCanvasDelegate& tool);

  // Start the drawing or thresholding tool for the model, one of the
  // shown section's stack.
  void activateDrawingDelegate(Model& model);
  void activateThresholdingDelegate(Model& model);

 signals:
  void locked(bool on);

 public slots:
  void runModelDialog();
  void runModelItemDialog();
  void activateEditionDelegate();
  void activateSnakeDelegate();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void tabletEvent(QTabletEvent* event) override;

 private:
  // False, after the warning, when a tool is current.
  bool mayActivate(const char* signature) const;
  // Makes the tool current and starts it.
  void adopt(std::unique_ptr<VDXSliceCanvasDelegate> tool);
  // Builds the selection tool on an input event and hands it the event.
  void startSelection(QEvent* event);
  // The first item of the section with a selected vertex, or null.
  ModelItem* firstSelectedItem();
  void showContextMenu(QContextMenuEvent* event);
  // The list the function makes of the shown section (none without one).
  std::vector<VDXMenu::Entry> modelEntries(
      std::vector<VDXMenu::Entry> (*entries)(const StackSlice&)) const;
  // Runs `command`, behind the guard, on the model of each entry of the
  // menu chosen while `context` lives, if it is still one of the shown
  // section's stack.
  void onModelChosen(VDXMenu& menu, QObject& context, std::function<void(Model&)> command);

  VDXSliceCanvasTools tools_;
  std::unique_ptr<VDXSliceCanvasDelegate> current_;
  // Tools ended but not yet deleted: they go with the canvas at the latest.
  std::vector<QPointer<VDXSliceCanvasDelegate>> ended_;
  bool locked_ = false;
};
