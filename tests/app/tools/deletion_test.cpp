// The editing tools while another window deletes what they hold: the model
// dialog or the transfer discarding the model, the filter deleting the
// item, the root window deleting the section. The tool ends at once (lock,
// cursor, drawing and rubber line given back), records nothing, and the
// canvas's later paints, presses and keys reach nothing freed (the
// sanitizer build sees any read of the freed objects).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRubberBand>
#include <QSignalSpy>
#include <QTimer>
#include <functional>
#include <string>

#include "app/core/vdxactionhistory.h"
#include "app/core/vdxitemdeletionaction.h"
#include "app/core/vdxstepguard.h"
#include "app/tools/vdxsliceedittoolmaker.h"
#include "app/tools/vdxsliceeditwidgetmediatorcreationdelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatoreditiondelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorsnakedelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorsplitdelegate.h"
#include "app/tools/vdxsliceeditwidgetmediatorthresholdingdelegate.h"
#include "app/widgets/vdxsnakeconfigdialog.h"
#include "support/discimage.h"
#include "support/editedstack.h"
#include "support/scriptedprompter.h"
#include "support/sectiondeletion.h"
#include "support/sliceeditordriver.h"
#include "support/whileaskedprompter.h"

namespace {

enum class Deletion { Model, Item, Section };

enum class Tool { Drawing, VertexEdition, Split, Thresholding };

struct Case {
  Tool tool;
  Deletion deletion;
  std::string name;
};

// A dark disc on two sections, a circle of radius 40 about its centre on
// the first, shown at zoom 1 (canvas point = pixel).
class DeletedWhileRunning : public testing::Test {
 protected:
  void SetUp() override {
    const ImageSourceFile source = discImageSource(edited.path("disc.tif"), disc);
    for (int k = 0; k < 2; ++k) appendSlice(edited.stack, &source).setName("s" + std::to_string(k));
    contour = &addItem(*edited.contours, edited.slice(), circlePixels(40, 40.0, 100, 100));
    ASSERT_TRUE(editor.show(edited.slice()));
  }

  void selectContour() {
    editor.click(140, 100);
    ASSERT_TRUE(contour->getSelection().isComplete());
  }

  // What each window does; the history is then cleared (as discardModel
  // clears it), which frees what its steps held.
  void deleteAsAnotherWindow(Deletion deletion) {
    VDXActionHistory& history = *edited.stack.history();
    switch (deletion) {
      case Deletion::Model:
        edited.stack.discardModel(*edited.contours);
        break;
      case Deletion::Item: {
        VDXStepGuard step(history);
        history.push(std::make_unique<VDXItemDeletionAction>(*contour), true);
        step.close();
        break;
      }
      case Deletion::Section:
        deleteSectionAsRoot(edited.stack, 0);
        // The root window then shows another section.
        editor.widget().setSlice(edited.slice());
        break;
    }
    history.clear();
  }

  // A repaint, a drag, a double click and the keys that store or undo.
  void touchCanvas() {
    static_cast<void>(editor.canvas().grabFramebuffer());
    editor.drag({{60, 60}, {80, 80}, {90, 90}});
    editor.doubleClick(90, 90);
    editor.key(Qt::Key_Backspace);
    editor.key(Qt::Key_Return);
    static_cast<void>(editor.canvas().grabFramebuffer());
  }

