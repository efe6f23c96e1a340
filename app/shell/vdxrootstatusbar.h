// VDXRootStatusBar: the status bar of a root window: the current stack and
// section names with their annotation buttons, a message area, the section
// editor's own fields and a progress bar.
#pragma once

#include <QFrame>
#include <string>

#include "foundation/progressmonitor.h"

class QAction;
class QLineEdit;
class QStatusBar;
class QToolButton;
class VDXProgressBar;
class VDXSliceEditWidgetStatusBar;

// Passive: setters only; the root mediator fills it and attaches it as the
// progress monitor of the stack front end, the editor and the panorama.
// One row: "Stack", its name, its annotation button, "Slice", its name,
// its annotation button, the message area, the editor's fields, the
// progress bar.
//
// As a monitor (GUI thread): a started or progressed text shows until
// replaced; a step shows in the bar as floor(100 step / total + 0.5)
// percent (1 of 3 gives 33, 2 of 3 gives 67), a report without total
// (0) being ignored; a finish or a cancellation ends the step: it empties
// the bar and takes the step's text away unless another text replaced it
// meanwhile; a finish's own text, when it has one, then shows for 2
// seconds. The bar repaints alone, at most every 100 ms (VDXProgressBar):
// a percentage it shows at once, and each text, then processes the
// pending events other than user input, so the window repaints while work
// on the GUI thread runs; a percentage that waits, or a repeated one,
// processes nothing.
class VDXRootStatusBar : public QFrame, public ProgressMonitor {
  Q_OBJECT

 public:
  explicit VDXRootStatusBar(QWidget* parent);
  ~VDXRootStatusBar() override;

  void setStack(const QString& name);
  void setSlice(const QString& name);
  QString getStack() const;
  QString getSlice() const;
  // The action becomes the button's default action (its icon, its
  // trigger).
  void setStackAnnotationAction(QAction* action);
  void setSliceAnnotationAction(QAction* action);
  // Until replaced, or for `milliseconds`.
  void setMessage(const QString& text);
  void setMessage(const QString& text, int milliseconds);
  QString getMessage() const;
  // The percentage the bar shows or is about to show; -1 when empty.
  int getProgress() const;

  VDXSliceEditWidgetStatusBar& getSliceEditWidgetStatusBar() { return *sliceEditStatusBar_; }

  using ProgressMonitor::subjectCanceled;
  using ProgressMonitor::subjectFinished;
  using ProgressMonitor::subjectProgressed;
  using ProgressMonitor::subjectStarted;
  void subjectStarted(const std::string& message) override;
  void subjectFinished(const std::string& message) override;
  void subjectCanceled(const std::string& message) override;
  void subjectProgressed(const std::string& message) override;
  void subjectProgressed(unsigned int step, unsigned int total) override;

 private:
  void endProgress();

  QLineEdit* stackName_;
  QLineEdit* sliceName_;
  QToolButton* stackAnnotationButton_;
  QToolButton* sliceAnnotationButton_;
  QStatusBar* messages_;
  VDXProgressBar* progressBar_;
  VDXSliceEditWidgetStatusBar* sliceEditStatusBar_;
  // The text of the step under way, as its start or progress showed it.
  QString progressMessage_;
};
