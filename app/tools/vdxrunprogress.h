// VDXRunProgress: the progress dialog of a tool run made of several parts
// (the stages of a computation, the sections of a range), with its Cancel.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <string>

#include "app/widgets/vdxprogressdialog.h"
#include "foundation/progressproxy.h"

// Monitor the run's computations with it (addMonitor on each), or relay
// them through it. Step k of n of part p out of P shows as (p + k / n) / P
// of the bar; texts become the label. A Cancel in the dialog cancels the
// computation that is notifying (through the relay), and from then on the
// relay passes nothing on, so the dialog stays closed while the
// computation winds down; the owner asks wasCanceled() between parts.
//
// The dialog is modal over the parent and shown from the start. Each
// report it is given repaints it and processes pending events, the user's
// included, which costs far more than a step of most computations (an
// isotropy filter reports 51,200 steps): so the relay passes the first
// step report on, and then one at most every 100 ms; texts always. GUI
// thread only.
class VDXRunProgress : public ProgressProxy {
 public:
  VDXRunProgress(QWidget* parent, const QString& title, unsigned int parts);
  ~VDXRunProgress() override;

  // The part now running (0 .. parts - 1) and, when not empty, its label.
  void setPart(unsigned int part, const QString& label = QString());
  bool wasCanceled() const;

  using ProgressProxy::subjectProgressed;
  void subjectProgressed(unsigned int step, unsigned int total) override;
  void subjectProgressed(const std::string& message) override;

  VDXProgressDialog& dialog() { return dialog_; }

 private:
  static constexpr unsigned int kScale = 10000;
  static constexpr int kReportInterval = 100;  // ms

  VDXProgressDialog dialog_;
  QElapsedTimer sinceReport_;
  unsigned int parts_;
  unsigned int part_ = 0;
};
