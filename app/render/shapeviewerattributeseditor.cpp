// The drawing attributes panel.
#include "app/render/shapeviewerattributeseditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/core/vdxguiguard.h"
#include "app/core/vdxprompter.h"

namespace {

// The index in each table equals the enum's code, and the combo boxes are filled in this order, so
// an item's index is its code. Entry 0 is empty and stands for undefined.
const char* const kDisplayModeTexts[] = {"", "Symbol", "Curve", "Symbol+Curve", "Mesh", "Surface"};
const char* const kVertexSymbolTexts[] = {"", "Dot", "Sphere", "Cube", "Tetrahedron", "Diamond"};

// A QSpinBox shows its special value text at its minimum, so -1 appears as a blank. Every value
// from 0 upward is defined.
QSpinBox* attributeSpinBox(QWidget* parent, int maximum) {
  auto* const box = new QSpinBox(parent);
  box->setRange(-1, maximum);
  box->setSingleStep(1);
  box->setSpecialValueText(QStringLiteral(" "));
  return box;
}

// Starts partly checked, which reads back as undefined.
QCheckBox* tristateBox(const QString& text, QWidget* parent) {
  auto* const box = new QCheckBox(text, parent);
  box->setTristate(true);
  box->setCheckState(Qt::PartiallyChecked);
  return box;
}

// Shows a float attribute in its box: -1 (blank) when unset, else truncated
// toward zero. The box's range is applied before the conversion, which is
// undefined for NaN, infinities and values beyond int: above the maximum
// shows the maximum, below -1 (NaN too) shows blank, as the box would.
void showValue(QSpinBox& box, bool set, float value) {
  // The negated comparison also catches NaN. Examples: 2.7 shows 2, -0.5 shows 0 and so is
  // defined, and 5000 in the symbol size box shows 1000.
  if (!set || !(value > -1.0f))
    box.setValue(-1);
  else if (value >= static_cast<float>(box.maximum()))
    box.setValue(box.maximum());
  else
    box.setValue(static_cast<int>(value));
}

void showFlag(QCheckBox& box, bool set, bool value) {
  box.setCheckState(set ? (value ? Qt::Checked : Qt::Unchecked) : Qt::PartiallyChecked);
}

}  // namespace

// Every control is parented to inner, so Qt deletes it with the panel. The labels and controls
// arrays are parallel, one row each.
ShapeViewerAttributesEditor::ShapeViewerAttributesEditor(QWidget* parent)
    : QFrame(parent), immediate_(false) {
  auto* const inner = new QFrame(this);
  displayModeBox_ = new QComboBox(inner);
  for (const char* text : kDisplayModeTexts) displayModeBox_->addItem(QString::fromLatin1(text));
  vertexSymbolBox_ = new QComboBox(inner);
  for (const char* text : kVertexSymbolTexts) vertexSymbolBox_->addItem(QString::fromLatin1(text));
  symbolSizeBox_ = attributeSpinBox(inner, 1000);
  lineWidthBox_ = attributeSpinBox(inner, 100);
  opacityBox_ = attributeSpinBox(inner, 255);
  shininessBox_ = attributeSpinBox(inner, 128);
  smoothingBox_ = attributeSpinBox(inner, 25);
  colorButton_ = new QPushButton(QStringLiteral("Select..."), inner);
  beginCapBox_ = tristateBox(QStringLiteral("Off"), inner);
  endCapBox_ = tristateBox(QStringLiteral("Off"), inner);
  visibleBox_ = tristateBox(QStringLiteral("On"), inner);

  auto* const grid = new QGridLayout(inner);
  grid->setSpacing(5);
  grid->setContentsMargins(5, 5, 5, 5);
  const QString labels[] = {"Display mode", "Vertex symbol", "Symbol size", "Line width",
                            "Opacity",      "Shininess",     "Smoothing",   "Color",
                            "Begin cap",    "End cap",       "Visible"};
  QWidget* const controls[] = {displayModeBox_, vertexSymbolBox_, symbolSizeBox_, lineWidthBox_,
                               opacityBox_,     shininessBox_,    smoothingBox_,  colorButton_,
                               beginCapBox_,    endCapBox_,       visibleBox_};
  // The count must match both arrays; a new control needs an entry in each.
  for (int row = 0; row < 11; ++row) {
    grid->addWidget(new QLabel(labels[row], inner), row, 0);
    grid->addWidget(controls[row], row, 1);
  }

  using E = ShapeViewerAttributesEditor;
  // QComboBox::activated fires only on a user's choice. valueChanged and stateChanged also fire on
  // calls made from code, which is why setAttributes blocks them.
  for (QComboBox* const box : {displayModeBox_, vertexSymbolBox_})
    VDXGuiGuard::connect(box, qOverload<int>(&QComboBox::activated), this, &E::attributeChange);
  for (QSpinBox* const box :
       {symbolSizeBox_, lineWidthBox_, opacityBox_, shininessBox_, smoothingBox_})
    VDXGuiGuard::connect(box, qOverload<int>(&QSpinBox::valueChanged), this, &E::attributeChange);
  for (QCheckBox* const box : {beginCapBox_, endCapBox_, visibleBox_})
    VDXGuiGuard::connect(box, &QCheckBox::stateChanged, this, &E::attributeChange);

  applyButton_ = new QPushButton(QStringLiteral("Apply"), this);
  cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
  VDXGuiGuard::connect(applyButton_, &QPushButton::clicked, this, &E::applyUserChanges);
  VDXGuiGuard::connect(cancelButton_, &QPushButton::clicked, this, &E::cancelUserChanges);
  VDXGuiGuard::connect(colorButton_, &QPushButton::clicked, this, &E::runColorSelection);
  buttonLayout_ = new QHBoxLayout;
  buttonLayout_->setContentsMargins(5, 5, 5, 5);
  buttonLayout_->setSpacing(5);
  buttonLayout_->addStretch();
  buttonLayout_->addWidget(applyButton_);
  buttonLayout_->addWidget(cancelButton_);
  buttonLayout_->addStretch();
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(5);
  layout->addWidget(inner);
  layout->addLayout(buttonLayout_);

  // Must come after both layouts are built, because the size hint is computed from them.
  setFixedSize(minimumSizeHint());
  setEnabled(false);
}

