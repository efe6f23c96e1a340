// VDXAutomaticRegistrationPanel: the registration window's panel that runs
// the automatic registration.
#pragma once

#include <QFrame>

#include "app/registration/vdxautomaticregistrationconfig.h"

class QCheckBox;
class QPushButton;

// A group box "Automatic registration (beta)" with the check box "Register
// all slices" and the buttons "Run" and "Cancel". "Cancel" is enabled only
// while a run over all sections goes on (setRunning), and "Run" only while
// none does.
class VDXAutomaticRegistrationPanel : public QFrame {
  Q_OBJECT

 public:
  explicit VDXAutomaticRegistrationPanel(QWidget* parent);

  void setRunning(bool running);

 signals:
  void runClicked(const VDXAutomaticRegistrationConfig& config);
  void cancelClicked();

 private slots:
  void runClicked();

 private:
  QCheckBox* allSlicesBox_;
  QPushButton* runButton_;
  QPushButton* cancelButton_;
};
