// The pixel calibration editor.
#include "app/widgets/vdxpixelcalibrationeditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "app/widgets/vdxnumbertext.h"

namespace {

// The derived field of each mode: height, width, aspect ratio.
constexpr int kDerivedField[] = {2, 1, 0};

// NaN and infinities fail isfinite; zero and negatives fail the second test.
bool positiveFinite(float value) { return std::isfinite(value) && value > 0.0f; }

}  // namespace

VDXPixelCalibrationEditor::VDXPixelCalibrationEditor(QWidget* parent)
    : QWidget(parent), modeBox(new QComboBox(this)) {
  // Indexed by Field. kDerivedField maps the combo box's index to the field it derives: mode 0 to
  // height (2), mode 1 to width (1), mode 2 to aspect ratio (0).
  const QString names[NumFields] = {QStringLiteral("Aspect ratio"), QStringLiteral("Pixel width "),
                                    QStringLiteral("Pixel height")};
  const QString objectNames[NumFields] = {QStringLiteral("aspectRatio"),
                                          QStringLiteral("pixelWidth"),
                                          QStringLiteral("pixelHeight")};
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(5);
  modeBox->addItem(QStringLiteral("Aspect ratio & Pixel width "));
  modeBox->addItem(QStringLiteral("Aspect ratio & Pixel height"));
  modeBox->addItem(QStringLiteral("Pixel width  & Pixel height"));
  layout->addWidget(modeBox, 0, 0, 1, 2);
  for (int f = 0; f < NumFields; ++f) {
    labels[f] = new QLabel(names[f], this);
    edits[f] = new QLineEdit(QStringLiteral("1.0"), this);
    edits[f]->setObjectName(objectNames[f]);
    // Records "1.0" as each field's shown text, so isEdited stays false until the user types.
    shown[f] = edits[f]->text();
    layout->addWidget(labels[f], f + 1, 0);
    layout->addWidget(edits[f], f + 1, 1);
    // textEdited fires only when the user types, not on setText. So showDerived's own setText on
    // the derived field never calls showDerived again and never emits modified.
    connect(edits[f], &QLineEdit::textEdited, this, [this, f] { showDerived(f); });
    connect(edits[f], &QLineEdit::textEdited, this, &VDXPixelCalibrationEditor::modified);
  }
  // activated fires only on the user's choice of a mode; changing the mode neither derives a field
  // again nor emits modified.
  connect(modeBox, &QComboBox::activated, this, &VDXPixelCalibrationEditor::setCalibrationConfig);
  setCalibrationConfig(0);
}

void VDXPixelCalibrationEditor::setCalibrationConfig(int mode) {
  for (int f = 0; f < NumFields; ++f) {
    labels[f]->setEnabled(true);
    edits[f]->setEnabled(true);
  }
  // Any other index, such as -1, leaves all six widgets enabled.
  if (mode < 0 || mode > 2) return;
  labels[kDerivedField[mode]]->setEnabled(false);
  edits[kDerivedField[mode]]->setEnabled(false);
}

void VDXPixelCalibrationEditor::setPixelCalibration(const PixelCalibration& calibration) {
  const float values[NumFields] = {calibration.getAspectRatio(), calibration.getPixelWidth(),
                                   calibration.getPixelHeight()};
  for (int f = 0; f < NumFields; ++f) {
    edits[f]->setText(detail::numberText(values[f]));
    shown[f] = edits[f]->text();
  }
}

PixelCalibration VDXPixelCalibrationEditor::getPixelCalibration() const {
  float values[NumFields];
  // readNumber's result is not checked here: a text that is no number reads as 0.
  for (int f = 0; f < NumFields; ++f) detail::readNumber(edits[f]->text(), values[f]);
  PixelCalibration calibration;
  const int mode = modeBox->currentIndex();
  // Each mode leaves exactly its derived quantity unset: mode 0 sets aspect ratio and width, mode
  // 1 sets aspect ratio and height, mode 2 sets width and height.
  if (mode != 2) calibration.setAspectRatio(values[AspectRatio]);
  if (mode != 1) calibration.setPixelWidth(values[PixelWidth]);
  if (mode != 0) calibration.setPixelHeight(values[PixelHeight]);
  calibration.compute();
  return calibration;
}

bool VDXPixelCalibrationEditor::validPixelCalibration() const {
  const int derived = kDerivedField[modeBox->currentIndex()];
  for (int f = 0; f < NumFields; ++f) {
    float value = 0.0f;
    // The derived field's text is skipped, since it is never read. In mode 0, aspect "2" and width
    // "0.5" pass this loop, while an empty width fails it.
    if (f != derived && !(detail::readNumber(edits[f]->text(), value) && value > 0.0f))
      return false;
  }
  // Both given values are positive at this point, but the quantity compute() derives is still
  // tested for being finite and above zero.
  const PixelCalibration calibration = getPixelCalibration();
  return positiveFinite(calibration.getAspectRatio()) &&
         positiveFinite(calibration.getPixelWidth()) &&
         positiveFinite(calibration.getPixelHeight());
}

void VDXPixelCalibrationEditor::showDerived(int edited) {
  const int derived = kDerivedField[modeBox->currentIndex()];
  if (edited == derived) return;
  // Only the given fields are compared with the texts shown at load time; the derived one is what
  // is being decided.
  bool asLoaded = true;
  for (int f = 0; f < NumFields; ++f)
    if (f != derived && edits[f]->text() != shown[f]) asLoaded = false;
  // The loaded text, not a recomputation of it, which 6 digits may round
  // to another text.
  if (asLoaded) {
    edits[derived]->setText(shown[derived]);
    return;
  }
  // While the given texts make no valid pixel, the derived field shows nothing rather than a stale
  // value.
  if (!validPixelCalibration()) {
    edits[derived]->clear();
    return;
  }
  const PixelCalibration calibration = getPixelCalibration();
  const float values[NumFields] = {calibration.getAspectRatio(), calibration.getPixelWidth(),
                                   calibration.getPixelHeight()};
  // Shown with 6 significant digits, like the loaded values.
  edits[derived]->setText(detail::numberText(values[derived]));
}

// The derived field counts too, but its text only changes through showDerived, which restores the
// loaded text once the given ones are back to theirs.
bool VDXPixelCalibrationEditor::isEdited() const {
  for (int f = 0; f < NumFields; ++f)
    if (edits[f]->text() != shown[f]) return true;
  return false;
}
