// VDXCreateVideoDialog: the small non-modal dialog of a video recording:
// the frame rate, the frames and seconds recorded, and Record, Stop and
// Cancel.
#pragma once

#include <QDialog>

class QInputBox;
class QLabel;
class QPushButton;

// A passive dialog: " Record " and " Stop " switch the buttons and announce
// themselves; " Cancel " rejects the dialog; a change of the rate (15 to
// 30 frames per second, 20 at first) is announced with frameChanged.
// " Stop " starts disabled.
class VDXCreateVideoDialog : public QDialog {
  Q_OBJECT

 public:
  explicit VDXCreateVideoDialog(QWidget* parent);

  // The frame rate chosen.
  int getFrame() const;
  // Shows n frames and their duration in whole seconds at the rate chosen.
  void setFrameRecord(int n);

 public slots:
  // " Record " disabled, " Stop " and " Cancel " enabled, both counts 0.
  void startClicked();
  // " Record " enabled, " Stop " disabled, " Cancel " enabled.
  void stopClicked();

 signals:
  void videoStartClicked();
  void videoStopClicked();
  void frameChanged(int framesPerSecond);

 private:
  QInputBox* frameRateBox_;
  QLabel* frameCountLabel_;
  QLabel* durationLabel_;
  QPushButton* recordButton_;
  QPushButton* stopButton_;
  QPushButton* cancelButton_;
};