ShapeViewerAttributesEditor::~ShapeViewerAttributesEditor() = default;

// Hiding the buttons without disabling the layout would still leave room for them; a repeated call
// changes nothing.
void ShapeViewerAttributesEditor::setImmediate(bool on) {
  if (on == immediate_) return;
  immediate_ = on;
  applyButton_->setVisible(!on);
  cancelButton_->setVisible(!on);
  buttonLayout_->setEnabled(!on);
}

// A code outside 0..5 yields an empty QString instead of indexing past the table.
QString ShapeViewerAttributesEditor::displayModeString(DisplayModeGL mode) const {
  const int code = static_cast<int>(mode);
  return code >= 0 && code <= 5 ? QString::fromLatin1(kDisplayModeTexts[code]) : QString();
}

QString ShapeViewerAttributesEditor::vertexSymbolString(VertexSymbolGL symbol) const {
  const int code = static_cast<int>(symbol);
  return code >= 0 && code <= 5 ? QString::fromLatin1(kVertexSymbolTexts[code]) : QString();
}

// The search starts at 1, so the empty entry and any unknown text both map to None, which
// getAttributes treats as undefined.
DisplayModeGL ShapeViewerAttributesEditor::displayModeCode(const QString& text) const {
  for (int code = 1; code <= 5; ++code)
    if (text == QLatin1String(kDisplayModeTexts[code])) return static_cast<DisplayModeGL>(code);
  return DisplayModeGL::None;
}

VertexSymbolGL ShapeViewerAttributesEditor::vertexSymbolCode(const QString& text) const {
  for (int code = 1; code <= 5; ++code)
    if (text == QLatin1String(kVertexSymbolTexts[code])) return static_cast<VertexSymbolGL>(code);
  return VertexSymbolGL::None;
}

// When no entry matches, the current selection is left as it was.
void ShapeViewerAttributesEditor::selectDisplayMode(DisplayModeGL mode) {
  const int index = displayModeBox_->findText(displayModeString(mode));
  if (index >= 0) displayModeBox_->setCurrentIndex(index);
}

void ShapeViewerAttributesEditor::selectVertexSymbol(VertexSymbolGL symbol) {
  const int index = vertexSymbolBox_->findText(vertexSymbolString(symbol));
  if (index >= 0) vertexSymbolBox_->setCurrentIndex(index);
}

