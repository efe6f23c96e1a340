// VDXPanoramaItem: one cell of the panorama: a section's thumbnail above
// its name and depth.
#pragma once

#include <QFrame>
#include <QString>

#include "app/core/canvasmode.h"

class StackSlice;
class VDXPanoramaCanvas;
class VDXPanoramaLabel;

// Clicking the thumbnail or the label selects the cell, double-clicking it
// or pressing Return activates it, Escape deactivates it; the cell reports
// each as a signal and the panorama decides. The cell is raised, or sunken
// while selected. Its tool tip tells the section's place in the stack, its
// size in pixels and in the stack's unit, and its depth.
class VDXPanoramaItem : public QFrame {
  Q_OBJECT

 public:
  // The label shows when the preferences ask for panorama labels.
  explicit VDXPanoramaItem(QWidget* parent);

  // Shows section s, which stands at `index` (from 0) in its stack, at the
  // depth written `depth`: the panorama resolves the depths of all its
  // sections at once and writes each with the digits that tell it from
  // its neighbours'.
  void setSlice(StackSlice& s, int index, const QString& depth);
  // Shows section s of an open stack, its index and depth taken from the
  // stack: depth written as the panorama writes it. O(n) in the stack's
  // sections; ProgramError "The section belongs to no open stack" when s
  // is in none.
  void setSlice(StackSlice& s);
  // The section shown; ProgramError when none.
  StackSlice& getSlice();
  // Forgets the section and the image server.
  void clear();
  // Sunken and with a bold label while selected; nothing when the cell
  // looks so already.
  void setSelected(bool selected);
  // The thumbnail, to which the panorama lends a view while the cell is on
  // screen.
  VDXPanoramaCanvas& getCanvas() { return *canvas_; }

  // Thumbnail, label and the key presses on them go to the cell's own
  // handlers and stop there.
  bool eventFilter(QObject* watched, QEvent* event) override;

 public slots:
  void setCanvasMode(CanvasMode mode);
  // In logical pixels; the label follows the thumbnail's width.
  void setThumbnailSize(const QSize& size);
  void setLabelEnabled(bool on);

 signals:
  void selected(VDXPanoramaItem& item);
  void activated(VDXPanoramaItem& item);
  void deactivated(VDXPanoramaItem& item);

 protected:
  // With the left button alone: a press selects, a double click activates.
  void mousePressEvent(QMouseEvent* event) override;
  // Return activates, Escape deactivates; no key goes further.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void fitLabelAndSize();
  void showSelected(bool selected);

  VDXPanoramaCanvas* canvas_;
  VDXPanoramaLabel* label_;
  bool selected_;
};
