// The stack and section properties editor.
#include "app/shell/vdxstackpropertieseditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <vector>

#include "app/core/vdxshowntext.h"
#include "app/widgets/vdxnumbertext.h"
#include "app/widgets/vdxpixelcalibrationeditor.h"
#include "stack/stackfiletext.h"

// Builds every widget inside the group box and lays them out in a two-column grid. The pixel
// calibration editor and the image-path box each span both columns.
VDXStackPropertiesEditor::VDXStackPropertiesEditor(QWidget* parent, bool sliceMode)
    : QFrame(parent) {
  auto* group = new QGroupBox(
      sliceMode ? QStringLiteral("Slice properties") : QStringLiteral("Stack properties"), this);
  absolutePathBox = new QCheckBox(QStringLiteral("Store absolute path to images"), group);
  lengthUnitBox = new QComboBox(group);
  nameEdit = new QLineEdit(group);
  nameEdit->setObjectName(QStringLiteral("name"));
  sliceSpacingEdit = new QLineEdit(QStringLiteral("1.0"), group);
  sliceSpacingEdit->setObjectName(QStringLiteral("sliceSpacing"));
  pixelCalibrationEditor = new VDXPixelCalibrationEditor(group);
  // Records the default "1.0" as the shown spacing, so an untouched editor reports no spacing
  // edit.
  shownSpacing = sliceSpacingEdit->text();

  // The three tables are read in parallel: index k of each describes one unit, and every combo
  // item keeps that unit's scale as its data, which findData and getLengthUnit read back.
  const std::vector<int> scales = LengthUnit::availableScales();
  const std::vector<std::string> names = LengthUnit::availableNames();
  const std::vector<std::string> symbols = LengthUnit::availableSymbols();
  for (std::size_t k = 0; k < scales.size(); ++k)
    lengthUnitBox->addItem(QString::fromStdString(names[k] + " (" + symbols[k] + ")"), scales[k]);
  // Makes current the item whose data is -6. If no item has that scale, findData gives -1 and no
  // item is current.
  lengthUnitBox->setCurrentIndex(lengthUnitBox->findData(-6));
  // In slice mode the unit stays visible but cannot be changed, while the path box is hidden.
  lengthUnitBox->setEnabled(!sliceMode);
  absolutePathBox->setVisible(!sliceMode);

  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(5, 5, 5, 5);
  grid->setSpacing(5);
  grid->addWidget(
      new QLabel(sliceMode ? QStringLiteral("Slice name") : QStringLiteral("Stack name"), group),
      0, 0);
  grid->addWidget(nameEdit, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Length unit"), group), 1, 0);
  grid->addWidget(lengthUnitBox, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Slice spacing"), group), 2, 0);
  grid->addWidget(sliceSpacingEdit, 2, 1);
  grid->addWidget(pixelCalibrationEditor, 4, 0, 1, 2);
  grid->addWidget(absolutePathBox, 5, 0, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);

  // textEdited and clicked fire only on user action, not on setText or setChecked.
  // currentIndexChanged also fires when code changes the index, so owners block signals while
  // loading.
  connect(nameEdit, &QLineEdit::textEdited, this, &VDXStackPropertiesEditor::modified);
  connect(sliceSpacingEdit, &QLineEdit::textEdited, this, &VDXStackPropertiesEditor::modified);
  connect(lengthUnitBox, &QComboBox::currentIndexChanged, this,
          &VDXStackPropertiesEditor::modified);
  connect(pixelCalibrationEditor, &VDXPixelCalibrationEditor::modified, this,
          &VDXStackPropertiesEditor::modified);
  connect(absolutePathBox, &QCheckBox::clicked, this, &VDXStackPropertiesEditor::modified);
}

void VDXStackPropertiesEditor::setName(const std::string& name, bool select) {
  // A name too long to show shows cut, read-only: never edited, it is
  // never written back.
  nameEdit->setReadOnly(!VDXShownText::fits(name, VDXShownText::kNameLength));
  // shownName is read back from the edit, so it holds exactly the possibly cut text that was
  // displayed.
  nameEdit->setText(VDXShownText::name(name));
  shownName = nameEdit->text();
  if (select) nameEdit->selectAll();
}

std::string VDXStackPropertiesEditor::getName() const {
  // For example, "  a   b " comes back as "a b", UTF-8 encoded.
  return nameEdit->text().simplified().toStdString();
}

bool VDXStackPropertiesEditor::validName() const {
  const std::string name = getName();
  // A name of only white space simplifies to empty and is invalid.
  return !name.empty() && stackFileHoldsText(name);
}

// Compares raw text, so adding only spaces counts as an edit even when getName returns the same
// value.
bool VDXStackPropertiesEditor::nameEdited() const { return nameEdit->text() != shownName; }

void VDXStackPropertiesEditor::setLengthUnit(const LengthUnit& unit) {
  const int index = lengthUnitBox->findData(unit.getScale());
  // With no matching scale, findData returns -1 and the current unit is left as it was.
  if (index >= 0) lengthUnitBox->setCurrentIndex(index);
}

LengthUnit VDXStackPropertiesEditor::getLengthUnit() const {
  LengthUnit unit;
  // The scale is read from the current item's data. With no current item the data is invalid and
  // toInt gives 0.
  unit.setScale(lengthUnitBox->currentData().toInt());
  return unit;
}

void VDXStackPropertiesEditor::setSliceSpacing(float spacing) {
  sliceSpacingEdit->setText(detail::numberText(spacing));
  // Keeps the formatted text, so a value rounded for display is not reported as edited.
  shownSpacing = sliceSpacingEdit->text();
}

float VDXStackPropertiesEditor::getSliceSpacing() const {
  float spacing = 0.0f;
  // The read's success is dropped here; validSliceSpacing is the test for a readable number.
  detail::readNumber(sliceSpacingEdit->text(), spacing);
  return spacing;
}

bool VDXStackPropertiesEditor::validSliceSpacing() const {
  float spacing = 0.0f;
  return detail::readNumber(sliceSpacingEdit->text(), spacing);
}

bool VDXStackPropertiesEditor::sliceSpacingEdited() const {
  return sliceSpacingEdit->text() != shownSpacing;
}

void VDXStackPropertiesEditor::setPixelCalibration(const PixelCalibration& calibration) {
  pixelCalibrationEditor->setPixelCalibration(calibration);
}

PixelCalibration VDXStackPropertiesEditor::getPixelCalibration() const {
  PixelCalibration calibration = pixelCalibrationEditor->getPixelCalibration();
  // The unit comes from the unit box, so in slice mode it is the stack's unit that was loaded
  // there.
  calibration.setLengthUnit(getLengthUnit());
  return calibration;
}

bool VDXStackPropertiesEditor::validPixelCalibration() const {
  return pixelCalibrationEditor->validPixelCalibration();
}

bool VDXStackPropertiesEditor::pixelCalibrationEdited() const {
  return pixelCalibrationEditor->isEdited();
}

void VDXStackPropertiesEditor::setAbsoluteImagesPathPolicy(bool absolute) {
  absolutePathBox->setChecked(absolute);
}

bool VDXStackPropertiesEditor::getAbsoluteImagesPathPolicy() const {
  return absolutePathBox->isChecked();
}