void ShapeViewerAttributesEditor::setAttributes(const ShapePainterAttributesGL& a) {
  // The controls' own signals reach attributeChange(); nothing may leave.
  const QSignalBlocker blocker(this);
  const QSignalBlocker blockers[] = {
      QSignalBlocker(displayModeBox_), QSignalBlocker(vertexSymbolBox_),
      QSignalBlocker(symbolSizeBox_),  QSignalBlocker(lineWidthBox_),
      QSignalBlocker(opacityBox_),     QSignalBlocker(shininessBox_),
      QSignalBlocker(smoothingBox_),   QSignalBlocker(beginCapBox_),
      QSignalBlocker(endCapBox_),      QSignalBlocker(visibleBox_)};
  selectDisplayMode(a.useDisplayMode() ? a.getDisplayMode() : DisplayModeGL::None);
  selectVertexSymbol(a.useVertexSymbol() ? a.getVertexSymbol() : VertexSymbolGL::None);
  // Unset attributes pass 0 because their getters would throw; showValue ignores the value when
  // set is false.
  showValue(*symbolSizeBox_, a.useSymbolSize(), a.useSymbolSize() ? a.getSymbolSize() : 0);
  showValue(*lineWidthBox_, a.useLineWidth(), a.useLineWidth() ? a.getLineWidth() : 0);
  showValue(*opacityBox_, a.useTransparency(), a.useTransparency() ? a.getTransparency() : 0);
  showValue(*shininessBox_, a.useShininess(), a.useShininess() ? a.getShininess() : 0);
  // Smoothing is an int and is passed straight in; QSpinBox::setValue clamps it, so 40 shows 25.
  smoothingBox_->setValue(a.useSmoothing() ? a.getSmoothing() : -1);
  // The colour has no control to display it, so it is kept here and read back by getAttributes.
  if (a.useColor())
    color_ = a.getColor();
  else
    color_.reset();
  // The && keeps the getter from being called, and so from throwing, when the flag is unset.
  showFlag(*beginCapBox_, a.hasBeginCapFlag(), a.hasBeginCapFlag() && a.getBeginCapFlag());
  showFlag(*endCapBox_, a.hasEndCapFlag(), a.hasEndCapFlag() && a.getEndCapFlag());
  showFlag(*visibleBox_, a.useVisibility(), a.useVisibility() && a.getVisibility());
  // Recorded last; cancelUserChanges shows this set again.
  attributes_ = a;
}

ShapePainterAttributesGL ShapeViewerAttributesEditor::getAttributes() const {
  // clear() is needed because a new set holds defaults such as line width 1; without it those
  // defaults would appear in the result as if the user had defined them.
  ShapePainterAttributesGL a;
  a.clear();
  const VertexSymbolGL symbol = vertexSymbolCode(vertexSymbolBox_->currentText());
  if (symbol != VertexSymbolGL::None) a.setVertexSymbol(symbol);
  // A value of 0 is defined and is set; only -1 leaves the attribute unset.
  if (symbolSizeBox_->value() >= 0) a.setSymbolSize(static_cast<float>(symbolSizeBox_->value()));
  if (lineWidthBox_->value() >= 0) a.setLineWidth(static_cast<float>(lineWidthBox_->value()));
  if (opacityBox_->value() >= 0) a.setTransparency(static_cast<float>(opacityBox_->value()));
  if (shininessBox_->value() >= 0) a.setShininess(static_cast<float>(shininessBox_->value()));
  if (smoothingBox_->value() >= 0) a.setSmoothing(smoothingBox_->value());
  // The colour can be made undefined again only through setAttributes or clear, never from a
  // control.
  if (color_) a.setColor(*color_);
  if (beginCapBox_->checkState() != Qt::PartiallyChecked)
    a.setBeginCapFlag(beginCapBox_->checkState() == Qt::Checked);
  if (endCapBox_->checkState() != Qt::PartiallyChecked)
    a.setEndCapFlag(endCapBox_->checkState() == Qt::Checked);
  if (visibleBox_->checkState() != Qt::PartiallyChecked)
    a.setVisibility(visibleBox_->checkState() == Qt::Checked);
  const DisplayModeGL mode = displayModeCode(displayModeBox_->currentText());
  if (mode != DisplayModeGL::None) a.setDisplayMode(mode);
  return a;
}

// Also empties the recorded set, so Cancel afterwards shows nothing defined.
void ShapeViewerAttributesEditor::clear() {
  ShapePainterAttributesGL none;
  none.clear();
  setAttributes(none);
}

// In Apply/Cancel mode a change is only shown; nothing leaves the panel until applyUserChanges.
void ShapeViewerAttributesEditor::attributeChange() {
  if (immediate_) emit attributesChanged();
}

// Records the shown set before announcing it, so an owner handling attributesChanged reads it with
// getAttributes().
void ShapeViewerAttributesEditor::applyUserChanges() {
  attributes_ = getAttributes();
  emit attributesChanged();
}

// setAttributes also resets color_ from the recorded set, so a colour chosen but not applied is
// discarded along with the other changes.
void ShapeViewerAttributesEditor::cancelUserChanges() {
  const ShapePainterAttributesGL recorded = attributes_;
  setAttributes(recorded);
}

void ShapeViewerAttributesEditor::runColorSelection() {
  // With no colour, an invalid QColor is passed as the starting value.
  const QColor initial = color_ ? QColor((*color_)[0], (*color_)[1], (*color_)[2]) : QColor();
  const QColor chosen = VDXPrompter::current().color(initial, this, QStringLiteral("Color"));
  // An invalid colour from the prompter leaves color_ as it was and announces nothing.
  if (!chosen.isValid()) return;
  color_ = Vector<int>{chosen.red(), chosen.green(), chosen.blue()};
  // Goes through attributeChange, so the new colour is announced only in immediate mode; otherwise
  // it waits for Apply.
  attributeChange();
}
