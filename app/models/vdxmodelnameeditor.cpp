// The name box of the model dialogs.
#include "app/models/vdxmodelnameeditor.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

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
  text_->setText(QString::fromStdString(name));
}

void VDXModelNameEditor::clear() { text_->clear(); }

std::string VDXModelNameEditor::getName() const { return text_->text().simplified().toStdString(); }
