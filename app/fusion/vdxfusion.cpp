// The normalisation engine: shape sets from the stacks' snapshots, then
// alignment, registration, averaging and warping as the strategy says.
#include "app/fusion/vdxfusion.h"

#include <QMutexLocker>
#include <algorithm>
#include <exception>
#include <utility>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxstack.h"
#include "app/fusion/vdxfusioninputcheck.h"
#include "foundation/progresschain.h"
#include "foundation/progressproxy.h"
#include "foundation/valueerror.h"
#include "geometry/curvestack.h"
#include "geometry/quadmesh.h"
#include "geometry/vertexstack.h"
#include "statistics/globalshapesetgroupregistration.h"
#include "statistics/principalaxesshaperegistration.h"
#include "statistics/shapesetgroupregistration.h"
#include "statistics/shapesetregistration.h"
#include "statistics/targetshapesetgroupregistration.h"
#include "statistics/targetshapesetgroupwarping.h"

namespace {

// Six significant digits in Qt's 'g' form: 0.000123456789 gives "0.000123457", and 1234567 gives
// "1.23457e+06".
QString fusionNumber(float value) { return QString::number(value, 'g', 6); }

// The name as VDXShownText shows it, then HTML-escaped, so a name such as "a<b" appears literally
// in the log.
QString escapedName(const std::string& name) { return VDXShownText::name(name).toHtmlEscaped(); }

// A cell (tag "td") or heading ("th") of a column of numbers: right-aligned,
// an em clear of the column before it, since "Mean" and "Standard error"
// side by side would otherwise read as one heading.
QString numberCell(const QString& tag, const QString& text) {
  return "<" + tag + " align=\"right\" style=\"padding-left: 1em\">" + text + "</" + tag + ">";
}

// The two cells of an error pair.
QString errorCells(const QString& mean, const QString& standardError) {
  return numberCell("td", mean) + numberCell("td", standardError);
}

// Error pairs as the rows of a table whose columns name the two numbers;
// each row is a label and its two cells.
QString errorTable(const std::vector<std::pair<QString, QString>>& rows) {
  // The first heading cell is empty because it stands above the labels column. Rows follow in the
  // order given.
  QString table = "<table cellspacing=\"0\" cellpadding=\"2\"><tr><th></th>" +
                  numberCell("th", "Mean") + numberCell("th", "Standard error") + "</tr>";
  for (const auto& [label, cells] : rows) table += "<tr><td>" + label + "</td>" + cells + "</tr>";
  return table + "</table>";
}

// The line that names the set registrations stopped by their cap, if any.
QString cappedNote(int capped) {
  // Zero capped registrations add nothing, so a run without caps shows no such line.
  if (capped == 0) return QString();
  return "<br >Set registrations stopped at the limit of " +
         QString::number(ShapeSetRegistration<float>::kMaxIterations) +
         " iterations: " + QString::number(capped);
}

}  // namespace

// Lists a step for cancel() while it runs, whatever way it ends.
class VDXFusion::RunningStep {
 public:
  // Sets the pointer under the engine's mutex, so cancel() sees either no step or this one fully
  // listed.
  RunningStep(VDXFusion& engine, ProgressSubject& step) : engine_(engine) {
    const QMutexLocker lock(&engine_.mutex_);
    engine_.runningStep_ = &step;
    // A cancel that came before the step began reaches it too.
    if (engine_.isCanceled()) step.cancel();
  }
  // Unlisting under the same mutex keeps cancel() from reaching a step object once its scope has
  // ended and it is destroyed.
  ~RunningStep() {
    const QMutexLocker lock(&engine_.mutex_);
    engine_.runningStep_ = nullptr;
  }
  RunningStep(const RunningStep&) = delete;
  RunningStep& operator=(const RunningStep&) = delete;

 private:
  VDXFusion& engine_;
};

VDXFusion::VDXFusion() : meanShapeSet_(nullptr), runningStep_(nullptr) {}

VDXFusion::~VDXFusion() { clear(); }

void VDXFusion::setConfig(const VDXFusionConfig<float>& config) {
  // The snapshots are built into a local first. If one throws, neither config_ nor snapshots_ has
  // been touched, so the previous configuration stays whole.
  std::vector<VDXFusionStackSnapshot> snapshots;
  for (const VDXStack* const stack : config.getStacks()) snapshots.emplace_back(*stack);
  config_ = config;
  snapshots_ = std::move(snapshots);
}

