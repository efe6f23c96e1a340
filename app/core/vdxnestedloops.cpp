// The event loops of the questions to the user.
#include "app/core/vdxnestedloops.h"

#include <QApplication>
#include <QMenu>

VDXNestedLoops::Scope::Scope(QMenu* menu) : menu_(menu != nullptr) {
  VDXNestedLoops& loops = instance();
  ++loops.loops_;
  if (menu_) loops.menus_.append(menu);
}

VDXNestedLoops::Scope::~Scope() {
  VDXNestedLoops& loops = instance();
  // Scopes end in the reverse order of their start: the innermost menu is
  // the last.
  if (menu_) loops.menus_.removeLast();
  if (--loops.loops_ == 0) emit loops.ended();
}

VDXNestedLoops& VDXNestedLoops::instance() {
  static VDXNestedLoops loops;
  return loops;
}

void VDXNestedLoops::closeMenus() {
  // A menu's open submenus are popups above it: closing from the top down
  // to it leaves none of them on the screen.
  for (qsizetype k = menus_.size(); k-- > 0;) {
    const QPointer<QMenu> menu = menus_.at(k);
    while (!menu.isNull() && menu->isVisible()) {
      QWidget* const top = QApplication::activePopupWidget();
      QWidget* const next = top != nullptr ? top : menu.data();
      next->close();
      // A popup that refuses to close stays, and so does what is below it.
      if (next->isVisible()) return;
    }
  }
}
