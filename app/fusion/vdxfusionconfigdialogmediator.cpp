// The logic of the normalisation configuration dialog.
#include "app/fusion/vdxfusionconfigdialogmediator.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxstack.h"
#include "app/core/vdxstackserver.h"
#include "app/fusion/vdxfusionconfigdialogstructurepanel.h"
#include "app/fusion/vdxfusioninputcheck.h"
#include "app/fusion/vdxfusionstacksnapshot.h"
#include "app/fusion/vdxfusionstrategypanel.h"
#include "app/fusion/vdxresamplingsearch.h"
#include "app/views/vdxstacklistwidget.h"
#include "app/widgets/vdxwaitcursor.h"
#include "foundation/valueerror.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackreconstruction.h"

namespace {

// A contour model with items: what a structure is made of.
bool isStructureModel(const Model& model) {
  // A model that declares Polygon geometry but has no items is not a structure, so empty contour
  // models never become candidates.
  const ModelProperties& properties = model.getProperties();
  return properties.definesGeometry() && properties.getGeometry() == MPrimitive::Polygon &&
         model.getNumItems() > 0;
}

// Gives 0 for a model without items. Example: contours of 12, 30 and 18 vertices give 30, the
// starting resampling width.
int mostVertices(const Model& model) {
  int most = 0;
  for (int i = 0; i < model.getNumItems(); ++i)
    most = std::max(most, model.getItem(i)->getSize());
  return most;
}

// Whether the stack's model of that name, the first, is one a structure
// is made of, as the structures are found.
bool hasStructureContours(const VDXStack& stack, const std::string& name) {
  // findModel gives the first model of that name, or a negative index for none, the same lookup
  // selectedStacksChange uses on the other stacks.
  const int m = stack.findModel(name);
  return m >= 0 && isStructureModel(*stack.getModel(m));
}

// Why stacks (two or more) share no structure: per stack, the contour
// models of the others that it has no contours of, in the order the
// stacks and their models come.
QString unsharedStructures(const std::vector<VDXStack*>& stacks) {
  // Collects each structure-model name of any stack once, in the order it is first met.
  std::vector<std::string> names;
  for (const VDXStack* const stack : stacks)
    for (int m = 0; m < stack->getNumModels(); ++m) {
      const std::string& name = stack->getModel(m)->getName();
      if (hasStructureContours(*stack, name) &&
          std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
    }
  QStringList lines{QStringLiteral("No structure has contours in every chosen stack.")};
  // With no contour model anywhere, there is no per-stack list to give, only the instruction to
  // draw contours.
  if (names.empty()) {
    lines.append(QStringLiteral("None of them has contours."));
    lines.append(QStringLiteral("Draw the contours of a structure in each of them."));
    return lines.join('\n');
  }
  QStringList lacks;
  // Example: stack A has contours "lung" and stack B has "heart"; names is lung, heart; A is
  // reported as lacking heart and B as lacking lung.
  for (const VDXStack* const stack : stacks) {
    QStringList missing;
    for (const std::string& name : names)
      if (!hasStructureContours(*stack, name)) missing.append(VDXFusionInputCheck::quoted(name));
    if (!missing.isEmpty())
      lacks.append(VDXFusionInputCheck::noContour(stack->getName(),
                                                  VDXShownText::listed(missing).join(", ")));
  }
  lines.append(VDXShownText::listed(lacks));
  lines.append(QStringLiteral("Draw the missing contours in those stacks, or leave them out."));
  return lines.join('\n');
}

}  // namespace

// Every widget pointer stays null until its setter runs, so initialize and the slots must not run
// earlier.
VDXFusionConfigDialogMediator::VDXFusionConfigDialogMediator(QWidget* dialog)
    : QObject(dialog),
      dialog_(dialog),
      nameEdit_(nullptr),
      stackList_(nullptr),
      structurePanel_(nullptr),
      strategyPanel_(nullptr),
      okButton_(nullptr),
      reasonLabel_(nullptr) {}

VDXFusionConfigDialogMediator::~VDXFusionConfigDialogMediator() = default;

void VDXFusionConfigDialogMediator::initialize() {
  nameEdit_->setText(QStringLiteral("normalization"));
  nameEdit_->selectAll();
  VDXStackServer& server = VDXStackServer::stackServer;
  // The list is filled before the selection signal is connected, so adding stacks triggers no
  // rebuild.
  for (int i = 0; i < server.getNumStacks(); ++i) stackList_->addStack(*server.getStack(i));
  using M = VDXFusionConfigDialogMediator;
  VDXGuiGuard::connect(nameEdit_, &QLineEdit::textChanged, this, &M::updateOkButton);
  VDXGuiGuard::connect(stackList_, &VDXStackListWidget::selectionChanged, this,
                       &M::selectedStacksChange);
  using Panel = VDXFusionConfigDialogStructurePanel;
  VDXGuiGuard::connect(structurePanel_, &Panel::referenceFlagChanged, this,
                       &M::referenceFlagChange);
  VDXGuiGuard::connect(structurePanel_, &Panel::errorButtonClicked, this,
                       &M::computeResamplingErrors);
  VDXGuiGuard::connect(structurePanel_, &Panel::resamplingValuesChanged, this,
                       &M::resamplingValuesChange);
  VDXGuiGuard::connect(structurePanel_, &Panel::resamplingErrorChanged, this,
                       &M::computeResamplingValuesFromError);
  // OK goes to acceptConfiguration rather than QDialog::accept, so that the engine's check can
  // refuse.
  VDXGuiGuard::connect(okButton_, &QPushButton::clicked, this, &M::acceptConfiguration);
  selectedStacksChange();
}

std::vector<VDXFusionSurfaceStructure<float>> VDXFusionConfigDialogMediator::structures() const {
  std::vector<VDXFusionSurfaceStructure<float>> copies;
  // These are copies, so a configuration never points into structures_, which the next selection
  // change frees.
  for (const auto& structure : structures_) copies.push_back(*structure);
  return copies;
}

VDXFusionConfig<float> VDXFusionConfigDialogMediator::fusionConfig() const {
  VDXFusionConfig<float> config;
  config.setName(nameEdit_->text());
  config.setStacks(stackList_->selectedStacks());
  config.setStructures(structures());
  VDXFusionStrategy strategy = strategyPanel_->getFusionStrategy();
  // The panel is disabled exactly when no structure is a reference.
  if (!strategyPanel_->isEnabled()) {
    // Without a reference structure no step has anything to work on.
    strategy.setAlignment(false);
    strategy.setRegistration(false);
    strategy.setWarping(false);
  }
  config.setStrategy(strategy);
  return config;
}

void VDXFusionConfigDialogMediator::updateOkButton() {
  const bool enabled = [&] {
    // simplified() turns a whitespace-only name into an empty one, so such a name counts as blank.
    if (nameEdit_->text().simplified().isEmpty()) return false;
    if (!refusal_.isEmpty()) return false;
    if (!strategyPanel_->isEnabled()) return true;
    const VDXFusionStrategy strategy = strategyPanel_->getFusionStrategy();
    // Only a pairwise registration without a template is refused. With registration off, or with
    // another algorithm, OK is enabled.
    return !(strategy.isRegistration() &&
             strategy.getRegistrationAlgorithm() ==
                 VDXFusionRegistrationAlgorithm::PairwiseRegistration &&
             strategy.getReferenceStack().isEmpty());
  }();
  okButton_->setEnabled(enabled);
}

void VDXFusionConfigDialogMediator::selectedStacksChange() {
  struct Candidate {
    std::string name;
    int items;
    int vertices;
  };
  const std::vector<VDXStack*> stacks = stackList_->selectedStacks();
  std::vector<Candidate> candidates;
  // With fewer than two stacks, candidates stays empty, and so do the structures.
  if (stacks.size() >= 2) {
    const VDXStack& first = *stacks.front();
    for (int m = 0; m < first.getNumModels(); ++m) {
      const Model& model = *first.getModel(m);
      if (isStructureModel(model))
        candidates.push_back({model.getName(), model.getNumItems(), mostVertices(model)});
    }
    // Candidates are walked from the back, so that erasing one does not shift the ones not yet
    // visited.
    for (std::size_t s = 1; s < stacks.size(); ++s)
      for (int c = static_cast<int>(candidates.size()) - 1; c >= 0; --c) {
        const int m = stacks[s]->findModel(candidates[c].name);
        const Model* const model = m >= 0 ? stacks[s]->getModel(m) : nullptr;
        if (model == nullptr || !isStructureModel(*model)) {
          candidates.erase(candidates.begin() + c);
          continue;
        }
        // Height and width are maxima over all the stacks. Example: 20 contours with at most 40
        // vertices in the first stack and 25 with at most 35 in the second give height 25 and
        // width 40.
        candidates[c].items = std::max(candidates[c].items, model->getNumItems());
        candidates[c].vertices = std::max(candidates[c].vertices, mostVertices(*model));
      }
  }
  // The table is emptied before structures_ is freed, because its selectedStructures hands out
  // pointers to the structures it was given.
  structurePanel_->clear();
  structures_.clear();
  for (const Candidate& candidate : candidates) {
    auto structure = std::make_unique<VDXFusionSurfaceStructure<float>>();
    structure->setName(candidate.name);
    structure->setResamplingHeight(candidate.items);
    structure->setResamplingWidth(candidate.vertices);
    // A negative error marks a structure as uncomputed: the panel's button and
    // computeResamplingErrors test for error < 0.
    structure->setResamplingError(-1.0f);
    structure->setReference(false);
    structurePanel_->appendStructure(*structure);
    structures_.push_back(std::move(structure));
  }
  strategyPanel_->setStacks(stacks);
  // With no structure, both panels are disabled. Otherwise only the structure panel is enabled
  // here; referenceFlagChange governs the strategy panel.
  if (structures_.empty()) {
    structurePanel_->setEnabled(false);
    strategyPanel_->setEnabled(false);
  } else {
    structurePanel_->setEnabled(true);
  }
  // Long names of many stacks could make it pages long.
  refusal_ = VDXShownText::text(selectionRefusal(stacks));
  reasonLabel_->setText(refusal_);
  // refusal_ must be set before updateOkButton, which refuses while it is non-empty.
  reasonLabel_->setVisible(!refusal_.isEmpty());
  updateOkButton();
}

QString VDXFusionConfigDialogMediator::selectionRefusal(
    const std::vector<VDXStack*>& stacks) const {
  // With zero or one stack chosen, the message lists the chosen names (possibly none) and asks for
  // more.
  if (stacks.size() < 2) {
    std::vector<std::string> chosen;
    for (const VDXStack* const stack : stacks) chosen.push_back(stack->getName());
    return VDXFusionInputCheck::tooFewStacks(chosen) + "\nChoose more stacks in the list.";
  }
  // This is reached only with two or more stacks, so an empty structure list means no name is
  // shared by all of them.
  return structures_.empty() ? unsharedStructures(stacks) : QString();
}

// The changed structure is ignored; the panel state is recomputed from every flag.
void VDXFusionConfigDialogMediator::referenceFlagChange(VDXFusionSurfaceStructure<float>&) {
  const bool anyReference =
      std::any_of(structures_.begin(), structures_.end(),
                  [](const auto& structure) { return structure->isReference(); });
  strategyPanel_->setEnabled(anyReference);
  updateOkButton();
}

void VDXFusionConfigDialogMediator::acceptConfiguration() {
  const VDXFusionConfig<float> config = fusionConfig();
  QString fault;
  {
    // The wait cursor is scoped to the check, so it is gone before an error is raised.
    const VDXWaitCursor waiting;
    std::vector<VDXFusionStackSnapshot> snapshots;
    for (const VDXStack* const stack : config.getStacks()) snapshots.emplace_back(*stack);
    fault = VDXFusionInputCheck::fault(config, snapshots);
  }
  // throwError leaves the slot before accept, so the dialog stays open with the user's choices
  // intact.
  if (!fault.isEmpty())
    throwError<ValueError>("void VDXFusionConfigDialogMediator::acceptConfiguration()",
                           fault.toStdString());
  // When the parent is not a QDialog, qobject_cast gives null and a passed check does nothing.
  if (auto* const dialog = qobject_cast<QDialog*>(dialog_)) dialog->accept();
}

std::vector<std::unique_ptr<CurveStack<float>>>
VDXFusionConfigDialogMediator::surfaceStructureInstances(
    const VDXFusionSurfaceStructure<float>& structure) const {
  std::vector<std::unique_ptr<CurveStack<float>>> instances;
  for (const VDXStack* const stack : stackList_->selectedStacks()) {
    StackReconstruction<float> maps;
    maps.setStack(*stack);
    for (int m = 0; m < stack->getNumModels(); ++m) {
      const Model& model = *stack->getModel(m);
      // Every model of that name counts, not only the first, so a stack holding two gives two
      // instances.
      if (model.getName() != structure.getName()) continue;
      std::unique_ptr<VertexStack<float>> levels = VDXFusionStackSnapshot::reconstruct(maps, model);
      // Non-curve results are dropped. release() hands ownership to the new pointer only after the
      // dynamic type is confirmed.
      if (dynamic_cast<CurveStack<float>*>(levels.get()) != nullptr)
        instances.emplace_back(static_cast<CurveStack<float>*>(levels.release()));
    }
  }
  return instances;
}

void VDXFusionConfigDialogMediator::computeResamplingErrorFromValues(
    VDXFusionSurfaceStructure<float>& structure) {
  // The search receives the instances rebuilt from the current selection for this structure.
  const VDXResamplingSearch search(surfaceStructureInstances(structure));
  structure.setResamplingError(
      search.errorOf(structure.getResamplingHeight(), structure.getResamplingWidth()));
}

void VDXFusionConfigDialogMediator::computeResamplingErrors() {
  const VDXWaitCursor waiting;
  for (VDXFusionSurfaceStructure<float>* const structure : structurePanel_->selectedStructures()) {
    // Structures already holding an error (0 or more) are skipped, so repeated clicks compute each
    // only once.
    if (structure->getResamplingError() >= 0) continue;
    computeResamplingErrorFromValues(*structure);
    // updateStructure also re-runs the panel's button check, which can now disable the button.
    structurePanel_->updateStructure(*structure);
  }
}

void VDXFusionConfigDialogMediator::resamplingValuesChange(VDXFusionSurfaceStructure<float>&) {}

void VDXFusionConfigDialogMediator::computeResamplingValuesFromError(
    VDXFusionSurfaceStructure<float>& structure) {
  // The target is read before the structure is overwritten, so the message reports what the user
  // asked for.
  const float target = structure.getResamplingError();
  VDXWaitCursor waiting;
  const VDXResamplingSearch search(surfaceStructureInstances(structure));
  const VDXResamplingSearch::Result result = search.search(target);
  structure.setResamplingHeight(result.height);
  structure.setResamplingWidth(result.width);
  structure.setResamplingError(result.error);
  structurePanel_->updateStructure(structure);
  // The cursor is restored before the information box, so the box is not shown under a wait
  // cursor.
  waiting.restore();
  // When the target is missed, the result holds the values at kMaxWidth, which the message names.
  if (!result.reached)
    VDXPrompter::current().message(
        QMessageBox::Information, dialog_, QStringLiteral("Resampling"),
        QStringLiteral("Target error %1 cannot be reached; smallest error %2 at width %3.")
            .arg(QString::number(target, 'g', 6), QString::number(result.error, 'g', 6))
            .arg(VDXResamplingSearch::kMaxWidth));
}
