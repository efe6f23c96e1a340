// VDXCurveResamplingDialog: a one-number dialog with a title and a label of
// the caller's (number of vertices, tolerance, origin).
#pragma once

#include <QDialog>
#include <QString>

class QInputBox;

// The value box ranges 0 to 100 until the caller sets its bounds; values
// set from code emit nothing. The tool follows numVerticesChanged live and
// runs the dialog modally.
class VDXCurveResamplingDialog : public QDialog {
  Q_OBJECT

 public:
  VDXCurveResamplingDialog(QWidget* parent, const QString& title, const QString& label);

  void setMinimum(int minimum);
  void setMaximum(int maximum);
  void setValue(int value);

 signals:
  void numVerticesChanged(int value);

 private:
  QInputBox* valueBox;
};
