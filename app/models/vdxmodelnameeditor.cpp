// The name box of the model dialogs.
#include "app/models/vdxmodelnameeditor.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/core/vdxshowntext.h"

VDXModelNameEditor::VDXModelNameEditor(QWidget* parent) : QWidget(parent) {
  auto* const box = new QGroupBox(QStringLiteral("Name"), this);
  text_ = new QLineEdit(box);
  auto* const boxLayout = new QVBoxLayout(box);
  boxLayout->addWidget(text_);
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box);
  connect(text_, &QLineEdit::textEdited, this, &VDXModelNameEditor::modified);
}

void VDXModelNameEditor::setName(const std::string& name) {
  const bool cut = !VDXShownText::fits(name, VDXShownText::kNameLength);
  cutName_ = cut ? name : std::string();
  text_->setReadOnly(cut);
  text_->setText(VDXShownText::name(name));
}

void VDXModelNameEditor::clear() {
  cutName_.clear();
  text_->setReadOnly(false);
  text_->clear();
}

std::string VDXModelNameEditor::getName() const {
  const QString name = cutName_.empty() ? text_->text() : QString::fromStdString(cutName_);
  return name.simplified().toStdString();
}
