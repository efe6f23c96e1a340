// VDXProgressProxy: a progress relay that turns core progress
// notifications into Qt signals, so that a worker thread can report to the
// GUI thread.
#pragma once

#include <QObject>
#include <QString>
#include <string>

#include "foundation/progressproxy.h"

// A core ProgressProxy (a monitor and a subject) that is also a Qt object.
// Every notification it sends goes first to its core monitors, on the
// notifying thread, and then out as a signal: started(), finished() and
// canceled() (their texts do not cross), progressed(QString) and
// progressed(uint,uint). addMonitor(VDXProgressProxy&) connects those
// signals to another relay's slots with queued connections, so the other
// relay receives them on its own thread and passes them on in turn (to its
// core monitors, then its own signals): relays chain hop by hop, each hop
// on the thread of its receiving object, and texts and numbers are copied
// into the queued calls, so the two sides share no data.
//
// Cancellation does not travel back over the signals: cancel() cancels the
// core subject this relay is being notified by at that moment (if any) and
// sets its own flag. A relay that must stop a worker overrides cancel();
// the worker polls the flag of its own subject. The core monitor list is not
// locked: set up monitors and connections before the worker starts. Texts
// are converted as UTF-8.
class VDXProgressProxy : public QObject, public ProgressProxy {
  Q_OBJECT

 public:
  // No monitors, not canceled, no current subject; no Qt parent.
  VDXProgressProxy();
  ~VDXProgressProxy() override;

  using ProgressSubject::addMonitor;
  // Connects this relay's five signals to the target's slots, queued:
  // started to subjectStarted, finished to subjectFinished, canceled to
  // subjectCanceled and both progressed to subjectProgressed. Adding a
  // target twice connects twice.
  void addMonitor(VDXProgressProxy& target);

  using ProgressProxy::subjectCanceled;
  using ProgressProxy::subjectFinished;
  using ProgressProxy::subjectProgressed;
  using ProgressProxy::subjectStarted;

 public slots:
  void cancel() override;

 protected slots:
  void notifyStarted(const std::string& message = std::string()) override;
  void notifyFinished(const std::string& message = std::string()) override;
  void notifyCanceled(const std::string& message = std::string()) override;
  void notifyProgressed(const std::string& message = std::string()) override;
  void notifyProgressed(unsigned int step, unsigned int total) override;

  // The far side of a queued connection: relayed as notifications with the
  // empty text (start, finish, cancel) or with the text and numbers.
  virtual void subjectStarted();
  virtual void subjectFinished();
  virtual void subjectCanceled();
  virtual void subjectProgressed(const QString& message);
  void subjectProgressed(unsigned int step, unsigned int total) override;

 signals:
  void started();
  void finished();
  void canceled();
  void progressed(const QString& message);
  void progressed(unsigned int step, unsigned int total);
};
