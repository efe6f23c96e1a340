// VDXActionTable: the commands of a window, each built from one row: its
// text, icon, shortcut, the work it runs and the rule that enables it.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QWidget;

// A mediator lists its commands as rows and asks the table to refresh
// their enabled states whenever what the rules read changes. Each action
// is a child of the table's parent object (so it goes with the mediator)
// and runs its work through the GUI guard, the Error box parented to the
// given window. GUI thread only.
class VDXActionTable {
 public:
  struct Row {
    QString text;
    QString icon;             // a VDXIcon name; empty for none
    QKeySequence shortcut;    // empty for none
    std::function<void()> run;
    std::function<bool()> enabled;  // empty: always enabled
  };

  // Actions are children of `owner`; errors show over `boxParent` (may be
  // null: the active window).
  VDXActionTable(QObject& owner, QWidget* boxParent);

  // Builds the action of the row, in table order.
  QAction* add(Row row);
  // Applies every rule to its action.
  void updateEnabled() const;

  const QList<QAction*>& actions() const { return actions_; }

 private:
  QObject& owner_;
  QWidget* boxParent_;
  QList<QAction*> actions_;
  std::vector<std::function<bool()>> rules_;
};
