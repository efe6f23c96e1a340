// A scripted prompter that answers context menus by a path of entry texts
// through their submenus ("Draw/Manual/contours"), as a user clicks down
// to an entry: each submenu gone into is announced as shown first.
#pragma once

#include <QMenu>
#include <QString>
#include <QStringList>
#include <deque>
#include <utility>

#include "support/scriptedprompter.h"
#include "support/shownmenu.h"

// The texts of the entries down to the one chosen, and which of the
// entries showing the last text it is when several do (models of one
// name): 0 the first from the top.
struct MenuPath {
  MenuPath(QString texts, int occurrence = 0) : texts(std::move(texts)), occurrence(occurrence) {}
  MenuPath(const char* texts, int occurrence = 0) : MenuPath(QString(texts), occurrence) {}

  QString texts;
  int occurrence;
};

class MenuPathPrompter : public ScriptedPrompter {
 public:
  // The paths of the menus to come, first in first out; a menu with none
  // queued, or whose path meets a missing or disabled entry, is dismissed.
  std::deque<MenuPath> menuPaths;

  QAction* exec(QMenu& menu, const QPoint& at) override {
    ScriptedPrompter::exec(menu, at);
    if (menuPaths.empty()) return nullptr;
    const MenuPath path = menuPaths.front();
    menuPaths.pop_front();
    const QStringList steps = path.texts.split('/');
    QAction* entry = nullptr;
    QMenu* level = &menu;
    for (qsizetype k = 0; k < steps.size(); ++k) {
      if (level == nullptr) return nullptr;
      entry = nullptr;
      int seen = 0;
      const int wanted = k + 1 == steps.size() ? path.occurrence : 0;
      for (QAction* const action : shownEntries(*level))
        if (action->text() == steps[k] && seen++ == wanted) entry = action;
      if (entry == nullptr || !entry->isEnabled()) return nullptr;
      level = entry->menu();
    }
    entry->trigger();
    return entry;
  }
};