void VDXFusion::clear() {
  // The mean set's clear() releases its shapes before the set itself is deleted.
  if (meanShapeSet_ != nullptr) {
    meanShapeSet_->clear();
    delete meanShapeSet_;
    meanShapeSet_ = nullptr;
  }
  for (ShapeSet<float>* const set : shapeSets_) {
    // Each set leaves fusion_ and group_ before it is deleted, so neither keeps a pointer to it.
    // Its clear() then releases the shapes it holds.
    fusion_.removeShapeSet(set);
    group_.removeShapeSet(*set);
    set->clear();
    delete set;
  }
  // Afterwards there are no sets, the mean pointer is null and the log is empty, so a second call
  // finds nothing left to delete.
  shapeSets_.clear();
  log_.clear();
}

void VDXFusion::cancel() {
  // The lock keeps runningStep_ from being unlisted and destroyed between the test and the call.
  const QMutexLocker lock(&mutex_);
  // The base flag is what isCanceled() reads between steps. The listed step and fusion_ are told
  // as well, so work already under way hears of the cancel.
  ProgressSubject::cancel();
  if (runningStep_ != nullptr) runningStep_->cancel();
  fusion_.cancel();
}

// Swallows the steps' finish notices; run() reaches the base version by a qualified call.
void VDXFusion::notifyFinished(const std::string&) {}

void VDXFusion::run() {
  try {
    // This throws before step_ is first set, so a refused input reaches failed() without a step
    // prefix.
    checkInputs();
    if (runSteps()) {
      // A qualified call, because this class's own notifyFinished ignores notices; the run's
      // single finished notice goes through the base.
      VDXProgressProxy::notifyFinished("Normalization completed");
      emit completed();
    } else {
      // A cancelled run drops its partial results and emits neither signal.
      clear();
    }
  } catch (...) {
    QString message = VDXGuiGuard::describeCurrentException();
    // An error raised while step_ is Alignment of stack "b" becomes Alignment of stack "b" failed:
    // followed by the exception's text.
    if (!step_.isEmpty()) message = step_ + " failed: " + message;
    // The results are deleted before failed() is emitted, so a receiver finds no partial sets.
    clear();
    emit failed(message);
  }
}

void VDXFusion::checkInputs() const {
  const QString fault = VDXFusionInputCheck::fault(config_, snapshots_);
  if (!fault.isEmpty())
    throwError<ValueError>("void VDXFusion::checkInputs() const", fault.toStdString());
}

bool VDXFusion::runSteps() {
  const VDXFusionStrategy& strategy = config_.getStrategy();
  // Only the relays of enabled steps join the chain, with the engine as its monitor. Averaging and
  // set building report directly.
  ProgressChain chain;
  ProgressProxy alignmentRelay;
  ProgressProxy registrationRelay;
  ProgressProxy warpingRelay;
  if (strategy.isAlignment()) chain.addSubject(alignmentRelay);
  if (strategy.isRegistration()) chain.addSubject(registrationRelay);
  if (strategy.isWarping()) chain.addSubject(warpingRelay);
  chain.addMonitor(*this);

  initLog();
  buildShapeSets();
  // buildShapeSets has no cancellation test of its own; this first test comes after every set is
  // built.
  if (isCanceled()) return false;
  // step_ is set whether or not the strategy enables the step, so an error is told with the step
  // that was running.
  step_ = "Alignment";
  if (strategy.isAlignment()) alignment(alignmentRelay);
  if (isCanceled()) return false;
  step_ = "Registration";
  if (strategy.isRegistration()) registration(registrationRelay);
  if (isCanceled()) return false;
  step_ = "Averaging";
  // Averaging runs in every strategy, so warping always finds meanShapeSet_ set.
  averaging();
  if (isCanceled()) return false;
  step_ = "Warping";
  if (strategy.isWarping()) warping(warpingRelay);
  // Cleared so that nothing after the steps is reported as a step's failure.
  step_.clear();
  return !isCanceled();
}

