// VDXMenu: a menu that announces each triggered entry by its text (file
// names of the recent stacks, model names).
#pragma once

#include <QMenu>
#include <QString>

class VDXMenu : public QMenu {
  Q_OBJECT

 public:
  VDXMenu(const QString& title, QWidget* parent);

 signals:
  // The text of the triggered action.
  void triggered(const QString& text);

 private slots:
  void actionTriggered(QAction* action);
};
