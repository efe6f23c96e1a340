// The section panel of the registration window.
#include "app/registration/vdxregistrationpanel.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "app/core/vdxshowntext.h"
#include "app/core/vdxstack.h"
#include "app/views/vdxslicelistwidget.h"
#include "app/widgets/vdximagetransparencymodecombobox.h"

namespace {

// Makes a read-only field 100 pixels wide, owned by `parent`, so the user cannot type into it.
// `registrationChange` still reads the shift fields back as text, so what `setRegistration` writes
// here is what gets emitted.
QLineEdit* readOnlyField(QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setReadOnly(true);
  field->setFixedWidth(100);
  return field;
}

// A row of push buttons between two stretches, each clicked() relayed to a
// signal of the panel.
QHBoxLayout* buttonRow(VDXRegistrationPanel* panel,
                       std::initializer_list<std::pair<const char*, void (VDXRegistrationPanel::*)()>>
                           buttons,
                       QPushButton** kept = nullptr, const char* keptText = nullptr) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  row->addStretch();
  // Each entry pairs a label with a pointer to a signal of the panel. `clicked(bool)` can drive an
  // argument-less signal because Qt drops extra arguments.
  for (const auto& [text, signal] : buttons) {
    auto* button = new QPushButton(text, panel);
    row->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, panel, signal);
    // When both `kept` and `keptText` are given, the button whose label equals `keptText` is
    // stored. If several match, the last one wins; if none matches, `*kept` is left as it was.
    // `restoreButton_` is found this way and is later dereferenced, so its label must match the
    // text passed in.
    if (kept != nullptr && keptText != nullptr && QString(text) == keptText) *kept = button;
  }
  row->addStretch();
  return row;
}

}  // namespace

// `restoreButton_` stays null until the second `buttonRow` call stores the "Restore" button.
// `stack_` and `slice_` start null and are set only by `setStack` and `setSlice`.
VDXRegistrationPanel::VDXRegistrationPanel(QWidget* parent)
    : QFrame(parent), stack_(nullptr), slice_(nullptr), restoreButton_(nullptr) {
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
  sliceList_ = new VDXSliceListWidget(frame);
  sliceList_->setFixedHeight(150);

  auto* display = new QGroupBox("Display", frame);
  auto* bigger = new QPushButton("Bigger", display);
  auto* smaller = new QPushButton("Smaller", display);
  auto* modes = new VDXImageTransparencyModeComboBox(display);
  auto* frames = new QCheckBox("Display frames", display);
  auto* displayGrid = new QGridLayout(display);
  displayGrid->addWidget(bigger, 0, 0);
  displayGrid->addWidget(new QLabel("Transparency mode:", display), 0, 1);
  displayGrid->addWidget(smaller, 1, 0);
  displayGrid->addWidget(modes, 1, 1);
  displayGrid->addWidget(frames, 2, 0);

  auto* registration = new QGroupBox("Registration", frame);
  stackField_ = readOnlyField(registration);
  backgroundField_ = readOnlyField(registration);
  foregroundField_ = readOnlyField(registration);
  horShiftField_ = readOnlyField(registration);
  verShiftField_ = readOnlyField(registration);
  angleBox_ = new QDoubleSpinBox(registration);
  // With one decimal and wrapping, stepping up from 359.9 goes to 0.0 and stepping down from 0.0
  // goes to 359.9. `setRegistration` maps every angle into this range before showing it.
  angleBox_->setRange(0.0, 359.9);
  angleBox_->setDecimals(1);
  angleBox_->setSingleStep(0.1);
  angleBox_->setWrapping(true);
  angleBox_->setSuffix(" deg.");
  auto* grid = new QGridLayout(registration);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(5);
  // Grid rows follow this order, 0 to 5. Each label is bold rich text and its field sits in column
  // 1.
  const std::pair<const char*, QWidget*> rows[] = {
      {"<b>Stack</b>", stackField_},           {"<b>Background</b>", backgroundField_},
      {"<b>Foreground</b>", foregroundField_}, {"<b>Hor. shift</b>", horShiftField_},
      {"<b>Ver. shift</b>", verShiftField_},   {"<b>Rot. angle</b>", angleBox_}};
  int row = 0;
  for (const auto& [label, field] : rows) {
    auto* text = new QLabel(label, registration);
    text->setTextFormat(Qt::RichText);
    grid->addWidget(text, row, 0);
    grid->addWidget(field, row++, 1);
  }

  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->addWidget(sliceList_);
  frameLayout->addLayout(buttonRow(this, {{"First", &VDXRegistrationPanel::firstClicked},
                                          {"Next", &VDXRegistrationPanel::nextClicked},
                                          {"Prev", &VDXRegistrationPanel::previousClicked},
                                          {"Last", &VDXRegistrationPanel::lastClicked}}));
  frameLayout->addWidget(display);
  frameLayout->addWidget(registration);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(10);
  // The stretch above the frame pushes the frame and the button row to the bottom of the panel.
  layout->addStretch(1);
  layout->addWidget(frame);
  layout->addLayout(buttonRow(this,
                              {{"Reset", &VDXRegistrationPanel::resetClicked},
                               {"Restore", &VDXRegistrationPanel::restoreClicked},
                               {"Cancel", &VDXRegistrationPanel::cancelClicked},
                               {"Apply", &VDXRegistrationPanel::applyClicked}},
                              &restoreButton_, "Restore"));

  // A selection change becomes `sliceClicked` only when exactly one section is selected (see
  // `sliceSelectionChange`).
  connect(sliceList_, &VDXSliceListWidget::selectionChanged, this,
          &VDXRegistrationPanel::sliceSelectionChange);
  connect(bigger, &QPushButton::clicked, this, &VDXRegistrationPanel::biggerClicked);
  connect(smaller, &QPushButton::clicked, this, &VDXRegistrationPanel::smallerClicked);
  // `qOverload` picks the `activated` overload that carries an `ImageTransparencyMode`, so the
  // mode passes straight into the panel's signal.
  connect(modes, qOverload<ImageTransparencyMode>(&VDXImageTransparencyModeComboBox::activated),
          this, &VDXRegistrationPanel::transparencyModeChanged);
  connect(frames, &QCheckBox::toggled, this, &VDXRegistrationPanel::framesEnabled);
  // Every value change, whether from arrows, wrapping or typing, builds and emits a registration.
  // `setRegistration` blocks this path while it sets the box.
  connect(angleBox_, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
          &VDXRegistrationPanel::registrationChange);
}

