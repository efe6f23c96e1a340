// VDXFusionWindow: the normalisation window: a viewer of the results with
// its pose panel, the table of result shapes with their drawing
// attributes, the density maps, and the status bar of the runs.
#pragma once

#include <QWidget>
#include <memory>

#include "app/fusion/vdxfusionconfig.h"

class QAction;
class QHBoxLayout;
class QScrollArea;
class QTabWidget;
class ShapeViewerAttributesEditor;
class VDXDensityMappingWidget;
class VDXFusionWindowMediator;
class VDXFusionWindowShapeTable;
class VDXStatusBar;
class ViewerCanvasGL;
class ViewerPosePanel;

// A top-level window titled "Normalization", destroyed when it closes
// ("Close window", the window manager, the application's end, which closes
// it too). Menus "Normalize", "Pose" and "View" (the pose panel, the shape
// table and the attribute panel, each shown or hidden; not remembered).
// Tabs "Shapes" (the table above the attribute panel) and "Density maps".
// The view between the pose panel and the tabs is kept at least as wide as
// it is high while the window leaves both panels kMinimumPanelWidth pixels;
// of the room beside it, the pose panel gets first the width that shows it
// whole, the tabs the rest, and the panels scroll in what they get.
// Position and size are kept under "fusionWindow/pos" and
// "fusionWindow/size" (two thirds of the desktop at first). The logic is
// the mediator's. GUI thread only.
class VDXFusionWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimumPanelWidth = 120;

  VDXFusionWindow();
  // The mediator goes first: a run still going is cancelled and waited
  // for while every widget is there.
  ~VDXFusionWindow() override;

  // A new window, shown; it goes when it closes. The root window's
  // "Normalize".
  static VDXFusionWindow* open();

  void setFusionConfig(const VDXFusionConfig<float>& config);

  VDXFusionWindowMediator& mediator() const { return *mediator_; }
  ViewerCanvasGL& canvas() const { return *canvas_; }
  ViewerPosePanel& posePanel() const { return *posePanel_; }
  VDXFusionWindowShapeTable& shapeTable() const { return *shapeTable_; }
  ShapeViewerAttributesEditor& attributeEditor() const { return *attributeEditor_; }
  VDXDensityMappingWidget& densityMappingWidget() const { return *densityWidget_; }
  VDXStatusBar& statusBar() const { return *statusBar_; }
  QTabWidget& tabs() const { return *tabs_; }

 public slots:
  void togglePosePanelView();
  void toggleShapeTableView();
  void toggleAttributeEditorView();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Caps the side panels' widths so that the view gets the width its
  // height asks for, within the room the panels' least widths leave; the
  // pose panel's cap comes first.
  void fitCanvas();

  ShapeViewerAttributesEditor* attributeEditor_;
  VDXFusionWindowShapeTable* shapeTable_;
  ViewerPosePanel* posePanel_;
  ViewerCanvasGL* canvas_;
  VDXDensityMappingWidget* densityWidget_;
  VDXStatusBar* statusBar_;
  QTabWidget* tabs_;
  QHBoxLayout* row_;
  QScrollArea* poseArea_;
  QScrollArea* tabsArea_;
  std::unique_ptr<VDXFusionWindowMediator> mediator_;
};
