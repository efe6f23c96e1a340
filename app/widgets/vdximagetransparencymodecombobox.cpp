// The transparency mode choice.
#include "app/widgets/vdximagetransparencymodecombobox.h"

#include "app/core/vdxmetatypes.h"

// The combo box's own activated(int) is turned into activated(mode) through itemActivation, so
// listeners get the mode itself and not an index into the list of entries.
VDXImageTransparencyModeComboBox::VDXImageTransparencyModeComboBox(QWidget* parent)
    : QComboBox(parent) {
  // Called before any item below wraps an ImageTransparencyMode in a QVariant as its item data.
  registerVeldraMetaTypes();
  setEditable(false);
  const std::pair<const char*, ImageTransparencyMode> entries[] = {
      {"Addition", ImageTransparencyMode::Addition},
      {"Subtraction", ImageTransparencyMode::Subtraction},
      {"Multiplication", ImageTransparencyMode::Multiplication},
      {"Minimum", ImageTransparencyMode::Minimum},
      {"Maximum", ImageTransparencyMode::Maximum}};
  for (const auto& [text, mode] : entries)
    addItem(QString::fromLatin1(text), QVariant::fromValue(mode));
  connect(this, qOverload<int>(&QComboBox::activated), this,
          &VDXImageTransparencyModeComboBox::itemActivation);
}

void VDXImageTransparencyModeComboBox::itemActivation(int index) {
  // itemData(index) reads Qt::UserRole, where addItem stored the entry's mode, so the emitted mode
  // always matches the entry the user picked.
  emit activated(itemData(index).value<ImageTransparencyMode>());
}
