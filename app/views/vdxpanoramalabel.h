// VDXPanoramaLabel: the two text lines under a panorama thumbnail: the
// section's name and its depth.
#pragma once

#include <QFrame>
#include <QString>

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

  // "Slice: <name>" over "Depth: <depth>", the depth written as the
  // panorama writes it (in the stack's unit, not shown). The name shows as
  // typed: a tag or an entity in it is text, not markup.
  void setSlice(const StackSlice& s, const QString& depth);
  // The same with s's depth as the panorama of its stack writes it. O(n)
  // in the stack's sections; the UsageError of a relative section in no
  // stack passes on.
  void setSlice(const StackSlice& s);
  void setSelected(bool selected);

 private:
  QLabel* nameLabel_;
  QLabel* depthLabel_;
};
