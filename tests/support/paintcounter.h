// Counting the paint events a widget receives, to check what a change
// repaints.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

// Filters the widget from its construction on and counts its paint events.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }

  int paints = 0;

  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};
