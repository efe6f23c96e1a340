// Tracing on the demo stack from end to end, in the test's own process: a
// model made in the model dialog, a contour drawn on a section with mouse
// clicks in the editor, selected, a vertex moved and its colour set in the
// item dialog, every step undone and redone to the same stack files, then
// the stack saved and read back with the contour.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/models/vdxmodeldialog.h"
#include "app/models/vdxmodelitemdialog.h"
#include "app/models/vdxmodelitempropertieseditor.h"
#include "app/tools/vdxsliceedittoolmaker.h"
#include "demo/demostack.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stackreader.h"
#include "support/menupathprompter.h"
#include "support/sliceeditordriver.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"
#include "support/tracingsteps.h"
#include "support/undotimeline.h"

namespace {

TEST(Tracing, AContourTracedOnTheDemoStackIsUndoneRedoneSavedAndReadBack) {
  TempDir dir;
  const DemoStack demo;
  const std::string file = demo.write(dir.path() + "/demo");
  VDXStack stack;
  ASSERT_TRUE(StackReader().read(stack, file));

  // The model, made in the model dialog as the root window runs it.
  MenuPathPrompter prompter;
  prompter.dialogs.push_back(newModelInDialog("Nuclei"));
  {
    VDXModelDialog dialog(nullptr);
    dialog.setStack(stack);
    EXPECT_EQ(VDXPrompter::current().exec(dialog), QDialog::Accepted);
  }
  const int found = stack.findModel("Nuclei");
  ASSERT_GE(found, 0);
  Model& nuclei = *stack.getModel(found);
  EXPECT_EQ(nuclei.getProperties().getGeometry(), MPrimitive::Polygon);
  EXPECT_FALSE(stack.history()->isUndoable()) << "the model dialog records nothing";
  UndoTimeline timeline(stack, dir.path() + "/states.sdf");

  // The editor on the first section, its image shown at zoom 1 around the
  // specimen's centre.
  SliceEditorDriver editor(sliceEditToolMaker({&VDXModelItemDialog::editItem}));
  StackSlice& section = *stack.getSlice(0);
  ASSERT_TRUE(editor.show(section, QSize(400, 300)));
  const DemoStack::Section& shape = demo.sections().front();
  editor.canvas().setViewOrigin(
      QPoint(static_cast<int>(shape.centre.x) - 200, static_cast<int>(shape.centre.y) - 150));
  const QPoint origin = editor.canvas().getViewOrigin();
  const auto near = [origin](int dx, int dy) {
    return std::make_pair(origin.x() + dx, origin.y() + dy);
  };
  const Pixels triangle = {near(100, 100), near(300, 100), near(200, 250)};

  // Drawn with clicks from the editor's "Draw" menu.
  ASSERT_TRUE(drawWithClicks(editor, prompter, "Nuclei", triangle, {200, 150}));
  ASSERT_EQ(nuclei.getNumItems(), 1);
  ModelItem& contour = *nuclei.getItem(0);
  EXPECT_EQ(contour.getSlice(), &section);
  EXPECT_EQ(itemPixels(contour), triangle);
  timeline.stepRecorded();

  // Selected with a click on its top side, then a vertex dragged.
  editor.click(near(200, 102).first, near(200, 102).second);
  EXPECT_TRUE(contour.getSelection().isComplete());
  dragVertex(editor, {near(200, 250), near(210, 240), near(220, 270)});
  EXPECT_EQ(itemPixels(contour), Pixels({near(100, 100), near(300, 100), near(220, 270)}));
  timeline.stepRecorded();

  // Its colour set in the item dialog, opened from the editor.
  editor.click(near(200, 102).first, near(200, 102).second);
  ASSERT_TRUE(contour.getSelection().isComplete());
  prompter.colors = {QColor(250, 200, 0)};
  prompter.dialogs.push_back([](QDialog& dialog) {
    QTest::mouseClick(dialog.findChild<VDXModelItemPropertiesEditor*>()->findChild<QPushButton*>(),
                      Qt::LeftButton);
    QTest::mouseClick(&tracingButton(dialog, "OK"), Qt::LeftButton);
    return dialog.result();
  });
  findAction(editor.mediator(), "Properties...")->trigger();
  EXPECT_EQ(contour.getProperties().getColor(), (Vector<int>{250, 200, 0}));
  timeline.stepRecorded();

  EXPECT_TRUE(timeline.undoAndRedoAll());

  // Saved, and read back with the contour where it was drawn.
  ASSERT_TRUE(stack.write(dir.path() + "/traced.sdf"));
  EXPECT_FALSE(stack.isModified());
  VDXStack reread;
  ASSERT_TRUE(StackReader().read(reread, dir.path() + "/traced.sdf"));
  const int again = reread.findModel("Nuclei");
  ASSERT_GE(again, 0);
  ASSERT_EQ(reread.getModel(again)->getNumItems(), 1);
  const ModelItem& read = *reread.getModel(again)->getItem(0);
  EXPECT_EQ(itemPixels(read), itemPixels(contour));
  EXPECT_EQ(read.getSlice()->getName(), section.getName());
  EXPECT_EQ(read.getProperties().getColor(), (Vector<int>{250, 200, 0}));
}

}  // namespace
