// VDXPanoramaLabel: the two text lines under a panorama thumbnail: the
// section's name and its depth.
#pragma once

#include <QFrame>

class QLabel;
class StackSlice;

// Bold on a dark grey ground while its thumbnail is selected, plain on the
// ground the labels had at first otherwise.
class VDXPanoramaLabel : public QFrame {
  Q_OBJECT

 public:
  // Placeholder texts, at most 256 pixels wide, takes the focus by tab and
  // click.
  explicit VDXPanoramaLabel(QWidget* parent);

  // "Slice: <name>" over "Depth: <depth>", the depth (in the stack's unit,
  // not shown) with 6 significant digits.
  void setSlice(const StackSlice& s, float depth);
  void setSelected(bool selected);

 private:
  QLabel* nameLabel_;
  QLabel* depthLabel_;
};
