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
  text_->setReadOnly(!VDXShownText::fits(name, VDXShownText::kNameLength));
  text_->setText(VDXShownText::name(name));
  name_ = name;
  // As the line edit gives it back, to be compared with what it gives later.
  shownName_ = text_->text();
}

void VDXModelNameEditor::clear() {
  name_.clear();
  shownName_.clear();
  text_->setReadOnly(false);
  text_->clear();
}

std::string VDXModelNameEditor::getName() const {
  const QString text = text_->text();
  if (text == shownName_) return name_;
  return text.simplified().toStdString();
}
