// The label under a panorama thumbnail.
#include "app/views/vdxpanoramalabel.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <optional>

#include "app/core/vdxshowntext.h"
#include "app/views/vdxdepthtext.h"
#include "stack/stackslice.h"

namespace {

// The ground of an unselected label: the first label that is drawn either
// way remembers the style's, and every label shares it from then on, so a
// label that has been selected finds its way back.
QColor unselectedGround(const QWidget& label) {
  static std::optional<QColor> ground;
  if (!ground) ground = label.palette().brush(label.backgroundRole()).color();
  return *ground;
}

}  // namespace

VDXPanoramaLabel::VDXPanoramaLabel(QWidget* parent)
    : QFrame(parent),
      nameLabel_(new QLabel(QStringLiteral("<nameLabel>"), this)),
      depthLabel_(new QLabel(QStringLiteral("<depthLabel>"), this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(nameLabel_);
  layout->addWidget(depthLabel_);
  // A QLabel takes text that looks like markup for markup.
  nameLabel_->setTextFormat(Qt::PlainText);
  depthLabel_->setTextFormat(Qt::PlainText);
  setMaximumWidth(256);
  setFocusPolicy(Qt::StrongFocus);
}

void VDXPanoramaLabel::setSlice(const StackSlice& s, const QString& depth) {
  nameLabel_->setText(QStringLiteral("Slice: ") + VDXShownText::name(s.getName()));
  depthLabel_->setText(QStringLiteral("Depth: ") + depth);
}

void VDXPanoramaLabel::setSlice(const StackSlice& s) { setSlice(s, detail::depthText(s)); }

void VDXPanoramaLabel::setSelected(bool selected) {
  QFont font = QApplication::font();
  font.setWeight(selected ? QFont::Bold : QFont::Normal);
  setFont(font);
  const QColor ground = selected ? QColor(Qt::darkGray) : unselectedGround(*this);
  QPalette palette = this->palette();
  palette.setBrush(backgroundRole(), QBrush(ground, Qt::SolidPattern));
  setPalette(palette);
  setAutoFillBackground(true);
}
