// The model properties box of the model dialogs.
#include "app/models/vdxmodelpropertieseditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/models/vdxoptionalattributes.h"
#include "app/models/vdxoptionalspinbox.h"

// Built like the item box: widgets, grid and a clear() before the connections. The two combos map
// indexes straight to enum values.
VDXModelPropertiesEditor::VDXModelPropertiesEditor(QWidget* parent) : QWidget(parent) {
  auto* const box = new QGroupBox(QStringLiteral("Model properties"), this);
  auto* const grid = new QGridLayout(box);
  grid->setSpacing(5);
  grid->setContentsMargins(5, 5, 5, 5);
  geometry_ = new QComboBox(box);
  geometry_->setEditable(false);
  // The index is cast to MPrimitive, so this order has to follow the enum's values 0 to 2.
  geometry_->addItems(
      {QStringLiteral("Polygon"), QStringLiteral("Polyline"), QStringLiteral("Polypoint")});
  renderingMode_ = new QComboBox(box);
  // The same rule holds here: the four names must follow RenderingMode's values 0 to 3.
  renderingMode_->addItems({QStringLiteral("Vertex"), QStringLiteral("Curve"),
                            QStringLiteral("Wireframe"), QStringLiteral("Surface")});
  opacity_ = new VDXOptionalSpinBox(255, box);
  shininess_ = new VDXOptionalSpinBox(255, box);
  meshWidth_ = new VDXOptionalSpinBox(1000, box);
  meshHeight_ = new VDXOptionalSpinBox(1000, box);
  beginCap_ = detail::newTriStateBox(QStringLiteral("Begin cap"), box);
  endCap_ = detail::newTriStateBox(QStringLiteral("End cap"), box);
  economic_ = detail::newTriStateBox(QStringLiteral("Economic rendering"), box);
  // Six labelled rows take grid rows 0 to 5. The two caps share the next row, one per column, and
  // economic rendering spans the row after.
  const std::pair<const char*, QWidget*> rows[] = {
      {"Geometry", geometry_},        {"Rendering mode", renderingMode_},
      {"Surface opacity", opacity_},  {"Surface shininess", shininess_},
      {"Quadmesh width", meshWidth_}, {"Quadmesh height", meshHeight_}};
  int row = 0;
  for (const auto& [label, widget] : rows) {
    grid->addWidget(new QLabel(QString::fromLatin1(label), box), row, 0);
    grid->addWidget(widget, row, 1);
    ++row;
  }
  grid->addWidget(beginCap_, row, 0);
  grid->addWidget(endCap_, row, 1);
  grid->addWidget(economic_, row + 1, 0, 1, 2);
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box);
  // clear() runs before the connections, so loading the empty properties raises no modified()
  // signal.
  clear();

  // activated fires only on a user choice; the spin and check boxes forward their signals as they
  // are.
  for (QComboBox* const combo : {geometry_, renderingMode_})
    connect(combo, qOverload<int>(&QComboBox::activated), this,
            &VDXModelPropertiesEditor::modified);
  for (VDXOptionalSpinBox* const spin : {opacity_, shininess_, meshWidth_, meshHeight_})
    connect(spin, qOverload<int>(&QSpinBox::valueChanged), this,
            &VDXModelPropertiesEditor::modified);
  for (QCheckBox* const check : {beginCap_, endCap_, economic_})
    connect(check, &QCheckBox::stateChanged, this, &VDXModelPropertiesEditor::modified);
}