void VDXFusion::initLog() {
  // The log starts afresh on each run; the later steps append to it.
  log_ = "<b>Spatial normalization summary</b><br >";
  log_ += "Name: <i>" + config_.getName().toHtmlEscaped() + "</i><br >";
  log_ += "<br ><b>Stacks</b><br >";
  for (const VDXFusionStackSnapshot& stack : snapshots_)
    log_ += "<i>" + escapedName(stack.getName()) + "</i><br >";
  log_ += "Total " + QString::number(snapshots_.size()) + " stacks<br >";
  log_ += "<br ><b>Reference structures</b><br >";
  int references = 0;
  for (const VDXFusionSurfaceStructure<float>& structure : config_.getStructures()) {
    if (!structure.isReference()) continue;
    ++references;
    log_ += "<i>" + escapedName(structure.getName()) +
            "</i> - Resampling: " + QString::number(structure.getResamplingHeight()) + " x " +
            QString::number(structure.getResamplingWidth()) + "<br >";
  }
  // With no reference structure the section reads "None (N/A)".
  if (references > 0)
    log_ += "Total " + QString::number(references) + " references<br >";
  else
    log_ += "None (N/A)<br >";
}

std::vector<std::string> VDXFusion::listAllStructureNames() const {
  std::vector<std::string> names;
  for (const VDXFusionStackSnapshot& stack : snapshots_)
    for (const VDXFusionStackSnapshot::ModelRecord& model : stack.getModels())
      names.push_back(model.name);
  // Sort, then unique, leaves each name once in byte order. Models "b", "a" in one stack and "a",
  // "c" in another give a, b, c.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void VDXFusion::buildShapeSets() {
  notifyProgressed(std::string("Initializing shape sets..."));
  // The progress total is the number of stacks.
  notifyProgressed(0u, static_cast<unsigned int>(snapshots_.size()));
  const std::vector<std::string> names = listAllStructureNames();
  // Slots are filled name by name, so slot i means the same structure in every set. With names a,
  // b, c, a stack holding only a and c gets a shape, a null, a shape.
  for (const VDXFusionStackSnapshot& stack : snapshots_) {
    auto set = std::make_unique<ShapeSet<float>>();
    set->setName(stack.getName());
    // The set holds its shapes from the first one on; clear() them if this
    // set never reaches the engine.
    struct ClearUnlessKept {
      std::unique_ptr<ShapeSet<float>>& set;
      ~ClearUnlessKept() {
        if (set) set->clear();
      }
    } guard{set};
    for (const std::string& name : names) {
      // Names the structure and the stack, so an error in this shape's building says which one
      // failed.
      step_ = "Building the shape of " + VDXFusionInputCheck::quoted(name) + " in stack " +
              VDXFusionInputCheck::quoted(stack.getName());
      const VDXFusionStackSnapshot::ModelRecord* const model = stack.findModel(name);
      if (model == nullptr || model->reconstruction == nullptr) {
        // A null slot keeps the slots aligned where a stack lacks the model or its reconstruction.
        set->addShape(nullptr, false);
        continue;
      }
      const auto* const contours =
          dynamic_cast<const CurveStack<float>*>(model->reconstruction.get());
      const auto addMesh = [&](int height, int width, bool reference) {
        // The set takes the mesh only after addShape returns. If addShape throws, the unique_ptr
        // still frees the mesh.
        std::unique_ptr<QuadMesh<float>> mesh = contours->resample(height, width);
        mesh->buildCaps();
        mesh->setName(name);
        set->addShape(mesh.get(), reference);
        mesh.release();
      };
      bool matched = false;
      for (const VDXFusionSurfaceStructure<float>& structure : config_.getStructures()) {
        // Only a structure of this name whose model has contours gets its own resampling sizes and
        // reference flag.
        if (structure.getName() != name || contours == nullptr) continue;
        addMesh(structure.getResamplingHeight(), structure.getResamplingWidth(),
                structure.isReference());
        matched = true;
      }
      if (matched) continue;
      if (contours != nullptr) {
        // A contour model without a configured structure uses the mesh sizes recorded with the
        // model, and is never a reference.
        addMesh(static_cast<int>(model->quadMeshHeight), static_cast<int>(model->quadMeshWidth),
                false);
      } else {
        // A copy of the model's vertex stack, so the set owns its own points.
        auto points = std::make_unique<VertexStack<float>>(*model->reconstruction);
        points->detach();
        points->setName(name);
        set->addShape(points.get(), false);
        points.release();
      }
    }
    // The set is listed before release, so a failed push_back still frees it. Release nulls the
    // pointer the guard watches, so the kept set's shapes are not cleared.
    ShapeSet<float>* const kept = set.get();
    shapeSets_.push_back(kept);
    set.release();
    // Registered with fusion_ and group_; clear() undoes both.
    fusion_.addShapeSet(kept);
    group_.addShapeSet(*kept);
  }
}

