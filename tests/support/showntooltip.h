// A tool tip as a user meets it: the widget asked for it at a point, as Qt
// asks when the pointer rests there, and the label Qt shows it in, read as
// the text that label shows.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPoint>
#include <QString>
#include <QTextDocument>
#include <QWidget>

// The label of the tool tip that `widget` shows for the pointer resting at
// `at` (widget coordinates); null when it shows none.
inline QLabel* shownToolTip(QWidget& widget, const QPoint& at) {
  QHelpEvent event(QEvent::ToolTip, at, widget.mapToGlobal(at));
  QCoreApplication::sendEvent(&widget, &event);
  for (QWidget* const window : QApplication::topLevelWidgets())
    if (window->objectName() == QLatin1String("qtooltip_label") && window->isVisible())
      return qobject_cast<QLabel*>(window);
  return nullptr;
}

// What a label shows, as a reader reads it: markup as what it stands for
// (the label takes its text so), without the zero-width spaces, which show
// nothing.
inline QString shownPlainText(const QLabel& label) {
  const bool markup = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
  QTextDocument document;
  if (markup)
    document.setHtml(label.text());
  else
    document.setPlainText(label.text());
  return document.toPlainText().remove(QChar(0x200b));
}

// The text of the tool tip that `widget` shows for the pointer resting at
// its centre, as read (shownPlainText); empty when it shows none.
inline QString shownToolTipText(QWidget& widget) {
  const QLabel* const tip = shownToolTip(widget, widget.rect().center());
  return tip == nullptr ? QString() : shownPlainText(*tip);
}
