// Commands built from rows.
#include "app/widgets/vdxactiontable.h"

#include <QAction>

#include "app/core/vdxguiguard.h"
#include "app/widgets/vdxicon.h"

VDXActionTable::VDXActionTable(QObject& owner, QWidget* boxParent)
    : owner_(owner), boxParent_(boxParent) {}

QAction* VDXActionTable::add(Row row) {
  // Parenting to owner_ means the action is deleted with the owner, not with the table.
  auto* const action = new QAction(row.text, &owner_);
  if (!row.icon.isEmpty()) action->setIcon(VDXIcon::get(row.icon));
  if (!row.shortcut.isEmpty()) action->setShortcut(row.shortcut);
  // An action from a row without run does nothing when triggered.
  if (row.run) {
    QWidget* const parent = boxParent_;
    QObject::connect(action, &QAction::triggered, &owner_,
                     [parent, run = std::move(row.run)] { VDXGuiGuard::run(parent, run); });
  }
  actions_.append(action);
  // An entry is pushed for every action, empty or not, so rules_[i] always belongs to actions_[i].
  rules_.push_back(std::move(row.enabled));
  return action;
}

void VDXActionTable::updateEnabled() const {
  for (qsizetype i = 0; i < actions_.size(); ++i)
    if (rules_[static_cast<std::size_t>(i)]) actions_[i]->setEnabled(rules_[static_cast<std::size_t>(i)]());
}
