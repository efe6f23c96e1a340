// VDXRegistrationStatusBar: the registration window's status line and
// progress bar.
#pragma once

#include <QFrame>
#include <string>

#include "foundation/progressmonitor.h"

class QProgressBar;
class QStatusBar;

// A progress monitor that shows progress messages and steps; the start,
// finish and cancel notices show nothing. Every message shown processes the
// pending GUI events, so the window stays alive during long work: callers
// must expect any slot of the window to run inside a message.
class VDXRegistrationStatusBar : public QFrame, public ProgressMonitor {
  Q_OBJECT

 public:
  explicit VDXRegistrationStatusBar(QWidget* parent);

  // The bar's maximum becomes the total when it differs, its value the
  // step.
  void subjectProgressed(unsigned int step, unsigned int total) override;
  // Shown without time-out.
  void subjectProgressed(const std::string& message) override;

  QStatusBar* statusBar() const { return statusBar_; }
  QProgressBar* progressBar() const { return progressBar_; }

 public slots:
  void message(const QString& text);
  void message(const QString& text, int milliseconds);
  void initProgressBar(int steps);
  void hideProgressBar();
  void makeProgressBarStep();

 private:
  QStatusBar* statusBar_;
  QProgressBar* progressBar_;
};