QString VDXFusion::errorPair() const {
  const Vector<float> errors = ShapeSetGroupRegistration<float>::errorType1(group_);
  const int n = errors.getSize();
  // A mean needs one distance and a standard error two, so a single distance gives its value
  // beside "n/a".
  return errorCells(n >= 1 ? fusionNumber(errors.mean()) : QStringLiteral("n/a"),
                    n >= 2 ? fusionNumber(errors.sem(true)) : QStringLiteral("n/a"));
}

void VDXFusion::alignment(ProgressMonitor&) {
  notifyProgressed(std::string("Aligning shapes..."));
  for (std::size_t i = 1; i < shapeSets_.size(); ++i) {
    ShapeSet<float> references = shapeSets_[i]->referenceShapeSet();
    references.matchSurfaces(shapeSets_[0]->referenceShapeSet());
  }
  log_ += "<br ><b>Alignment</b><br >";
  log_ += "Method: principal axes alignement<br ><br >";
  // Measured before any set moves, for the "before" row.
  const QString before = errorPair();
  // The first set takes the frame its axes give; the others the signs of
  // their axes that bring them closest to it, since the decomposition
  // leaves the signs to chance and could turn a set against the first.
  // alignTowards leaves their meshes indexed against the first's.
  if (!shapeSets_.empty()) {
    step_ = "Alignment of stack " + VDXFusionInputCheck::quoted(shapeSets_[0]->getName());
    PrincipalAxesShapeRegistration<float> first;
    // The axes are fitted to the first set's reference shapes only, then applied to every shape of
    // that set.
    first.fit(shapeSets_[0]->referenceShapeSet());
    first.apply(*shapeSets_[0]);
  }
  for (std::size_t i = 1; i < shapeSets_.size(); ++i) {
    step_ = "Alignment of stack " + VDXFusionInputCheck::quoted(shapeSets_[i]->getName());
    PrincipalAxesShapeRegistration<float>().alignTowards(*shapeSets_[i], *shapeSets_[0]);
  }
  // Reset so that an error in the final measurement is told as the alignment's, not a single
  // stack's.
  step_ = "Alignment";
  log_ +=
      errorTable({{"Error before alignment: ", before}, {"Error after alignment: ", errorPair()}});
}