// Unlike the item box, there is neither an early return nor a signal blocker: every attribute is
// reloaded on each call.
void VDXModelPropertiesEditor::setProperties(const ModelProperties& p) {
  // An undefined geometry, or one whose value lies outside 0 to 2, leaves the combo with no
  // current item.
  geometry_->setCurrentIndex(p.definesGeometry() ? geometry2Index(p.getGeometry()) : -1);
  renderingMode_->setCurrentIndex(
      p.definesRenderingMode() ? renderingMode2Index(p.getRenderingMode()) : -1);
  opacity_->load(
      detail::definedValue(p.definesSurfaceOpacity(), [&] { return p.getSurfaceOpacity(); }));
  shininess_->load(
      detail::definedValue(p.definesSurfaceShininess(), [&] { return p.getSurfaceShininess(); }));
  meshWidth_->load(
      detail::definedValue(p.definesQuadMeshWidth(), [&] { return p.getQuadMeshWidth(); }));
  meshHeight_->load(
      detail::definedValue(p.definesQuadMeshHeight(), [&] { return p.getQuadMeshHeight(); }));
  // The cap flags are tested with hasBeginCapFlag and hasEndCapFlag rather than defines, following
  // ModelProperties' own naming.
  detail::showFlag(*beginCap_,
                   detail::definedValue(p.hasBeginCapFlag(), [&] { return p.getBeginCapFlag(); }));
  detail::showFlag(*endCap_,
                   detail::definedValue(p.hasEndCapFlag(), [&] { return p.getEndCapFlag(); }));
  detail::showFlag(*economic_, detail::definedValue(p.definesEconomicRendering(),
                                                    [&] { return p.getEconomicRendering(); }));
}

void VDXModelPropertiesEditor::clear() { setProperties(ModelProperties()); }

// The inverse of setProperties: no current item, a blank spin box or a partly checked box leaves
// that attribute undefined.
ModelProperties VDXModelPropertiesEditor::properties() const {
  ModelProperties p;
  const MPrimitive geometry = index2Geometry(geometry_->currentIndex());
  if (geometry != MPrimitive::Unknown) p.setGeometry(geometry);
  const RenderingMode mode = index2RenderingMode(renderingMode_->currentIndex());
  if (mode != RenderingMode::Unknown) p.setRenderingMode(mode);
  if (const auto v = opacity_->optionalValue()) p.setSurfaceOpacity(static_cast<float>(*v));
  if (const auto v = shininess_->optionalValue()) p.setSurfaceShininess(static_cast<float>(*v));
  // The spin values are integers; the quad mesh sizes are stored unsigned, while opacity and
  // shininess are stored as float.
  if (const auto v = meshWidth_->optionalValue()) p.setQuadMeshWidth(static_cast<unsigned int>(*v));
  if (const auto v = meshHeight_->optionalValue())
    p.setQuadMeshHeight(static_cast<unsigned int>(*v));
  if (const auto flag = detail::flagShown(*beginCap_)) p.setBeginCapFlag(*flag);
  if (const auto flag = detail::flagShown(*endCap_)) p.setEndCapFlag(*flag);
  if (const auto flag = detail::flagShown(*economic_)) p.setEconomicRendering(*flag);
  return p;
}

// Only the geometry combo is switched on or off here; the other widgets keep their own state.
void VDXModelPropertiesEditor::setGeometryBoxEnabled(bool enabled) {
  geometry_->setEnabled(enabled);
}

// The enum value itself is the combo index, so any value outside 0 to 2 gives -1, which means no
// current item.
int VDXModelPropertiesEditor::geometry2Index(MPrimitive geometry) {
  const int index = static_cast<int>(geometry);
  return index >= 0 && index <= 2 ? index : -1;
}

// Index -1, meaning no current item, gives Unknown, which properties() leaves undefined.
MPrimitive VDXModelPropertiesEditor::index2Geometry(int index) {
  return index >= 0 && index <= 2 ? static_cast<MPrimitive>(index) : MPrimitive::Unknown;
}

// As for geometry, but over 0 to 3; a mode outside that range gives -1.
int VDXModelPropertiesEditor::renderingMode2Index(RenderingMode mode) {
  const int index = static_cast<int>(mode);
  return index >= 0 && index <= 3 ? index : -1;
}

// For example, index 3 gives the RenderingMode of value 3, which shows as "Surface"; -1 gives
// Unknown.
RenderingMode VDXModelPropertiesEditor::index2RenderingMode(int index) {
  return index >= 0 && index <= 3 ? static_cast<RenderingMode>(index) : RenderingMode::Unknown;
}
