// VDXModelExchangeActionDialog: the question asked when a model being
// transferred meets a model of the same name in the target stack.
#pragma once

#include <QDialog>

class QCheckBox;

// "Replace", "Duplicate", "Append" and "Cancel" above the check box
// " apply for all models". The choice is 0 Replace, 1 Duplicate, 2 Append,
// or 3 when the dialog was cancelled or closed.
class VDXModelExchangeActionDialog : public QDialog {
  Q_OBJECT

 public:
  enum Choice { Replace = 0, Duplicate = 1, Append = 2, None = 3 };

  explicit VDXModelExchangeActionDialog(QWidget* parent);

  // The title becomes "Action for " + name.
  void setModelName(const QString& name);
  int getChoice() const { return choice_; }
  bool getForAll() const;

 public slots:
  void replaceClicked();
  void duplicateClicked();
  void appendClicked();

 private:
  void choose(Choice choice);

  int choice_;
  QCheckBox* forAll_;
};
