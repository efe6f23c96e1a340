// ShapeViewerAttributesEditor: the panel that shows and edits one set of
// drawing attributes, with an undefined entry for every attribute that is
// unset (or that the shapes being edited do not share).
#pragma once

#include <QFrame>
#include <optional>

#include "app/render/shapepainterattributesgl.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QPushButton;
class QSpinBox;

// Eleven controls: display mode and vertex symbol lists (their empty first
// entry means undefined), symbol size (-1 .. 1000), line width (-1 .. 100),
// opacity (-1 .. 255, the transparency attribute), shininess (-1 .. 128)
// and smoothing (-1 .. 25) spin boxes (-1, shown blank, means undefined),
// the colour chosen with "Select...", and three tristate boxes, begin cap,
// end cap and visibility (partly checked means undefined). Floats are shown
// truncated toward zero, so 2.7 reads back as 2. getAttributes() sets
// exactly the attributes whose controls are defined, so an owner that
// merges it into its painters (ShapePainterAttributesGL::update) leaves
// every undefined attribute of each painter as it was.
//
// Immediate mode: every change announces attributesChanged() at once, and
// the Apply and Cancel buttons are hidden. Apply/Cancel mode (the mode of a
// new panel): changes are only shown until "Apply" records them and
// announces them; "Cancel" shows the recorded set again. setAttributes
// shows a set and records it without announcing anything. A new panel is
// disabled (its owner enables it by its selection) and shows nothing
// defined. The colour dialog is asked through the prompter.
class ShapeViewerAttributesEditor : public QFrame {
  Q_OBJECT

 public:
  explicit ShapeViewerAttributesEditor(QWidget* parent);
  ~ShapeViewerAttributesEditor() override;

  void setImmediate(bool on);
  bool isImmediate() const { return immediate_; }
  void setAttributes(const ShapePainterAttributesGL& attributes);
  ShapePainterAttributesGL getAttributes() const;
  // Every control undefined, the recorded set empty.
  void clear();

  QString displayModeString(DisplayModeGL mode) const;
  QString vertexSymbolString(VertexSymbolGL symbol) const;
  // 0 for a text that is not in the table, the empty one included.
  DisplayModeGL displayModeCode(const QString& text) const;
  VertexSymbolGL vertexSymbolCode(const QString& text) const;
  void selectDisplayMode(DisplayModeGL mode);
  void selectVertexSymbol(VertexSymbolGL symbol);

  QComboBox& displayModeBox() const { return *displayModeBox_; }
  QComboBox& vertexSymbolBox() const { return *vertexSymbolBox_; }
  QSpinBox& symbolSizeBox() const { return *symbolSizeBox_; }
  QSpinBox& lineWidthBox() const { return *lineWidthBox_; }
  QSpinBox& opacityBox() const { return *opacityBox_; }
  QSpinBox& shininessBox() const { return *shininessBox_; }
  QSpinBox& smoothingBox() const { return *smoothingBox_; }
  QPushButton& colorButton() const { return *colorButton_; }
  QCheckBox& beginCapBox() const { return *beginCapBox_; }
  QCheckBox& endCapBox() const { return *endCapBox_; }
  QCheckBox& visibleBox() const { return *visibleBox_; }
  QPushButton& applyButton() const { return *applyButton_; }
  QPushButton& cancelButton() const { return *cancelButton_; }

 public slots:
  void attributeChange();
  void applyUserChanges();
  void cancelUserChanges();
  void runColorSelection();

 signals:
  void attributesChanged();

 private:
  ShapePainterAttributesGL attributes_;
  std::optional<Vector<int>> color_;
  QComboBox* displayModeBox_;
  QComboBox* vertexSymbolBox_;
  QSpinBox* symbolSizeBox_;
  QSpinBox* lineWidthBox_;
  QSpinBox* opacityBox_;
  QSpinBox* shininessBox_;
  QSpinBox* smoothingBox_;
  QPushButton* colorButton_;
  QCheckBox* visibleBox_;
  QCheckBox* beginCapBox_;
  QCheckBox* endCapBox_;
  QPushButton* applyButton_;
  QPushButton* cancelButton_;
  QHBoxLayout* buttonLayout_;
  bool immediate_;
};
