// The button row of the small dialogs.
#include "app/widgets/vdxdialogbuttons.h"

#include <QDialog>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace detail {

// Both buttons are children of the dialog; the grid layout takes its parent when added to
// `layout`.
void addCancelOkRow(QDialog& dialog, QVBoxLayout& layout) {
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  auto* row = new QGridLayout;
  // Cancel sits in column 0 and OK in column 1, each centred in its cell rather than stretched to
  // fill it.
  row->addWidget(cancel, 0, 0, Qt::AlignCenter);
  row->addWidget(ok, 0, 1, Qt::AlignCenter);
  layout.addLayout(row);
}

}  // namespace detail
