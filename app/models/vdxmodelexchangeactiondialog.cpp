// The question of a model transfer when the name is taken.
#include "app/models/vdxmodelexchangeactiondialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/vdxshowntext.h"

// choice_ starts at None, so Cancel, which only rejects, or closing the window leaves 3; the three
// choice buttons each set it and accept.
VDXModelExchangeActionDialog::VDXModelExchangeActionDialog(QWidget* parent)
    : QDialog(parent),
      choice_(None),
      forAll_(new QCheckBox(QStringLiteral(" apply for all models"), this)) {
  auto* replace = new QPushButton(QStringLiteral("Replace"), this);
  auto* duplicate = new QPushButton(QStringLiteral("Duplicate"), this);
  auto* append = new QPushButton(QStringLiteral("Append"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  connect(replace, &QPushButton::clicked, this, &VDXModelExchangeActionDialog::replaceClicked);
  connect(duplicate, &QPushButton::clicked, this, &VDXModelExchangeActionDialog::duplicateClicked);
  connect(append, &QPushButton::clicked, this, &VDXModelExchangeActionDialog::appendClicked);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(5);
  buttons->addStretch();
  // Left to right after the stretch: Replace, Duplicate, Append, Cancel.
  for (QPushButton* button : {replace, duplicate, append, cancel}) buttons->addWidget(button);
  auto* check = new QHBoxLayout;
  check->setSpacing(5);
  check->addStretch();
  check->addWidget(forAll_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addLayout(check);
}

void VDXModelExchangeActionDialog::setModelName(const QString& name) {
  setWindowTitle(QStringLiteral("Action for ") + VDXShownText::name(name));
}

// Reads the check box whenever asked, so callers read it after exec returns.
bool VDXModelExchangeActionDialog::getForAll() const { return forAll_->isChecked(); }

void VDXModelExchangeActionDialog::replaceClicked() { choose(Replace); }

void VDXModelExchangeActionDialog::duplicateClicked() { choose(Duplicate); }

void VDXModelExchangeActionDialog::appendClicked() { choose(Append); }

// The choice is stored before accept so it is already set when exec returns.
void VDXModelExchangeActionDialog::choose(Choice choice) {
  choice_ = choice;
  accept();
}
