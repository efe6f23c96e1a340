// VDXFusionWindowMediator: the logic of the normalisation window: runs on
// a worker thread, the result shapes in the viewer and the table, their
// drawing attributes, the summary, the export and the density maps.
#pragma once

#include <QDir>
#include <QPointer>
#include <memory>
#include <vector>

#include "app/core/vdxprogressproxy.h"
#include "app/fusion/vdxfusionconfig.h"
#include "app/render/viewermediator.h"

class ModelItemProperties;
class QAction;
class QMenu;
class ShapeViewerAttributesEditor;
class VDXDensityMappingWidget;
class VDXFusion;
class VDXFusionShapeViewerPainterGL;
class VDXFusionSummaryDialog;
class VDXFusionWindow;
class VDXFusionWindowShapeTable;
class VDXFusionWorker;
class VDXStatusBar;
template <class T>
class Shape;
template <class T>
class ShapePainterGL;

// States: Ready (no results: the table, editor, canvas and pose panel
// disabled; "Normalization..." the only enabled command of its own; the
// window titled "Veldra - Fusion"), Running (everything of its own
// disabled; the window titled with the configuration's name) and
// Displaying (the results shown, every command enabled; the title kept).
// initialize() enters Ready, but the window then titles itself
// "Normalization" until the first clear. "Normalization..." clears the
// results, asks the configuration (named "normalizationN", N counting
// every normalisation the program starts) and runs it on a worker thread
// of its own; progress reaches the status bar through the relay, and
// completion lands on the GUI thread, which then shows each result shape
// in a colour of the flag map from red on (or its model's item colour).
// Only the run last started counts: what an earlier engine still sends is
// ignored. A run that fails shows the Error box and leaves the window
// Ready.
//
// The mediator owns the result painters with their shape painters, the
// engine and the worker. Clearing, a new run and the mediator's end stop
// the animation, cancel a run still going and wait for its thread before
// the engine and the painters go. GUI thread only; every command and
// slot runs through the GUI guard.
class VDXFusionWindowMediator : public ViewerMediator {
  Q_OBJECT

 public:
  explicit VDXFusionWindowMediator(VDXFusionWindow& window);
  ~VDXFusionWindowMediator() override;

  void setAttributeEditor(ShapeViewerAttributesEditor& editor);
  void setShapeTable(VDXFusionWindowShapeTable& table);
  void setDensityMappingWidget(VDXDensityMappingWidget& widget);
  void setStatusBar(VDXStatusBar& statusBar);
  void initialize() override;
  // "Normalization...", "Summary", "Export results...", the viewer's
  // "Snapshot" and "Record", a separator, "New window", "Close window".
  void populateFusionMenu(QMenu& menu) const;
  void setFusionConfig(const VDXFusionConfig<float>& config) { config_ = config; }
  const VDXFusionConfig<float>& getFusionConfig() const { return config_; }

  // The engine of the results shown or of the run going on; null in Ready.
  VDXFusion* getFusion() const { return engine_.get(); }
  // Whether a run's thread still runs.
  bool isRunning() const;
  const std::vector<VDXFusionShapeViewerPainterGL*>& getPainters() const { return painters_; }
  QAction& fusionAction() const { return *fusionAction_; }
  QAction& summaryAction() const { return *summaryAction_; }
  QAction& exportAction() const { return *exportAction_; }

  // Normalisations started in the program.
  static int numFusions() { return __numFusions; }

 public slots:
  void newWindow();
  void newFusion();
  void clearFusion();
  void fusionComplete();
  void fusionSummary();
  void exportResults();
  void exportResults(const QDir& directory);
  void processSelectionChange();
  void processAttributesChange();

 protected:
  // The selected results, in list order.
  std::vector<PainterGL<float>*> animationPainters() const override;

 private:
  enum class Answer { Yes, YesToAll, No, NoToAll };

  void createFusionActions();
  void setStatusReady();
  void setStatusRunning();
  void setStatusDisplaying();
  void enableViews(bool on);
  void addShape(const Shape<float>& shape, const std::string& stackName,
                const ModelItemProperties& properties);
  void exportPainterShape(const VDXFusionShapeViewerPainterGL& painter, const QDir& directory,
                          Answer& answer);
  // Ends the run and the thread, then lets go of the painters and the
  // engine.
  void dropResults();
  void fusionFailed(const QString& message);
  QWidget& window() const;

  static int __numFusions;

  VDXFusionWindow& window_;
  ShapeViewerAttributesEditor* editor_;
  VDXFusionWindowShapeTable* table_;
  VDXDensityMappingWidget* densityWidget_;
  VDXStatusBar* statusBar_;
  std::vector<VDXFusionShapeViewerPainterGL*> painters_;
  std::vector<std::unique_ptr<VDXFusionShapeViewerPainterGL>> ownedPainters_;
  std::vector<std::unique_ptr<ShapePainterGL<float>>> shapePainters_;
  QAction* fusionAction_;
  QAction* summaryAction_;
  QAction* exportAction_;
  QAction* newWindowAction_;
  QAction* closeAction_;
  VDXFusionConfig<float> config_;
  std::unique_ptr<VDXFusion> engine_;
  std::unique_ptr<VDXFusionWorker> worker_;
  // Counts the runs this window started; a result carries the number of
  // its run, so that what an earlier engine sends is told apart.
  unsigned int runNumber_;
  VDXProgressProxy relay_;
  std::vector<QPointer<VDXFusionSummaryDialog>> summaries_;
};
