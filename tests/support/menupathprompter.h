// A scripted prompter that answers context menus by a path of entry texts
// through their submenus ("Draw/Manual/contours"), as a user clicks down
// to an entry: each submenu gone into is announced as shown first.
#pragma once

#include <QMenu>
#include <deque>

#include "support/scriptedprompter.h"
#include "support/shownmenu.h"

class MenuPathPrompter : public ScriptedPrompter {
 public:
  // The paths of the menus to come, first in first out; a menu with none
  // queued, or whose path meets a missing or disabled entry, is dismissed.
  std::deque<QString> menuPaths;

  QAction* exec(QMenu& menu, const QPoint& at) override {
    ScriptedPrompter::exec(menu, at);
    if (menuPaths.empty()) return nullptr;
    const QString path = menuPaths.front();
    menuPaths.pop_front();
    QAction* entry = nullptr;
    QMenu* level = &menu;
    for (const QString& text : path.split('/')) {
      if (level == nullptr) return nullptr;
      entry = nullptr;
      for (QAction* const action : shownEntries(*level))
        if (action->text() == text && action->isEnabled()) entry = action;
      if (entry == nullptr) return nullptr;
      level = entry->menu();
    }
    entry->trigger();
    return entry;
  }
};
