// The menu that announces texts.
#include "app/widgets/vdxmenu.h"

#include <QAction>
#include <QMetaType>
#include <QVariant>

#include "app/core/vdxshowntext.h"

VDXMenu::VDXMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
  connect(this, qOverload<QAction*>(&QMenu::triggered), this, &VDXMenu::actionTriggered);
}

QAction* VDXMenu::addLiteralEntry(const QString& text) {
  QString shown = VDXShownText::name(text);
  // "&&" is how a menu shows one "&".
  shown.replace(QLatin1Char('&'), QLatin1String("&&"));
  QAction* const entry = addAction(shown);
  entry->setData(text);
  return entry;
}

void VDXMenu::actionTriggered(QAction* action) {
  const QVariant literal = action->data();
  emit triggered(literal.typeId() == QMetaType::QString ? literal.toString() : action->text());
}
