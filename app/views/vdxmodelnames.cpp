// The model lists of the section editors' menus.
#include "app/views/vdxmodelnames.h"

#include <QString>
#include <algorithm>
#include <unordered_set>

#include "app/views/vdxmodelkey.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

namespace {

// An entry for each model of the section's stack that `listed` takes,
// enabled as `enabled` says, sorted by name.
template <class Listed, class Enabled>
std::vector<VDXMenu::Entry> modelEntries(const StackSlice& slice, Listed listed, Enabled enabled) {
  std::vector<VDXMenu::Entry> entries;
  // A slice without a stack leaves the list empty, and the sort below then has nothing to do.
  if (const Stack* const stack = slice.getStack()) {
    // The reservation covers the whole stack, because `listed` may take every model.
    entries.reserve(stack->getNumModels());
    for (int i = 0; i < stack->getNumModels(); ++i) {
      const Model& model = *stack->getModel(i);
      // `listed` decides whether a model appears; `enabled` only sets the entry's flag. A
      // conversion menu therefore lists every model but greys out the ones that don't match.
      if (listed(model))
        entries.push_back(
            {QString::fromStdString(model.getName()), enabled(model), modelKey(model)});
    }
  }
  // A stable sort keeps the stack's order among equal names. QString compares UTF-16 code units,
  // so "B" comes before "a".
  std::stable_sort(
      entries.begin(), entries.end(),
      [](const VDXMenu::Entry& a, const VDXMenu::Entry& b) { return a.text < b.text; });
  return entries;
}

// Serves as both predicates, meaning every model is listed and every entry is enabled.
bool always(const Model&) { return true; }

}  // namespace

namespace detail {

std::vector<VDXMenu::Entry> stackModelEntries(const StackSlice& slice) {
  return modelEntries(slice, always, always);
}

std::vector<VDXMenu::Entry> polygonModelEntries(const StackSlice& slice) {
  return modelEntries(
      slice,
      [](const Model& model) { return model.getProperties().getGeometry() == MPrimitive::Polygon; },
      always);
}

std::vector<VDXMenu::Entry> sliceModelEntries(const StackSlice& slice) {
  // The set lets each model be tested in constant time instead of scanning the section's items
  // once per model. Entries come from the stack's models, so a model with several items on the
  // section appears once.
  std::unordered_set<const Model*> onSection;
  for (int i = 0; i < slice.getNumItems(); ++i) onSection.insert(slice.getItem(i)->getModel());
  return modelEntries(
      slice, [&onSection](const Model& model) { return onSection.count(&model) > 0; }, always);
}

std::vector<VDXMenu::Entry> conversionTargets(const StackSlice& slice, MPrimitive geometry) {
  // A model whose geometry differs from `geometry` is still listed, but disabled.
  return modelEntries(slice, always, [geometry](const Model& model) {
    return model.getProperties().getGeometry() == geometry;
  });
}

}  // namespace detail
