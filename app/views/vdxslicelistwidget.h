// VDXSliceListWidget: the sections of one stack, last section at the top,
// with a slider kept in step and a count label.
#pragma once

#include <QIcon>
#include <QWidget>
#include <vector>

#include "app/core/vdxeventclient.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QSlider;
class StackSlice;
class VDXStack;

// Row r shows section n - 1 - r of the n listed (the last section on top),
// and the slider's value is the section index, so row r stands at value
// n - 1 - r. A row's text is "R " for a registered section (a registration
// that is not null) or "- ", then the section name; its icon is a small
// square outlined in black, white while the section keeps both the
// stack's default spacing (its relative position equals the default) and
// the default pixel calibration, grey otherwise. Each row keeps a pointer
// to its section (item data of role Qt::UserRole, a StackSlice*); the
// widget owns no section.
//
// Texts and icons follow renames, registrations, spacing and calibration
// changes posted on the bus. The owner refills the list with setStack
// whenever it shows another stack or the stack's sections change.
// Selection made from code (setSelectedSlice) never emits
// selectionChanged(); moving the slider selects its row as the user's
// choice and does. Single selection. GUI thread only.
class VDXSliceListWidget : public QWidget, private VDXEventClient {
  Q_OBJECT

 public:
  // Label, list and slider, in that order, no spacing, no margins; then
  // clear().
  explicit VDXSliceListWidget(QWidget* parent);

  // Refills the list with the sections of s, the slider ranging over their
  // indexes (0 to 0 for a stack without sections) and enabled; nothing is
  // selected. The depths are resolved once for the whole stack, so this is
  // linear in the number of sections.
  void setStack(VDXStack& s);
  // Appends a row for s at the bottom.
  void addSlice(StackSlice& s);
  // Removes the row of s; nothing when s has none.
  void removeSlice(StackSlice& s);
  // Empties the list; the slider goes to 0, disabled, without signal.
  void clear();
  // Selects the row of s alone, makes it the current row, scrolls to it
  // and moves the slider to its index; deselects every row when s has
  // none. Linear in the rows.
  void setSelectedSlice(const StackSlice& s);
  // The sections of the selected rows, in QListWidget::selectedItems()
  // order.
  std::vector<StackSlice*> selectedSlices() const;

 signals:
  // Any change of the list's selection.
  void selectionChanged();

 private slots:
  // The slider follows the current row without announcing it.
  void currentRowChange(int row);
  // The row of the slider's value is scrolled to and selected.
  void sliderValueChange(int value);

 private:
  void stackRegistrationEvent(VDXStackRegistrationEvent& e) override;
  void stackSliceSpacingEvent(VDXStackSliceSpacingEvent& e) override;
  void stackImageCalibrationEvent(VDXStackImageCalibrationEvent& e) override;
  void sliceNameEvent(VDXSliceNameEvent& e) override;
  void sliceSpacingEvent(VDXSliceSpacingEvent& e) override;
  void sliceImageCalibrationEvent(VDXSliceImageCalibrationEvent& e) override;

  // Whether the rows show sections of s.
  bool listsStack(const VDXStack& s) const;
  // Rebuilds every row's text, or every row's icon.
  void rebuildTexts();
  void rebuildIcons();
  // Rebuilds the text and icon of the row of s, if it has one.
  void rebuildRow(StackSlice& s);

  void appendRow(StackSlice& s, float relativePosition);
  // The row of s and its item; -1 and null when it has none. Linear.
  int rowOf(const StackSlice& s) const;
  QListWidgetItem* itemOf(const StackSlice& s) const;
  static QString buildSliceText(const StackSlice& s);
  // The icon of a section whose relative position is the one given.
  QIcon buildSliceIcon(const StackSlice& s, float relativePosition) const;
  // Paints the two icons at the size the default font asks for.
  void paintIcons();
  void updateLabel();

  QListWidget* list_;
  QLabel* label_;
  QSlider* slider_;
  // The only two icons a row can show: every row shares them.
  QIcon defaultsIcon_;
  QIcon ownSettingsIcon_;
};
