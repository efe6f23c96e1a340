// A menu as a user meets it. Qt announces a menu (aboutToShow) just
// before it shows it, and menus that take their entries then
// (VDXMenu::listOnShow) fill themselves on that signal; prompters that
// answer menus without showing them read each menu, and each submenu they
// go into, through here.
#pragma once

#include <QAction>
#include <QList>
#include <QMenu>

// Announces the menu as about to show, then gives its entries.
inline QList<QAction*> shownEntries(QMenu& menu) {
  emit menu.aboutToShow();
  return menu.actions();
}
