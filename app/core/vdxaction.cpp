// The base of undoable edits.
#include "app/core/vdxaction.h"

// A new action counts as applied, the state it is in when the history records it.
VDXAction::VDXAction() : reverted_(false) {}

VDXAction::~VDXAction() = default;

bool VDXAction::isNull() const { return false; }

// Even an action compared with itself is unequal here.
bool VDXAction::operator==(const VDXAction&) const { return false; }

bool VDXAction::operator!=(const VDXAction& a) const { return !(*this == a); }

void VDXAction::apply() { reverted_ = false; }

void VDXAction::revert() { reverted_ = true; }

QString VDXAction::description(bool) const {
  return QStringLiteral("(No description available for this action)");
}
