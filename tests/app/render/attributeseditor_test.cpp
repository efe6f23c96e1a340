// The drawing attributes panel: undefined controls leave attributes unset,
// and its two modes announce edits at once or on "Apply".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <limits>

#include "app/render/shapeviewerattributeseditor.h"
#include "support/scriptedprompter.h"

namespace {

// Starts from a default set and clears it so that every use flag begins off; each test then sets
// only the attributes it checks, and any flag left on would show up as a defined control.
ShapePainterAttributesGL unsetAttributes() {
  ShapePainterAttributesGL a;
  a.clear();
  return a;
}

// True only when every one of the eleven flags is off, the nine use flags plus the two cap flags,
// which have their own "has" test because a cap flag set to false is still defined.
bool nothingSet(const ShapePainterAttributesGL& a) {
  return !a.useColor() && !a.useDisplayMode() && !a.useLineWidth() && !a.useTransparency() &&
         !a.useShininess() && !a.useSmoothing() && !a.useSymbolSize() && !a.useVertexSymbol() &&
         !a.useVisibility() && !a.hasBeginCapFlag() && !a.hasEndCapFlag();
}

}  // namespace

// A new editor starts disabled and not immediate. After a full set is shown, clear() blanks every
// control: each integer box shows a single space, the tristate cap box sits partly checked, and
// the list shows its empty entry.
TEST(AttributesEditor, ANewOrClearedPanelShowsEveryAttributeUndefined) {
  ShapeViewerAttributesEditor editor(nullptr);
  EXPECT_FALSE(editor.isEnabled());
  EXPECT_FALSE(editor.isImmediate());
  editor.setAttributes(ShapePainterAttributesGL());
  editor.clear();
  EXPECT_TRUE(nothingSet(editor.getAttributes()));
  for (QSpinBox* box : {&editor.symbolSizeBox(), &editor.lineWidthBox(), &editor.opacityBox(),
                        &editor.shininessBox(), &editor.smoothingBox()})
    EXPECT_EQ(box->text(), " ");
  EXPECT_EQ(editor.beginCapBox().checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(editor.displayModeBox().currentText(), "");
}

// Values are read back from the controls, not from the set given. So a line width of 2.7 sits in
// an integer box as 2 and returns as 2.0. An end cap set to false stays defined and false, while
// the begin cap, never set, stays undefined.
TEST(AttributesEditor, ShowsFloatsTruncatedAndReadsBackWhatIsShown) {
  ShapeViewerAttributesEditor editor(nullptr);
  ShapePainterAttributesGL a = unsetAttributes();
  a.setLineWidth(2.7f);
  a.setDisplayMode(DisplayModeGL::Mesh);
  a.setVertexSymbol(VertexSymbolGL::Sphere);
  a.setEndCapFlag(false);
  a.setColor(Vector<int>{1, 2, 3});
  editor.setAttributes(a);
  EXPECT_EQ(editor.lineWidthBox().value(), 2);
  const ShapePainterAttributesGL shown = editor.getAttributes();
  EXPECT_EQ(shown.getLineWidth(), 2.0f);
  EXPECT_EQ(shown.getDisplayMode(), DisplayModeGL::Mesh);
  EXPECT_EQ(shown.getVertexSymbol(), VertexSymbolGL::Sphere);
  EXPECT_FALSE(shown.getEndCapFlag());
  EXPECT_FALSE(shown.hasBeginCapFlag());
  EXPECT_EQ(shown.getColor()[2], 3);
  EXPECT_FALSE(shown.useTransparency());
  // The empty entry of a list makes its attribute undefined again.
  editor.displayModeBox().setCurrentIndex(0);
  EXPECT_FALSE(editor.getAttributes().useDisplayMode());
}

// A value a box cannot hold is shown as the nearest it can: above its
// maximum as the maximum, below -1 (or not a number) as undefined.
TEST(AttributesEditor, ValuesBeyondTheBoxesAreShownAtTheirEdge) {
  // Each case feeds one value to all four attributes. 250.5 becomes 100 and 128 (the maxima of
  // line width and shininess) but 250 for opacity and symbol size, whose maxima lie higher. -0.5
  // truncates to 0, which is still a value; only values below -1, infinities and NaN show as -1,
  // undefined.
  const float infinity = std::numeric_limits<float>::infinity();
  // The boxes' maxima: line width 100, shininess 128, opacity 255, symbol
  // size 1000.
  const struct {
    float value;
    int lineWidth, shininess, opacity, symbolSize;
  } cases[] = {
      {99.9f, 99, 99, 99, 99},         {-0.5f, 0, 0, 0, 0},
      {250.5f, 100, 128, 250, 250},    {1e10f, 100, 128, 255, 1000},
      {infinity, 100, 128, 255, 1000}, {-1e10f, -1, -1, -1, -1},
      {-infinity, -1, -1, -1, -1},     {std::numeric_limits<float>::quiet_NaN(), -1, -1, -1, -1},
  };
  // One editor serves every case, so each case sets all four attributes and replaces what the
  // previous case showed.
  ShapeViewerAttributesEditor editor(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ShapePainterAttributesGL a = unsetAttributes();
    a.setLineWidth(c.value);
    a.setShininess(c.value);
    a.setTransparency(c.value);
    a.setSymbolSize(c.value);
    editor.setAttributes(a);
    EXPECT_EQ(editor.lineWidthBox().value(), c.lineWidth);
    EXPECT_EQ(editor.shininessBox().value(), c.shininess);
    EXPECT_EQ(editor.opacityBox().value(), c.opacity);
    EXPECT_EQ(editor.symbolSizeBox().value(), c.symbolSize);
  }
}

// Immediate mode hides "Apply". setAttributes emits nothing; only control edits do. Stepping
// opacity down from 255 emits once and reads back 254. The two cap box changes emit once each,
// three signals in all.
TEST(AttributesEditor, ImmediateModeAnnouncesEachEditAndSetAttributesNothing) {
  ShapeViewerAttributesEditor editor(nullptr);
  editor.setImmediate(true);
  EXPECT_TRUE(editor.applyButton().isHidden());
  QSignalSpy changed(&editor, &ShapeViewerAttributesEditor::attributesChanged);
  ShapePainterAttributesGL a = unsetAttributes();
  a.setTransparency(255);
  editor.setAttributes(a);
  EXPECT_EQ(changed.count(), 0);
  editor.opacityBox().stepDown();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(editor.getAttributes().getTransparency(), 254.0f);
  // A user cycling a tristate box: checked defines it, partly checked
  // undefines it again.
  editor.beginCapBox().setCheckState(Qt::Checked);
  EXPECT_TRUE(editor.getAttributes().getBeginCapFlag());
  editor.beginCapBox().setCheckState(Qt::PartiallyChecked);
  EXPECT_FALSE(editor.getAttributes().hasBeginCapFlag());
  EXPECT_EQ(changed.count(), 3);
}

// Without immediate mode, control edits emit nothing. "Cancel" brings back the last recorded set:
// first the 32 given by setAttributes, then the 100 recorded by "Apply", which also emits once.
TEST(AttributesEditor, ApplyRecordsAndCancelRestoresTheRecordedSet) {
  ShapeViewerAttributesEditor editor(nullptr);
  editor.setEnabled(true);
  QSignalSpy changed(&editor, &ShapeViewerAttributesEditor::attributesChanged);
  ShapePainterAttributesGL a = unsetAttributes();
  a.setShininess(32);
  editor.setAttributes(a);
  editor.shininessBox().setValue(64);
  EXPECT_EQ(changed.count(), 0);
  editor.cancelButton().click();
  EXPECT_EQ(editor.shininessBox().value(), 32);
  editor.shininessBox().setValue(100);
  editor.applyButton().click();
  EXPECT_EQ(changed.count(), 1);
  editor.shininessBox().setValue(1);
  editor.cancelButton().click();
  EXPECT_EQ(editor.shininessBox().value(), 100);
}

// With no colour queued the prompter answers as a cancelled dialog, so the colour stays undefined
// and nothing is emitted. With one colour queued it is taken and emitted once. The prompter is
// asked twice, once per click.
TEST(AttributesEditor, TheColourIsChosenThroughThePrompterOrLeftAlone) {
  ScriptedPrompter prompter;
  ShapeViewerAttributesEditor editor(nullptr);
  editor.setEnabled(true);
  editor.setImmediate(true);
  QSignalSpy changed(&editor, &ShapeViewerAttributesEditor::attributesChanged);
  editor.colorButton().click();  // cancelled
  EXPECT_FALSE(editor.getAttributes().useColor());
  EXPECT_EQ(changed.count(), 0);
  prompter.colors.push_back(QColor(10, 20, 30));
  editor.colorButton().click();
  ASSERT_TRUE(editor.getAttributes().useColor());
  EXPECT_EQ(editor.getAttributes().getColor()[1], 20);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(prompter.askedOf("color").size(), 2u);
}
