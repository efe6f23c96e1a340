// The item properties box of the model dialogs.
#include "app/models/vdxmodelitempropertieseditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/core/vdxprompter.h"
#include "app/models/vdxoptionalattributes.h"
#include "app/models/vdxoptionalspinbox.h"

namespace {

// The combo's order of the symbols.
constexpr VertexSymbol kVertexSymbolsInComboOrder[] = {VertexSymbol::Dot, VertexSymbol::Sphere,
                                                       VertexSymbol::Cube, VertexSymbol::Diamond,
                                                       VertexSymbol::Tetrahedron};

}  // namespace

// The box is built, then cleared, and only then connected, so the signals raised while clearing
// reach no slot.
VDXModelItemPropertiesEditor::VDXModelItemPropertiesEditor(QWidget* parent) : QWidget(parent) {
  auto* const box = new QGroupBox(QStringLiteral("Item properties"), this);
  auto* const grid = new QGridLayout(box);
  grid->setSpacing(5);
  grid->setContentsMargins(5, 5, 5, 5);
  auto* const color = new QPushButton(QStringLiteral("Color"), box);
  symbol_ = new QComboBox(box);
  symbol_->setEditable(false);
  // The order of these names must match kVertexSymbolsInComboOrder, since the index mapping goes
  // through that array.
  symbol_->addItems({QStringLiteral("Dot"), QStringLiteral("Sphere"), QStringLiteral("Cube"),
                     QStringLiteral("Diamond"), QStringLiteral("Tetrahedron")});
  lineWidth_ = new VDXOptionalSpinBox(100, box);
  pointSize_ = new VDXOptionalSpinBox(100, box);
  filling_ = detail::newTriStateBox(QStringLiteral("Fill vertex symbols"), box);
  visible_ = detail::newTriStateBox(QStringLiteral("Rendering visible"), box);
  const std::pair<const char*, QWidget*> rows[] = {{"Color", color},
                                                   {"Vertex symbol", symbol_},
                                                   {"Line width", lineWidth_},
                                                   {"Point size", pointSize_}};
  // The four labelled rows take grid rows 0 to 3. The two check boxes take the rows after them and
  // span both columns.
  int row = 0;
  for (const auto& [label, widget] : rows) {
    grid->addWidget(new QLabel(QString::fromLatin1(label), box), row, 0);
    grid->addWidget(widget, row, 1);
    ++row;
  }
  grid->addWidget(filling_, row, 0, 1, 2);
  grid->addWidget(visible_, row + 1, 0, 1, 2);
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box);
  // addItems leaves "Dot" current, so properties() is not yet empty and clear() really resets the
  // combo to no current item.
  clear();

  // The colour has no widget of its own: the button runs the colour dialog and the colour is held
  // in color_.
  connect(color, &QPushButton::clicked, this, &VDXModelItemPropertiesEditor::runColorSelection);
  // activated fires only on a user choice, not on setCurrentIndex, so loading the combo never
  // reports a change.
  connect(symbol_, qOverload<int>(&QComboBox::activated), this,
          &VDXModelItemPropertiesEditor::modified);
  // The spin and check box signals also fire on programmatic changes; setProperties blocks this
  // object so those forwarded modified() signals are swallowed while it loads.
  for (VDXOptionalSpinBox* const spin : {lineWidth_, pointSize_})
    connect(spin, qOverload<int>(&QSpinBox::valueChanged), this,
            &VDXModelItemPropertiesEditor::modified);
  for (QCheckBox* const check : {filling_, visible_})
    connect(check, &QCheckBox::stateChanged, this, &VDXModelItemPropertiesEditor::modified);
}

// The early return compares with what the box gives back, so reloading identical attributes emits
// nothing.
void VDXModelItemPropertiesEditor::setProperties(const ModelItemProperties& p) {
  if (p == properties()) return;
  {
    // Blocking this object suppresses the modified() signals forwarded from the child widgets
    // while they are loaded one by one.
    const QSignalBlocker quiet(this);
    color_ = detail::definedValue(p.definesColor(), [&] { return p.getColor(); });
    // An undefined symbol, and also a symbol the combo does not list (which maps to -1), leave the
    // combo with no current item.
    symbol_->setCurrentIndex(p.definesVertexSymbol() ? vertexSymbol2Index(p.getVertexSymbol())
                                                     : -1);
    lineWidth_->load(detail::definedValue(p.definesLineWidth(), [&] { return p.getLineWidth(); }));
    pointSize_->load(detail::definedValue(p.definesPointSize(), [&] { return p.getPointSize(); }));
    detail::showFlag(*filling_, detail::definedValue(p.definesVertexSymbolFilling(),
                                                     [&] { return p.getVertexSymbolFilling(); }));
    detail::showFlag(*visible_, detail::definedValue(p.definesRenderingVisibility(),
                                                     [&] { return p.getRenderingVisibility(); }));
  }
  // Emitted once, after the blocker ends, so a load that changed several attributes announces a
  // single change.
  emit modified();
}

void VDXModelItemPropertiesEditor::clear() { setProperties(ModelItemProperties()); }

// The inverse of setProperties: no current symbol, a blank spin box or a partly checked box leaves
// that attribute undefined.
ModelItemProperties VDXModelItemPropertiesEditor::properties() const {
  ModelItemProperties p;
  if (color_) p.setColor(*color_);
  // A combo with no current item has index -1, which maps to Unknown, so the symbol is left
  // undefined.
  const VertexSymbol symbol = index2VertexSymbol(symbol_->currentIndex());
  if (symbol != VertexSymbol::Unknown) p.setVertexSymbol(symbol);
  if (const auto v = lineWidth_->optionalValue()) p.setLineWidth(static_cast<float>(*v));
  if (const auto v = pointSize_->optionalValue()) p.setPointSize(static_cast<float>(*v));
  if (const auto flag = detail::flagShown(*filling_)) p.setVertexSymbolFilling(*flag);
  if (const auto flag = detail::flagShown(*visible_)) p.setRenderingVisibility(*flag);
  return p;
}

// The dialog starts from the held colour only when it has exactly three components; otherwise an
// invalid QColor is passed.
void VDXModelItemPropertiesEditor::runColorSelection() {
  const QColor initial = color_ && color_->getSize() == 3
                             ? QColor((*color_)[0], (*color_)[1], (*color_)[2])
                             : QColor();
  const QColor chosen = VDXPrompter::current().color(initial, this, QStringLiteral("Color"));
  // An invalid result means the dialog was cancelled: the held colour and the signal are left
  // alone.
  if (!chosen.isValid()) return;
  // Only red, green and blue are kept; any alpha the dialog returns is dropped.
  color_ = Vector<int>{chosen.red(), chosen.green(), chosen.blue()};
  emit modified();
}

// A linear search over the five symbols; for example, Cube gives 2 and a symbol that is not listed
// gives -1.
int VDXModelItemPropertiesEditor::vertexSymbol2Index(VertexSymbol symbol) {
  for (int index = 0; index < 5; ++index)
    if (kVertexSymbolsInComboOrder[index] == symbol) return index;
  return -1;
}

// For example, index 4 gives Tetrahedron; -1, meaning no current item, gives Unknown.
VertexSymbol VDXModelItemPropertiesEditor::index2VertexSymbol(int index) {
  return index >= 0 && index < 5 ? kVertexSymbolsInComboOrder[index] : VertexSymbol::Unknown;
}
