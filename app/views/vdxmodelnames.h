// The model names the section editors offer in their menus: the stack's
// models, its closed-contour models and the models present on a section.
//
// Internal to app/.
#pragma once

#include <QStringList>
#include <vector>

#include "app/widgets/vdxmenu.h"
#include "stack/modelproperties.h"

class StackSlice;

namespace detail {

// The names of the models of the section's stack, sorted (none without a
// stack).
QStringList stackModelNames(const StackSlice& slice);
// The same, of the closed-contour (Polygon) models only.
QStringList polygonModelNames(const StackSlice& slice);
// The names of the models with an item on the section, sorted, each once.
QStringList sliceModelNames(const StackSlice& slice);
// The entries of a "Convert" menu: the stack's model names (as
// stackModelNames), each enabled when the first model of that name has the
// geometry. A name that does not come back from UTF-8 finds no model and
// is disabled.
std::vector<VDXMenu::Entry> conversionTargets(const StackSlice& slice, MPrimitive geometry);

}  // namespace detail
