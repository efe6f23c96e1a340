// VDXMenu: a menu that announces each triggered entry by its text (file
// names of the recent stacks, model names).
#pragma once

#include <QMenu>
#include <QString>

class VDXMenu : public QMenu {
  Q_OBJECT

 public:
  VDXMenu(const QString& title, QWidget* parent);

  // An entry that shows `text` as it stands, every "&" included (none
  // becomes a mnemonic), cut to a name's length (VDXShownText), and is
  // announced by the whole text. For texts that are data, such as file
  // and model names; entries added with addAction keep Qt's reading of
  // "&".
  QAction* addLiteralEntry(const QString& text);

 signals:
  // The text of the triggered action (a literal entry's own text).
  void triggered(const QString& text);

 private slots:
  void actionTriggered(QAction* action);
};
