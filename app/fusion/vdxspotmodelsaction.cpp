// The undoable creation of the spot models.
#include "app/fusion/vdxspotmodelsaction.h"

#include "app/core/vdxeventbatchguard.h"
#include "app/core/vdxeventclient.h"
#include "app/core/vdxmodeldeletionaction.h"

namespace {

// Runs f inside one event batch, or inside the batch already open (batches
// do not nest).
template <class F>
void inOneBatch(F&& f) {
  if (VDXEventClient::eventBatchEnabled()) {
    f();
    return;
  }
  VDXEventBatchGuard batch;
  f();
  batch.close();
}

}  // namespace

VDXSpotModelsAction::VDXSpotModelsAction(Stack& stack) : stack_(stack) {}

VDXSpotModelsAction::~VDXSpotModelsAction() = default;

void VDXSpotModelsAction::addModel(Model& model) {
  models_.push_back(std::make_unique<VDXModelDeletionAction>(stack_, model));
}

bool VDXSpotModelsAction::isNull() const { return models_.empty(); }

void VDXSpotModelsAction::apply() {
  VDXAction::apply();
  inOneBatch([this] {
    for (const auto& model : models_) model->revert();
  });
}

void VDXSpotModelsAction::revert() {
  VDXAction::revert();
  inOneBatch([this] {
    for (auto model = models_.rbegin(); model != models_.rend(); ++model) (*model)->apply();
  });
}

QString VDXSpotModelsAction::description(bool) const { return QStringLiteral("Find spots"); }
