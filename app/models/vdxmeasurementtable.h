// VDXMeasurementTable: what the model and item tables of the analysis
// window share: their units, their number forms and the work they compute
// under.
#pragma once

#include <QString>

#include "app/widgets/vdxtablewidget.h"

class Stack;
class VDXSheetWork;

// Numbers are shown as QString::number(v, 'g', 6) (six significant digits,
// whichever of fixed and exponent form is shorter; the locale plays no
// part), a value that is not a finite number (the centre of an item
// without vertices) as "NA", counts as decimal integers. Unit texts are
// built from the symbol of the stack's length unit u: "[u]", "[u^2]" and
// "[u^3]"; a title such as "Area\n[µm^2]" shows on two lines.
class VDXMeasurementTable : public VDXTableWidget {
  Q_OBJECT

 public:
  explicit VDXMeasurementTable(QWidget* parent);
  ~VDXMeasurementTable() override;

  // The work of the window the table belongs to (null: none); the table
  // computes under it and stops when it is told to.
  void setWork(VDXSheetWork* work) { work_ = work; }

  // The titles and the rows, from the table's stack and what it shows.
  virtual void updateHeaders() = 0;
  virtual void updateContents() = 0;

 protected:
  // Empties the table; then, when `ready` (the table has what it shows)
  // and the stack is still there, makes the titles and, unless the work
  // was told to stop, the rows, every other one shaded.
  void refill(bool ready);
  VDXSheetWork* work() const { return work_; }
  // The work was told to stop: the table computes no rows. It keeps (or
  // makes) its titles unless the stack is gone: then it reads nothing of
  // the stack.
  bool stopRequested() const;
  bool stackGone() const;
  // Empties the table, titles included (row and column counts 0).
  void clearSheet();

  static QString lengthText(const Stack& stack);
  static QString areaText(const Stack& stack);
  static QString volumeText(const Stack& stack);
  // "NA" when the value is not a finite number (not available).
  static QString number(double value);
  // "NA" for a negative measure too.
  static QString measure(double value);

 private:
  VDXSheetWork* work_ = nullptr;
};
