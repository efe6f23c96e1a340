// The "Cancel" and "OK" row of the small modal dialogs.
//
// Internal to app/.
#pragma once

class QDialog;
class QVBoxLayout;

namespace detail {

// Appends to `layout` a row holding "Cancel" (rejects the dialog) then
// "OK" (accepts it), each centred in its cell.
void addCancelOkRow(QDialog& dialog, QVBoxLayout& layout);

}  // namespace detail
