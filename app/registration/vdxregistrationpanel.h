// VDXRegistrationPanel: the registration window's section panel: the list
// of sections, navigation, display choices, the registration shown and the
// buttons that store or drop it.
#pragma once

#include <QFrame>

#include "app/core/canvasmode.h"
#include "stack/registration.h"

class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class StackSlice;
class VDXSliceListWidget;
class VDXStack;

// Passive: it shows what the mediator sets and emits what the user does.
// Setting the fields from code never emits registrationChanged; editing
// the angle emits it once, with the shifts shown. The angle field runs over
// [0, 360) with wrapping, so an angle outside it (automatic registrations
// give (-180, 180]) is shown as a - 360 floor(a / 360); the registration
// itself keeps its angle.
class VDXRegistrationPanel : public QFrame {
  Q_OBJECT

 public:
  explicit VDXRegistrationPanel(QWidget* parent);

  // Shows the stack's name and lists every section but the first (which
  // has no predecessor).
  void setStack(VDXStack& stack);
  // Empties the list and the fields (the stack is gone).
  void clear();
  // Selects the section in the list (no signal) and shows its and its
  // predecessor's names.
  void setSlice(StackSlice& slice);
  // Shows the registration, then enables "Restore".
  void setRegistration(const Registration& r);
  void setRestoreEnabled(bool on);

 signals:
  void sliceClicked(StackSlice& slice);
  void firstClicked();
  void nextClicked();
  void previousClicked();
  void lastClicked();
  void biggerClicked();
  void smallerClicked();
  void transparencyModeChanged(ImageTransparencyMode mode);
  void framesEnabled(bool on);
  void registrationChanged(const Registration& r);
  void resetClicked();
  void restoreClicked();
  void cancelClicked();
  void applyClicked();

 private slots:
  void sliceSelectionChange();
  void registrationChange();

 private:
  VDXStack* stack_;
  StackSlice* slice_;
  VDXSliceListWidget* sliceList_;
  QLineEdit* stackField_;
  QLineEdit* backgroundField_;
  QLineEdit* foregroundField_;
  QLineEdit* horShiftField_;
  QLineEdit* verShiftField_;
  QDoubleSpinBox* angleBox_;
  QPushButton* restoreButton_;
};
