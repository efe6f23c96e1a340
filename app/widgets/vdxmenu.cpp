// The menu that announces texts.
#include "app/widgets/vdxmenu.h"

VDXMenu::VDXMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
  connect(this, qOverload<QAction*>(&QMenu::triggered), this, &VDXMenu::actionTriggered);
}

void VDXMenu::actionTriggered(QAction* action) { emit triggered(action->text()); }
