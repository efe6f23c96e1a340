// The model names of the section editors' menus.
#include "app/views/vdxmodelnames.h"

#include <string>
#include <unordered_map>

#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"

namespace {

QString modelNameOf(const Model& model) { return QString::fromStdString(model.getName()); }

template <class Test>
QStringList namesOfStackModels(const StackSlice& slice, Test test) {
  QStringList names;
  if (const Stack* const stack = slice.getStack())
    for (int i = 0; i < stack->getNumModels(); ++i)
      if (test(*stack->getModel(i))) names << modelNameOf(*stack->getModel(i));
  names.sort();
  return names;
}

}  // namespace

namespace detail {

QStringList stackModelNames(const StackSlice& slice) {
  return namesOfStackModels(slice, [](const Model&) { return true; });
}

QStringList polygonModelNames(const StackSlice& slice) {
  return namesOfStackModels(slice, [](const Model& model) {
    return model.getProperties().getGeometry() == MPrimitive::Polygon;
  });
}

QStringList sliceModelNames(const StackSlice& slice) {
  QStringList names;
  for (int i = 0; i < slice.getNumItems(); ++i) names << modelNameOf(*slice.getItem(i)->getModel());
  names.removeDuplicates();
  names.sort();
  return names;
}

std::vector<VDXMenu::Entry> conversionTargets(const StackSlice& slice, MPrimitive geometry) {
  std::unordered_map<std::string, MPrimitive> geometries;
  if (const Stack* const stack = slice.getStack())
    for (int i = 0; i < stack->getNumModels(); ++i) {
      const Model& model = *stack->getModel(i);
      const auto [place, first] = geometries.try_emplace(model.getName());
      if (first) place->second = model.getProperties().getGeometry();
    }
  std::vector<VDXMenu::Entry> entries = VDXMenu::entries(stackModelNames(slice));
  for (VDXMenu::Entry& entry : entries) {
    const auto found = geometries.find(entry.text.toStdString());
    entry.enabled = found != geometries.end() && found->second == geometry;
  }
  return entries;
}

}  // namespace detail