  DiscPicture disc;
  EditedStack edited{200, 200, 0};
  ModelItem* contour = nullptr;
  SliceEditorDriver editor{sliceEditToolMaker({})};
  WhileAskedPrompter<ScriptedPrompter> prompter;
};

class EveryToolFollowsDeletion : public DeletedWhileRunning,
                                 public testing::WithParamInterface<Case> {
 protected:
  // Starts the tool and leaves it in the middle of its work.
  VDXImageWidgetMediatorDelegate& start(Tool tool) {
    switch (tool) {
      case Tool::Drawing: {
        auto& creation = editor.tool<VDXSliceEditWidgetMediatorCreationDelegate>();
        creation.activate(*edited.contours);
        editor.click(30, 30);
        editor.click(60, 30);
        return creation;
      }
      case Tool::VertexEdition:
        selectContour();
        editor.key(Qt::Key_E);
        editor.press(140, 100);
        editor.move(150, 110);
        return editor.tool<VDXSliceEditWidgetMediatorEditionDelegate>();
      case Tool::Split:
        selectContour();
        findAction(editor.mediator(), "Split contour")->trigger();
        editor.press(20, 101);
        editor.move(180, 101);
        return editor.tool<VDXSliceEditWidgetMediatorSplitDelegate>();
      case Tool::Thresholding: {
        auto& thresholding = editor.tool<VDXSliceEditWidgetMediatorThresholdingDelegate>();
        thresholding.activate(*edited.contours);
        editor.press(50, 50);
        editor.move(150, 150);
        return thresholding;
      }
    }
    throw std::logic_error("no such tool");
  }
};

TEST_P(EveryToolFollowsDeletion, TheToolEndsAndNothingFreedIsReachedAfter) {
  const Case& c = GetParam();
  QSignalSpy locks(&editor.mediator(), &VDXSliceEditWidgetMediator::lockRequested);
  VDXImageWidgetMediatorDelegate& tool = start(c.tool);
  ASSERT_TRUE(tool.isActive());
  const bool locking = c.tool != Tool::Thresholding;
  ASSERT_EQ(locks.size(), locking ? 1 : 0);

  deleteAsAnotherWindow(c.deletion);
  EXPECT_FALSE(tool.isActive());
  if (locking) {
    ASSERT_EQ(locks.size(), 2);
    EXPECT_FALSE(locks.last().at(0).toBool());
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(editor.canvas().getExtraItem(), nullptr);
  EXPECT_EQ(editor.canvas().getRubberLine(), nullptr);
  EXPECT_EQ(editor.canvas().findChild<QRubberBand*>(), nullptr);

  touchCanvas();
  EXPECT_FALSE(edited.stack.history()->isUndoable()) << "nothing recorded";
  EXPECT_TRUE(prompter.asked.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tools, EveryToolFollowsDeletion,
    testing::Values(Case{Tool::Drawing, Deletion::Model, "DrawingLosesItsModel"},
                    Case{Tool::Drawing, Deletion::Section, "DrawingLosesItsSection"},
                    Case{Tool::VertexEdition, Deletion::Model, "EditionLosesTheItemsModel"},
                    Case{Tool::VertexEdition, Deletion::Item, "EditionLosesItsItem"},
                    Case{Tool::VertexEdition, Deletion::Section, "EditionLosesTheItemsSection"},
                    Case{Tool::Split, Deletion::Model, "SplitLosesTheItemsModel"},
                    Case{Tool::Split, Deletion::Item, "SplitLosesItsItem"},
                    Case{Tool::Thresholding, Deletion::Model, "ThresholdingLosesItsModel"}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// A snake on one section processes events every fifth step: the model
// discarded there stops the run, which leaves no item, no message and no
// step, and gives everything back.
TEST_F(DeletedWhileRunning, ASnakeRunStopsWhenItsModelIsDiscardedMeanwhile) {
  selectContour();
  auto& snake = editor.tool<VDXSliceEditWidgetMediatorSnakeDelegate>();
  bool shown = false;
  QTimer::singleShot(0, &editor.canvas(), [&] {
    shown = editor.canvas().getExtraItem() != nullptr;
    edited.stack.discardModel(*edited.contours);
    EXPECT_EQ(editor.canvas().getExtraItem(), nullptr);
    static_cast<void>(editor.canvas().grabFramebuffer());
  });
  prompter.dialogs.push_back([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
  QSignalSpy locks(&editor.mediator(), &VDXSliceEditWidgetMediator::lockRequested);
  findAction(editor.mediator(), "Run Snake")->trigger();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(snake.isActive());
  ASSERT_EQ(locks.size(), 2);
  EXPECT_FALSE(locks.last().at(0).toBool());
  EXPECT_EQ(editor.canvas().getExtraItem(), nullptr);
  EXPECT_EQ(edited.stack.getNumModels(), 2);
  for (int k = 0; k < 2; ++k) EXPECT_EQ(edited.slice(k).getNumItems(), 0) << k;
  EXPECT_FALSE(edited.stack.history()->isUndoable());
  EXPECT_TRUE(prompter.askedOf("message").empty());
  touchCanvas();
}

// Another window discarding an unrelated model while the snake runs
// clears the history under the snake's open step: the run goes on, and its
// contour is stored as one undo step (no error, nothing leaked).
TEST_F(DeletedWhileRunning, ASnakeRunKeepsItsStepWhenAnotherModelIsDiscardedMeanwhile) {
  selectContour();
  Model& other = appendModel(edited.stack, MPrimitive::Polygon, "other");
  bool discarded = false;
  QTimer::singleShot(0, &editor.canvas(), [&] {
    discarded = editor.canvas().getExtraItem() != nullptr;
    edited.stack.discardModel(other);
  });
  prompter.dialogs.push_back([](QDialog&) { return static_cast<int>(QDialog::Accepted); });
  findAction(editor.mediator(), "Run Snake")->trigger();
  ASSERT_TRUE(discarded) << "the model went while the snake ran";
  EXPECT_EQ(edited.stack.findModel("other"), -1);
  EXPECT_TRUE(prompter.askedOf("message").empty());
  ASSERT_EQ(edited.slice().getNumItems(), 2) << "the source and the snake's contour";
  const ModelItem* const result = edited.slice().getItem(1);
  EXPECT_EQ(result->getModel(), edited.contours);
  EXPECT_GT(result->getSize(), 2);
  VDXActionHistory& history = *edited.stack.history();
  EXPECT_FALSE(history.isStepOpen());
  EXPECT_EQ(history.getUndoDescription(false), "Item creation");
  history.undo();
  EXPECT_EQ(edited.slice().getNumItems(), 1);
  EXPECT_FALSE(history.isUndoable());
}

// The model discarded while the settings dialog or, for a range, "nSlices"
// is open: the tool ends once the dialog returns, without reaching the
// model or running, and gives everything back.
TEST_F(DeletedWhileRunning, ASnakeEndsWhenItsModelIsDiscardedInsideItsDialogs) {
  edited.stack.discardModel(*edited.contours);
  auto& snake = editor.tool<VDXSliceEditWidgetMediatorSnakeDelegate>();
  for (const bool inRange : {false, true}) {
    SCOPED_TRACE(inRange ? "nSlices" : "Snake parameters");
    Model& doomed = appendModel(edited.stack, MPrimitive::Polygon, "doomed");
    contour = &addItem(doomed, edited.slice(), circlePixels(40, 40.0, 100, 100));
    selectContour();
    const auto discard = [&] { edited.stack.discardModel(doomed); };
    prompter.dialogs.push_back([&](QDialog& dialog) {
      auto& settings = dynamic_cast<VDXSnakeConfigDialog&>(dialog);
      VDXSnakeConfig config = settings.getConfig();
      config.setRunOverStack(inRange);
      settings.setConfig(config);
      if (!inRange) discard();
      return static_cast<int>(QDialog::Accepted);
    });
    prompter.whileAsked = [&](const QString&) { discard(); };
    prompter.inputs = {0};
    QSignalSpy locks(&editor.mediator(), &VDXSliceEditWidgetMediator::lockRequested);
    findAction(editor.mediator(), "Run Snake")->trigger();
    prompter.whileAsked = nullptr;
    EXPECT_EQ(prompter.askedOf("input").size(), inRange ? 1u : 0u);
    EXPECT_TRUE(prompter.askedOf("message").empty());
    prompter.asked.clear();
    EXPECT_EQ(edited.stack.findModel("doomed"), -1);
    EXPECT_FALSE(snake.isActive());
    ASSERT_EQ(locks.size(), 2);
    EXPECT_FALSE(locks.last().at(0).toBool());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(editor.canvas().getExtraItem(), nullptr);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(edited.slice(k).getNumItems(), 0) << k;
    EXPECT_FALSE(edited.stack.history()->isUndoable());
    touchCanvas();
  }
}

}  // namespace
