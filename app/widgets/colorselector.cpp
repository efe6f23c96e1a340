// The colour swatch button.
#include "app/widgets/colorselector.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "app/core/vdxprompter.h"

// updateDisplay at the end paints the button in the initial red before the widget is first shown.
ColorSelector::ColorSelector(QWidget* parent)
    : QWidget(parent), value_(255, 0, 0), button(new QPushButton(this)) {
  connect(button, &QPushButton::clicked, this, &ColorSelector::runColorDialog);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(button);
  updateDisplay();
}

void ColorSelector::setValue(const QColor& c) {
  value_ = c;
  updateDisplay();
}

void ColorSelector::runColorDialog() {
  // Only a valid colour from the prompter replaces value_ and is announced.
  const QColor chosen = VDXPrompter::current().color(value_, this, QString());
  if (!chosen.isValid()) return;
  value_ = chosen;
  updateDisplay();
  emit valueChanged(value_);
}

void ColorSelector::updateDisplay() {
  // Only red, green and blue go into the style sheet, so the colour's alpha does not show on the
  // button.
  button->setStyleSheet(QStringLiteral("background-color:rgb(%1,%2,%3)")
                            .arg(value_.red())
                            .arg(value_.green())
                            .arg(value_.blue()));
}
