// VDXRootStatusBar: the status bar of a root window: the current stack and
// section names with their annotation buttons, a message area, the section
// editor's own fields and a progress bar.
#pragma once

#include <QFrame>
#include <string>

#include "foundation/progressmonitor.h"

class QAction;
class QLineEdit;
class QProgressBar;
class QStatusBar;
class QToolButton;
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
// (0) being ignored; a finish empties the bar and shows its text, when it
// has one, for 2 seconds. Each visible change then processes the pending
// events other than user input, so the window repaints while the work
// runs; a repeated percentage changes nothing and processes nothing.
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
  int getProgress() const;

  VDXSliceEditWidgetStatusBar& getSliceEditWidgetStatusBar() { return *sliceEditStatusBar_; }

  using ProgressMonitor::subjectFinished;
  using ProgressMonitor::subjectProgressed;
  using ProgressMonitor::subjectStarted;
  void subjectStarted(const std::string& message) override;
  void subjectFinished(const std::string& message) override;
  void subjectProgressed(const std::string& message) override;
  void subjectProgressed(unsigned int step, unsigned int total) override;

 private:
  QLineEdit* stackName_;
  QLineEdit* sliceName_;
  QToolButton* stackAnnotationButton_;
  QToolButton* sliceAnnotationButton_;
  QStatusBar* messages_;
  QProgressBar* progressBar_;
  VDXSliceEditWidgetStatusBar* sliceEditStatusBar_;
};
