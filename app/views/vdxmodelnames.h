// The model lists the section editors offer in their menus: the stack's
// models, its closed-contour models and the models present on a section.
//
// Internal to app/.
#pragma once

#include <vector>

#include "app/widgets/vdxmenu.h"
#include "stack/modelproperties.h"

class StackSlice;

namespace detail {

// Each list has an entry per model: its name as text (a name that is not
// valid UTF-8 shows replacement characters), its key (modelKey) as the
// entry's key, so that models of one name, or of a name that does not come
// back from text, are each reached. Sorted by name, case-sensitively (as
// QString compares), models of one name in the stack's order; empty
// without a stack. Linear in the stack's models, plus the sort.

// The models of the section's stack.
std::vector<VDXMenu::Entry> stackModelEntries(const StackSlice& slice);
// The same, of the closed-contour (Polygon) models only.
std::vector<VDXMenu::Entry> polygonModelEntries(const StackSlice& slice);
// The models with an item on the section.
std::vector<VDXMenu::Entry> sliceModelEntries(const StackSlice& slice);
// The entries of a "Convert" menu: the stack's models, each enabled when
// its own geometry is `geometry`.
std::vector<VDXMenu::Entry> conversionTargets(const StackSlice& slice, MPrimitive geometry);

}  // namespace detail
