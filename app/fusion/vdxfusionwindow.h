// VDXFusionWindow: the normalisation window: a viewer of the results with
// its pose panel, the table of result shapes with their drawing
// attributes, the density maps, and the status bar of the runs.
#pragma once

#include <QWidget>
#include <memory>

#include "app/fusion/vdxfusionconfig.h"

class QAction;
class QHBoxLayout;
class QTabWidget;
class ShapeViewerAttributesEditor;
class VDXDensityMappingWidget;
class VDXFusionWindowMediator;
class VDXFusionWindowShapeTable;
class VDXStatusBar;
class ViewerCanvasGL;
class ViewerPosePanel;

// A top-level window titled "Normalization" until its first clear (then
// by its mediator's state), destroyed when it closes ("Close window", the
// window manager, the application's end, which closes it too). Menus
// "Normalize", "Pose" and "View" (the pose panel, the shape table and the
// attribute panel, each shown or hidden; not remembered).
// Tabs "Shapes" (the table above the attribute panel) and "Density maps".
// The view between the pose panel and the tabs is as wide as it is high
// while the panels show whole beside it; where they would not, it narrows
// for them down to kMinimumViewWidth and is then only as high as it is
// wide, so the scene is never cut. Short of that room the panels share
// what is left, never less than kMinimumPanelWidth: the pose panel gets
// first the width that shows it whole, the tabs the rest, and the panels
// scroll in what they get.
// Position and size are kept under "fusionWindow/pos" and
// "fusionWindow/size" (two thirds of the desktop at first). The logic is
// the mediator's. GUI thread only.
class VDXFusionWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimumPanelWidth = 120;
  static constexpr int kMinimumViewWidth = 320;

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
  // Caps the side panels' widths so that they show whole beside the view
  // or the view gets the width its height asks for (above); the pose
  // panel's cap comes first.
  void fitCanvas();
  // Places the view in its room: all of it, but no higher than wide.
  void placeCanvas();
  // The width at which the tabs show their pages and titles whole.
  int tabsWidth() const;

  ShapeViewerAttributesEditor* attributeEditor_;
  VDXFusionWindowShapeTable* shapeTable_;
  ViewerPosePanel* posePanel_;
  // The view's room in the row, which it fills but for what would make it
  // higher than wide.
  QWidget* viewBox_;
  ViewerCanvasGL* canvas_;
  VDXDensityMappingWidget* densityWidget_;
  VDXStatusBar* statusBar_;
  QTabWidget* tabs_;
  QHBoxLayout* row_;
  class SideArea;
  SideArea* poseArea_;
  SideArea* tabsArea_;
  std::unique_ptr<VDXFusionWindowMediator> mediator_;
};
