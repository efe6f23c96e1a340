// VDXClosingRun: the program's quit marked for as long as it runs, so that
// the closes that come meanwhile join it.
#pragma once

#include <QList>
#include <QPointer>

class QWidget;

// The quit asks about each modified stack in turn, each question in an
// event loop of its own. A close of one of the windows it closes that comes
// meanwhile (made while a stack is written between two questions, or sent
// from code, which a modal question does not block) is part of it: it
// starts no second quit under the first, which would ask about the same
// stacks again and close them under the question still open, and once the
// user has cancelled the quit nothing more is asked.
//
// A run lasts for a scope and covers the windows it is given, those whose
// close would quit (the root windows). One run at a time (a quit asked for
// during a run is part of it), on the GUI thread.
class VDXClosingRun {
 public:
  explicit VDXClosingRun(const QList<QWidget*>& windows);
  VDXClosingRun(const VDXClosingRun&) = delete;
  VDXClosingRun& operator=(const VDXClosingRun&) = delete;
  ~VDXClosingRun();

  // A run is under way.
  static bool underWay() { return current_ != nullptr; }
  // The window's close is part of a run under way.
  static bool covers(const QWidget* window);

 private:
  QList<QPointer<QWidget>> windows_;
  static const VDXClosingRun* current_;
};
