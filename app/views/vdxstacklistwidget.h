// VDXStackListWidget: the open stacks by name under a count label, from
// which the user picks one stack (or several, where the owner allows it).
#pragma once

#include <QAbstractItemView>
#include <QWidget>
#include <vector>

#include "app/core/vdxeventclient.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class VDXStack;

// Each row shows a stack's name, its file name as the tool tip (none for a
// stack never saved), so that stacks of one name are told apart, and keeps
// a pointer to the stack (item data of role Qt::UserRole, a VDXStack*);
// the widget owns no stack. The owner adds a row as a stack opens and
// removes it as the stack closes; renames and new file names posted on the
// bus reach the rows by themselves. Selection made from code
// (setSelectedStack, clearSelected) never emits selectionChanged(), so an
// owner that reacts to the user is not called back by its own updates.
// GUI thread only.
class VDXStackListWidget : public QWidget, private VDXEventClient {
  Q_OBJECT

 public:
  // Label ("Stacks [0]") above the list, no spacing, no margins.
  explicit VDXStackListWidget(QWidget* parent);

  // Appends a row for s.
  void addStack(VDXStack& s);
  // Removes the row of s; nothing when s has none.
  void removeStack(VDXStack& s);
  // Selects the row of s alone.
  void setSelectedStack(const VDXStack& s);
  // Deselects every row.
  void clearSelected();
  // The stacks of the selected rows, in QListWidget::selectedItems() order.
  std::vector<VDXStack*> selectedStacks() const;
  // Single selection by default; a dialog that picks several stacks asks
  // for more.
  void setSelectionMode(QAbstractItemView::SelectionMode mode);

 signals:
  // Any change of the list's selection.
  void selectionChanged();

 private:
  void stackNameEvent(VDXStackNameEvent& e) override;
  void stackFileNameEvent(VDXStackFileNameEvent& e) override;

  QListWidgetItem* itemOf(const VDXStack& s) const;
  void updateLabel();

  QListWidget* list_;
  QLabel* label_;
};
