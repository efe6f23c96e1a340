// Finding a dialog's widgets by their text and clicking them as a user
// would, for the widget tests.
#pragma once

#include <QAbstractButton>
#include <QListWidget>
#include <QStringList>
#include <QTest>
#include <QWidget>

// The first child of type W (a button, check box or radio button) showing
// the text, or null.
template <class W = QAbstractButton>
W* childWithText(const QWidget& parent, const QString& text) {
  for (W* child : parent.findChildren<W*>())
    if (child->text() == text) return child;
  return nullptr;
}

// A click on the row, with the modifiers held. The list must be visible.
inline void clickListRow(QListWidget& list, QListWidgetItem& row,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  list.scrollToItem(&row);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, list.visualItemRect(&row).center());
}

// A click on the row showing the text (the first such row), with the
// modifiers held; false when no row shows it. The list must be visible.
inline bool clickListRow(QListWidget& list, const QString& text,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QList<QListWidgetItem*> rows = list.findItems(text, Qt::MatchExactly);
  if (rows.isEmpty()) return false;
  clickListRow(list, *rows.first(), modifiers);
  return true;
}

// The texts of the rows, top to bottom.
inline QStringList rowTexts(const QListWidget& list) {
  QStringList texts;
  for (int row = 0; row < list.count(); ++row) texts.append(list.item(row)->text());
  return texts;
}

// The texts of the selected rows, in selectedItems() order.
inline QStringList selectedRowTexts(const QListWidget& list) {
  QStringList texts;
  for (const QListWidgetItem* const row : list.selectedItems()) texts.append(row->text());
  return texts;
}