// The first section is removed from the list because it has no predecessor to be registered onto.
// An empty stack is listed as the list widget gives it. `slice_` and the other fields are left as
// they were.
void VDXRegistrationPanel::setStack(VDXStack& stack) {
  stack_ = &stack;
  stackField_->setText(VDXShownText::name(stack.getName()));
  sliceList_->setStack(stack);
  if (stack.getNumSlices() > 0) sliceList_->removeSlice(*stack.getSlice(0));
}

// Only the list and the five text fields are emptied. The angle box keeps its value and the
// Restore button keeps its enabled state.
void VDXRegistrationPanel::clear() {
  stack_ = nullptr;
  slice_ = nullptr;
  sliceList_->clear();
  for (QLineEdit* field :
       {stackField_, backgroundField_, foregroundField_, horShiftField_, verShiftField_})
    field->clear();
}

void VDXRegistrationPanel::setSlice(StackSlice& slice) {
  slice_ = &slice;
  sliceList_->setSelectedSlice(slice);
  backgroundField_->setText(VDXShownText::name(slice.prevSlice().getName()));
  foregroundField_->setText(VDXShownText::name(slice.getName()));
}

// Inside this block both the panel's signals and the spin box's signals are blocked, so setting
// the angle neither runs `registrationChange` nor emits anything. Restore is enabled only after
// both blockers are released at the closing brace.
void VDXRegistrationPanel::setRegistration(const Registration& r) {
  {
    const QSignalBlocker blocker(this);
    const QSignalBlocker boxBlocker(angleBox_);
    horShiftField_->setText(QString::number(r.getHorShift()));
    verShiftField_->setText(QString::number(r.getVerShift()));
    const double a = r.getRotationAngle();
    // Wraps the angle into [0, 360). For a = -90: -90 - 360·floor(-0.25) = -90 + 360 = 270. For a
    // = 450: 450 - 360 = 90.
    angleBox_->setValue(a - 360.0 * std::floor(a / 360.0));
  }
  restoreButton_->setEnabled(true);
}

void VDXRegistrationPanel::setRestoreEnabled(bool on) { restoreButton_->setEnabled(on); }

// When no section, or several, are selected, nothing is emitted.
void VDXRegistrationPanel::sliceSelectionChange() {
  const std::vector<StackSlice*> selected = sliceList_->selectedSlices();
  if (selected.size() == 1) emit sliceClicked(*selected.front());
}

// Builds the emitted registration from what is shown. The shifts are parsed as decimal integers;
// text that is not one, such as an empty field after `clear`, gives 0. The angle is the box's
// value, so an angle of -90 shown as 270 is emitted as 270.
void VDXRegistrationPanel::registrationChange() {
  Registration r;
  r.setHorShift(horShiftField_->text().toInt(nullptr, 10));
  r.setVerShift(verShiftField_->text().toInt(nullptr, 10));
  r.setRotationAngle(static_cast<float>(angleBox_->value()));
  emit registrationChanged(r);
}
