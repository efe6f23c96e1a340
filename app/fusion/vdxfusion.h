// VDXFusion: the engine of a spatial normalisation ("Normalize"): the
// surfaces of several stacks brought into one frame, averaged into mean
// shapes and optionally warped onto them, with an HTML log of the errors.
#pragma once

#include <QMutex>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/core/vdxprogressproxy.h"
#include "app/fusion/vdxfusionconfig.h"
#include "app/fusion/vdxfusionstacksnapshot.h"
#include "geometry/shapeset.h"
#include "statistics/fusion.h"
#include "statistics/shapesetgroup.h"

class ProgressMonitor;

// One engine serves one run: construct, setConfig (on the GUI thread),
// move to a worker thread, run() once there, read the results after
// completed() has arrived, destroy. While a run is in progress only
// cancel() may be called from another thread.
//
// Shape sets are slot-aligned: slot i of every set (and of the mean set)
// belongs to the i-th of all model names of all configured stacks, sorted
// byte-wise, each once. In the set of a stack a slot holds nothing (null)
// where the stack has no model of that name or nothing is left of it; the
// quad mesh of a configured structure (its resampling height and width,
// both caps, the structure's reference flag); the quad mesh of another
// contour model at the model's own mesh sizes with both caps; or a copy
// of a point model's vertex stack. Every shape is named after its model
// and every set after its stack. The engine owns the sets, the mean set
// and every shape in them until clear() or its destruction.
//
// The run never reads a stack: setConfig copies what it needs of every
// stack on the caller's thread (VDXFusionStackSnapshot), so the stacks may
// change or close while the worker runs.
//
// Before any step, a run that aligns, registers or warps refuses what its
// steps cannot work on, with a message that names the stack and the
// structure and says what to do (VDXFusionInputCheck): registration of
// fewer than two stacks, a stack without contours of a reference
// structure, a model with coordinates that are not finite or lie too far
// from the origin. An error that a step still raises is told with the
// step, and the stack where one is at fault
// ("Registration failed: ...", "Alignment of stack "b" failed: ...").
//
// Run: build the sets; principal-axes alignment (every set after the first
// with the signs of its axes that bring it closest to the first), rigid
// registration (global, or onto a template stack), averaging (always),
// warping onto the mean (polynomial or thin-plate spline), each step as the
// strategy says, the log growing as they go. A registration stopped by an
// iteration cap says so in the log: "No convergence: stopped at the limit
// of 200 iterations" for the global sweeps, "Set registrations stopped at
// the limit of 1000 iterations: N" for the registrations of single sets.
// Cancellation is tested between the steps, and reaches the registration
// or warping under way, which stops after the set it is working on: a
// cancelled run deletes its results and emits nothing. Nothing thrown
// leaves run(): an error deletes the results and is announced by failed()
// with its text. A run that ends well sends one finished notice
// ("Normalization completed") and then completed().
//
// Error pairs in the log are the mean and the standard error of the
// distances between the reference shapes of every pair of stacks
// (ShapeSetGroupRegistration<float>::errorType1), in Qt's 'g' format with 6
// digits; "n/a" stands for a mean of no distance or a standard error of
// fewer than two. Each step's pairs form a table: a row per pair, its label
// ("Error before alignment: ", ...) and the two numbers in columns headed
// "Mean" and "Standard error", right-aligned and an em clear of the column
// before. Names shown in the log are escaped, so markup in a name shows
// literally.
class VDXFusion : public VDXProgressProxy {
  Q_OBJECT

 public:
  VDXFusion();
  ~VDXFusion() override;

  // Copies the configuration and snapshots its stacks (the errors of the
  // reconstruction pass through, the engine keeping its previous
  // configuration).
  void setConfig(const VDXFusionConfig<float>& config);
  const VDXFusionConfig<float>& getConfig() const { return config_; }
  // One per configured stack, in the configuration's order.
  const std::vector<VDXFusionStackSnapshot>& getSnapshots() const { return snapshots_; }

  // One set per configured stack, in order.
  const std::vector<ShapeSet<float>*>& getShapeSets() const { return shapeSets_; }
  // The set "mean", or null before the averaging.
  const ShapeSet<float>* getMeanShapeSet() const { return meanShapeSet_; }
  const QString& getLog() const { return log_; }

  // Deletes the mean set, every set and every shape in them, and empties
  // the log.
  void clear();

 public slots:
  // The whole normalisation; on the worker thread.
  void run();
  // From any thread: the run stops at its next test, and the registration
  // or warping under way after its current set.
  void cancel() override;

 signals:
  // Once, at the end of a run that was neither cancelled nor failed.
  void completed();
  // At the end of a run that an error stopped, with its text.
  void failed(const QString& message);

 protected slots:
  // The steps' own finish notices are not relayed; the run sends one.
  void notifyFinished(const std::string& message = std::string()) override;

 private:
  // Throws ValueError with the message for the user when the inputs are
  // of a kind that VDXFusionInputCheck refuses.
  void checkInputs() const;
  void initLog();
  std::vector<std::string> listAllStructureNames() const;
  void buildShapeSets();
  void alignment(ProgressMonitor& relay);
  void registration(ProgressMonitor& relay);
  void averaging();
  void warping(ProgressMonitor& relay);
  // The steps, as the strategy says, with cancellation tested between
  // them; false when cancelled.
  bool runSteps();
  // The two table cells of the group's present error pair.
  QString errorPair() const;
  // Makes the step the one a cancel reaches while it runs.
  class RunningStep;

  VDXFusionConfig<float> config_;
  std::vector<VDXFusionStackSnapshot> snapshots_;
  std::vector<ShapeSet<float>*> shapeSets_;
  ShapeSet<float>* meanShapeSet_;
  ShapeSetGroup<float> group_;
  Fusion<float> fusion_;
  QString log_;
  // The step under way, which names an error it raises; worker thread only.
  QString step_;
  QMutex mutex_;
  // The registration or warping under way, cancelled with the run; guarded
  // by the mutex.
  ProgressSubject* runningStep_;
};
