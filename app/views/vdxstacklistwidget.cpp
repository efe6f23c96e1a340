// The list of open stacks.
#include "app/views/vdxstacklistwidget.h"

#include <QByteArray>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxshowntext.h"
#include "app/core/vdxstack.h"

namespace {

// Reads back the pointer that addStack stored under Qt::UserRole. Rows are matched to stacks by
// this address alone, never by name.
VDXStack* stackOf(const QListWidgetItem& item) {
  return item.data(Qt::UserRole).value<VDXStack*>();
}

// File names are 8-bit texts as the system takes them.
void showFileName(QListWidgetItem& item, const VDXStack& s) {
  item.setToolTip(
      VDXShownText::toolTip(QFile::decodeName(QByteArray::fromStdString(s.getFilename()))));
}

}  // namespace

VDXStackListWidget::VDXStackListWidget(QWidget* parent)
    : QWidget(parent), list_(new QListWidget(this)), label_(new QLabel(this)) {
  // This forwards the list's signal as this widget's selectionChanged. Blocking this widget (not
  // the list) lets the list still change while the forwarded signal is dropped.
  connect(list_, &QListWidget::itemSelectionChanged, this, &VDXStackListWidget::selectionChanged);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label_);
  layout->addWidget(list_);
  // Starts the label at "Stacks [0]". Each add and remove calls updateLabel again, so the count
  // follows the rows.
  updateLabel();
}

void VDXStackListWidget::addStack(VDXStack& s) {
  auto* item = new QListWidgetItem(VDXShownText::name(s.getName()), list_);
  item->setData(Qt::UserRole, QVariant::fromValue(&s));
  showFileName(*item, s);
  updateLabel();
}

void VDXStackListWidget::removeStack(VDXStack& s) {
  // itemOf gives null for a stack with no row, and deleting null does nothing. A second removal
  // therefore only refreshes the label.
  delete itemOf(s);
  updateLabel();
}

void VDXStackListWidget::setSelectedStack(const VDXStack& s) {
  const QSignalBlocker blocker(this);
  // Every row is visited rather than stopping at the first match, so all other rows are
  // deselected. If s has no row, nothing stays selected.
  for (int row = 0; row < list_->count(); ++row) {
    QListWidgetItem* item = list_->item(row);
    item->setSelected(stackOf(*item) == &s);
  }
}

void VDXStackListWidget::clearSelected() {
  const QSignalBlocker blocker(this);
  for (int row = list_->count() - 1; row >= 0; --row) list_->item(row)->setSelected(false);
}

std::vector<VDXStack*> VDXStackListWidget::selectedStacks() const {
  std::vector<VDXStack*> stacks;
  for (const QListWidgetItem* item : list_->selectedItems()) stacks.push_back(stackOf(*item));
  return stacks;
}

void VDXStackListWidget::setSelectionMode(QAbstractItemView::SelectionMode mode) {
  list_->setSelectionMode(mode);
}

void VDXStackListWidget::stackNameEvent(VDXStackNameEvent& e) {
  // The row is looked up inside the deferred work, so a row removed before the work runs is
  // skipped.
  VDXGuiGuard::runDeferred([&] {
    if (QListWidgetItem* item = itemOf(e.getStack()))
      item->setText(VDXShownText::name(e.getStack().getName()));
  });
}

void VDXStackListWidget::stackFileNameEvent(VDXStackFileNameEvent& e) {
  VDXGuiGuard::runDeferred([&] {
    if (QListWidgetItem* item = itemOf(e.getStack())) showFileName(*item, e.getStack());
  });
}

// A linear search comparing stored addresses; it returns null when s has no row.
QListWidgetItem* VDXStackListWidget::itemOf(const VDXStack& s) const {
  for (int row = 0; row < list_->count(); ++row)
    if (stackOf(*list_->item(row)) == &s) return list_->item(row);
  return nullptr;
}

void VDXStackListWidget::updateLabel() {
  // For example, three rows give "Stacks [3]".
  label_->setText(QStringLiteral("Stacks [%1]").arg(list_->count()));
}