void VDXFusion::registration(ProgressMonitor& relay) {
  notifyProgressed(std::string("Registering shapes..."));
  log_ += "<br ><b>Rigid registration</b><br >";
  const VDXFusionStrategy& strategy = config_.getStrategy();
  std::vector<float> means;
  std::vector<float> errors;
  switch (strategy.getRegistrationAlgorithm()) {
    case VDXFusionRegistrationAlgorithm::GlobalRegistration: {
      GlobalShapeSetGroupRegistration<float> global;
      global.addMonitor(relay);
      {
        // The scope ends the listing before the results are read, so a later cancel() no longer
        // touches global.
        const RunningStep running(*this, global);
        global.apply(group_);
      }
      // A cancelled registration adds no results to the log; run() then deletes everything.
      if (isCanceled()) return;
      global.getDynamics(means, errors);
      // The index of the last recorded sweep: four recorded means give last 3, "Convergence
      // reached at iteration 3", and rows for steps 0 to 3.
      const int last = static_cast<int>(means.size()) - 1;
      log_ += "Method: joint registration/averaging global registration<br >";
      log_ += global.converged()
                  ? "Convergence reached at iteration " + QString::number(last)
                  : "No convergence: stopped at the limit of " +
                        QString::number(GlobalShapeSetGroupRegistration<float>::kMaxSweeps) +
                        " iterations";
      log_ += cappedNote(global.getNumCappedRegistrations());
      log_ += "<br ><br >";
      std::vector<std::pair<QString, QString>> rows;
      for (int k = 0; k <= last; ++k)
        rows.emplace_back("Registration error at step " + QString::number(k) + ": ",
                          errorCells(fusionNumber(means[k]), fusionNumber(errors[k])));
      log_ += errorTable(rows);
      break;
    }
    case VDXFusionRegistrationAlgorithm::PairwiseRegistration: {
      TargetShapeSetGroupRegistration<float> pairwise;
      pairwise.addMonitor(relay);
      const std::string templateName = strategy.getReferenceStack().toStdString();
      // The template is the first set whose name equals the strategy's reference stack; set names
      // come from the snapshots.
      for (const ShapeSet<float>* const set : shapeSets_)
        if (set->getName() == templateName) {
          pairwise.setTargetShapeSet(*set);
          break;
        }
      {
        const RunningStep running(*this, pairwise);
        pairwise.apply(group_);
      }
      if (isCanceled()) return;
      pairwise.getDynamics(means, errors);
      log_ += "Method: registration of each stack on a template<br >";
      log_ += "Template stack: <i>" +
              VDXShownText::name(strategy.getReferenceStack()).toHtmlEscaped() + "</i>";
      log_ += cappedNote(pairwise.getNumCappedRegistrations());
      log_ += "<br ><br >";
      // Index 0 holds the error before registration and index 1 the error after. Fewer than two
      // values make at() throw std::out_of_range, which run() reports as "Registration failed:
      // ...".
      log_ += errorTable({{"Error before registration ",
                           errorCells(fusionNumber(means.at(0)), fusionNumber(errors.at(0)))},
                          {"Error after registration  ",
                           errorCells(fusionNumber(means.at(1)), fusionNumber(errors.at(1)))}});
      break;
    }
  }
}

void VDXFusion::averaging() {
  notifyProgressed(std::string("Averaging shapes..."));
  // Every set is matched to the first set's surfaces before the mean is computed from all of them.
  for (std::size_t i = 1; i < shapeSets_.size(); ++i) shapeSets_[i]->matchSurfaces(*shapeSets_[0]);
  // The engine owns the mean set; clear() deletes it.
  meanShapeSet_ = new ShapeSet<float>(ShapeSet<float>::computeMean(shapeSets_));
}

void VDXFusion::warping(ProgressMonitor& relay) {
  log_ += "<br ><b>Warping</b><br >";
  notifyProgressed(std::string("Warping shapes..."));
  const VDXFusionStrategy& strategy = config_.getStrategy();
  switch (strategy.getWarpingModel()) {
    case VDXFusionWarpingModel::PolynomialWarping: {
      // Measured on the group before any warping, for the "before" row.
      const QString before = errorPair();
      TargetShapeSetGroupWarping<float> warp;
      warp.addMonitor(relay);
      warp.setTargetShapeSet(*meanShapeSet_);
      const int degree = static_cast<int>(strategy.getPolynomialDegree());
      {
        const RunningStep running(*this, warp);
        warp.apply(group_, degree);
      }
      if (isCanceled()) return;
      const int evaluations = warp.numEvaluations();
      const int jacobianErrors = warp.numJacobianErrors();
      // The share of evaluations that had a Jacobian error, in percent: 3 errors in 200
      // evaluations give 1.5.
      const float percentage =
          static_cast<float>(jacobianErrors) * 100.0f / static_cast<float>(evaluations);
      log_ += "Method: polynomial deformations of degree " + QString::number(degree) + "<br >";
      log_ += "Evaluations: " + QString::number(evaluations) + "<br>";
      log_ += "Jacobian errors: " + QString::number(jacobianErrors) + "<br>";
      log_ += "Percentage error: " + fusionNumber(percentage) + "<br><br>";
      log_ +=
          errorTable({{"Error before warping: ", before}, {"Error after warping: ", errorPair()}});
      break;
    }
    case VDXFusionWarpingModel::ThinPlateSplineWarping:
      // Thin-plate splines run through fusion_ on the mean's reference shapes, with no relay and
      // no RunningStep. cancel() reaches them only through fusion_.cancel(), and the log gets only
      // the section heading.
      fusion_.tpsWarping(meanShapeSet_->referenceShapeSet());
      break;
  }
}
