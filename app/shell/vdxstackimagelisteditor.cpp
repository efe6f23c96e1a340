// The image list of the new-stack dialog.
#include "app/shell/vdxstackimagelisteditor.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"
#include "app/core/vdxsettings.h"
#include "app/shell/vdxfiledialog.h"

VDXStackImageListEditor::VDXStackImageListEditor(QWidget* parent)
    : QFrame(parent),
      list(new QListWidget(this)),
      removeButton(new QPushButton(QStringLiteral("Remove"), this)) {
  // With sorting on, added files take sorted places, so getImageList returns file names in sorted
  // order, not in the order they were picked.
  list->setSortingEnabled(true);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Remove starts disabled because nothing is selected yet; selectionChange enables it.
  removeButton->setEnabled(false);
  auto* group = new QGroupBox(QStringLiteral("Images"), this);
  auto* add = new QPushButton(QStringLiteral("Add..."), group);
  // The button and the list move into the group box so the box's layout can hold them.
  removeButton->setParent(group);
  list->setParent(group);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(add);
  buttons->addWidget(removeButton);
  auto* column = new QVBoxLayout(group);
  column->addWidget(list, 1);
  column->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  // The frame cannot shrink below what its layout first asked for.
  setMinimumSize(minimumSizeHint());

  VDXGuiGuard::connect(add, &QPushButton::clicked, this, &VDXStackImageListEditor::addImages);
  VDXGuiGuard::connect(removeButton, &QPushButton::clicked, this,
                       &VDXStackImageListEditor::removeSelection);
  VDXGuiGuard::connect(list, &QListWidget::itemSelectionChanged, this,
                       &VDXStackImageListEditor::selectionChange);
}

// The names come back in row order, which is the list's sorted order.
QStringList VDXStackImageListEditor::getImageList() const {
  QStringList names;
  for (int row = 0; row < list->count(); ++row) names.append(list->item(row)->text());
  return names;
}

void VDXStackImageListEditor::addImages() {
  QFileDialog dialog(this, QString(), QString(), QString());
  detail::configureFileDialog(dialog, QStringLiteral("Select image files"),
                              QStringLiteral("*.tif *.TIF *.img"),
                              detail::FileChoice::ExistingFiles,
                              VDXSettings::settings.getInputDirectory(), QSize(400, 300));
  // A cancelled dialog changes neither the list nor the remembered input directory.
  if (VDXPrompter::current().exec(dialog) != QDialog::Accepted) return;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return;
  // No check is made against the rows already listed, so a file picked twice appears as two rows.
  list->addItems(files);
  // The folder is remembered only after files were added, so the next "Add..." opens there.
  VDXSettings::settings.setInputDirectory(dialog.directory());
}

void VDXStackImageListEditor::removeSelection() {
  // Rows are visited from the last one down, because takeItem shifts every later row up by one.
  // With rows 1 and 2 of 4 selected, row 2 goes first, then row 1, leaving rows 0 and 3. takeItem
  // hands the item over to the caller, so the caller deletes it.
  for (int row = list->count() - 1; row >= 0; --row)
    if (list->item(row)->isSelected()) delete list->takeItem(row);
}

void VDXStackImageListEditor::selectionChange() {
  // Remove is enabled only while at least one row is selected.
  removeButton->setEnabled(!list->selectedItems().isEmpty());
}
