// Random edits recorded through the actions, as the section editors, the
// filters and the section commands make them, then undone to the start and
// redone to the end: every state on the way must write the same description
// file as when it was first reached. Between edits the selection changes
// unrecorded, as the selection tool does, and some steps are undone and
// redone before editing goes on, so that undone steps are destroyed with
// the redo list; run under the sanitizers, this also checks that the
// actions delete exactly what they hold detached.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/core/vdxinsertvertexaction.h"
#include "app/core/vdxitemappendpointsaction.h"
#include "app/core/vdxitemattributesaction.h"
#include "app/core/vdxitemconversionaction.h"
#include "app/core/vdxitemcreationaction.h"
#include "app/core/vdxitemdeletionaction.h"
#include "app/core/vdxitemselectionattributesaction.h"
#include "app/core/vdxitemselectionconversionaction.h"
#include "app/core/vdxitemverticeschangeaction.h"
#include "app/core/vdxmodeldeletionaction.h"
#include "app/core/vdxmovevertexaction.h"
#include "app/core/vdxremoveselectionaction.h"
#include "app/core/vdxremovevertexaction.h"
#include "app/core/vdxselectionaction.h"
#include "app/core/vdxsliceinsertiondeletionaction.h"
#include "app/core/vdxstack.h"
#include "app/core/vdxstepguard.h"
#include "stack/stackwriter.h"
#include "support/stackfixtures.h"
#include "support/tempdir.h"

namespace {

// The recorded edits; each names the actions it records.
enum Edit {
  InsertVertex,
  RemoveVertex,
  MoveVertex,
  AppendPoints,
  ChangeVertices,
  CreateItems,
  DeleteItems,
  ItemAttributes,
  ConvertItem,
  FilterSelection,  // a selection action, then the removal it prepares
  RemoveSelection,
  SelectionAttributes,
  ConvertSelection,
  DeleteModel,
  InsertSlices,
  DeleteSlice,
  EditCount
};

const char* const kEditNames[EditCount] = {
    "insert vertex",     "remove vertex",    "move vertex",      "append points",
    "change vertices",   "create items",     "delete items",     "item attributes",
    "convert item",      "filter selection", "remove selection", "selection attributes",
    "convert selection", "delete model",     "insert slices",    "delete slice"};

class RandomEditor {
 public:
  RandomEditor(VDXStack& stack, const ImageSource& source, unsigned int seed)
      : stack_(stack), source_(source), random_(seed) {}

  // Records one step of a random kind that can be made on the stack as it
  // is; returns the kind, or EditCount when nothing was recorded (a drag
  // ended where it started).
  Edit recordStep() {
    for (;;) {
      const Edit edit = static_cast<Edit>(below(EditCount));
      VDXActionHistory& history = *stack_.history();
      VDXStepGuard step(history);
      pushed_ = false;
      const bool made = record(edit, history);
      step.close();
      if (made) return pushed_ ? edit : EditCount;
    }
  }

  // Deletes a random model outside the history, as the model dialogs do;
  // false when the stack would be left with fewer than two models.
  bool discardModel() {
    if (stack_.getNumModels() < 3) return false;
    stack_.discardModel(pickModel());
    return true;
  }

  // Changes the selection of a random item without recording it.
  void selectUnrecorded() {
    ModelItem* item = pickItem([](const ModelItem&) { return true; });
    if (item == nullptr) return;
    VDXSelectionAction selection(*item);
    selection.setSelection(randomSelection(*item));
    selection.apply();
  }

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }

 private:
  std::vector<ModelItem*> items() {
    std::vector<ModelItem*> all;
    for (int m = 0; m < stack_.getNumModels(); ++m)
      for (int k = 0; k < stack_.getModel(m)->getNumItems(); ++k)
        all.push_back(stack_.getModel(m)->getItem(k));
    return all;
  }

  template <class P>
  ModelItem* pickItem(P accept) {
    std::vector<ModelItem*> candidates;
    for (ModelItem* item : items())
      if (accept(*item)) candidates.push_back(item);
    return candidates.empty() ? nullptr : candidates[below(static_cast<int>(candidates.size()))];
  }

  Model& pickModel() { return *stack_.getModel(below(stack_.getNumModels())); }

  Model* otherModel(const Model* model) {
    if (stack_.getNumModels() < 2) return nullptr;
    Model* other = nullptr;
    while (other == nullptr || other == model) other = &pickModel();
    return other;
  }

  Vector<int> randomPoint() { return Vector<int>{below(64), below(64)}; }

  Vertices<int> randomVertices(int n) {
    Pixels points;
    for (int k = 0; k < n; ++k) points.emplace_back(below(64), below(64));
    return pixelList(points);
  }

  ModelItemSelection randomSelection(const ModelItem& item) {
    ModelItemSelection selection = item.getSelection();
    const double p = 0.2 * below(6);
    for (int k = 0; k < selection.getLength(); ++k) selection.set(chance(p), k, false);
    return selection;
  }

  ModelItemProperties randomProperties() {
    ModelItemProperties properties;
    properties.setColor(Vector<int>{below(256), below(256), below(256)});
    if (chance(0.5)) properties.setLineWidth(0.5f * static_cast<float>(1 + below(6)));
    if (chance(0.5)) properties.setPointSize(static_cast<float>(1 + below(8)));
    return properties;
  }

  // Applies the action and records it, as the editors do (applied first,
  // then pushed) or applied by the history.
  template <class A>
  void apply(VDXActionHistory& history, std::unique_ptr<A> action) {
    pushed_ = true;
    if (chance(0.5)) {
      action->apply();
      history.push(std::move(action), false);
    } else {
      history.push(std::move(action), true);
    }
  }

  std::unique_ptr<StackSlice> newSlice() {
    auto slice = std::make_unique<StackSlice>();
    slice->setStack(stack_);
    slice->setImageSource(source_);
    slice->setName("s" + std::to_string(++slicesMade_));
    return slice;
  }

  // Records the edit in the open step; false when the stack offers nothing
  // to make it on.
  bool record(Edit edit, VDXActionHistory& history) {
    const auto any = [](const ModelItem&) { return true; };
    const auto notEmpty = [](const ModelItem& item) { return item.getSize() > 0; };
    switch (edit) {
      case InsertVertex: {
        ModelItem* item = pickItem(any);
        if (item == nullptr) return false;
        auto action = std::make_unique<VDXInsertVertexAction>(*item);
        action->setIndex(static_cast<unsigned int>(below(item->getSize() + 1)));
        action->setPoint(randomPoint());
        apply(history, std::move(action));
        return true;
      }
      case RemoveVertex: {
        ModelItem* item = pickItem(notEmpty);
        if (item == nullptr) return false;
        auto action = std::make_unique<VDXRemoveVertexAction>(*item);
        action->setIndex(static_cast<unsigned int>(below(item->getSize())));
        apply(history, std::move(action));
        return true;
      }
      case MoveVertex: {
        ModelItem* item = pickItem(notEmpty);
        if (item == nullptr) return false;
        const int index = below(item->getSize());
        const Vector<int> start = item->getVertices()[index];
        auto drag = std::make_unique<VDXMoveVertexAction>(*item);
        drag->setIndex(static_cast<unsigned int>(index));
        for (int moves = 1 + below(3); moves > 0; --moves) {
          drag->setPoint(randomPoint());
          drag->apply();
        }
        if (chance(0.2)) {
          drag->setPoint(start);
          drag->apply();
        }
        if (!drag->isNull()) {
          history.push(std::move(drag), false);
          pushed_ = true;
        }
        return true;
      }
      case AppendPoints: {
        ModelItem* item = pickItem([](const ModelItem& i) { return !i.isConnected(); });
        if (item == nullptr) return false;
        auto action = std::make_unique<VDXItemAppendPointsAction>(*item);
        action->setVertices(randomVertices(below(4)));
        apply(history, std::move(action));
        return true;
      }
      case ChangeVertices: {
        ModelItem* item = pickItem(any);
        if (item == nullptr) return false;
        auto action = std::make_unique<VDXItemVerticesChangeAction>(*item);
        action->setVertices(randomVertices(3 + below(6)));
        apply(history, std::move(action));
        return true;
      }
      case CreateItems: {
        for (int n = 1 + below(2); n > 0; --n) {
          Model& model = pickModel();
          auto item = std::make_unique<ModelItem>();
          item->setModel(model);
          item->setSlice(*stack_.getSlice(below(stack_.getNumSlices())));
          item->setVertices(randomVertices(1 + below(6)));
          // Points made with the model's attributes are where a
          // conversion of selected points gathers.
          if (chance(0.5)) item->setProperties(model.getItemProperties());
          auto action = std::make_unique<VDXItemCreationAction>(*item);
          apply(history, std::move(action));
          static_cast<void>(item.release());
        }
        return true;
      }
      case DeleteItems: {
        std::vector<ModelItem*> chosen;
        for (int n = 1 + below(3); n > 0; --n) {
          ModelItem* item = pickItem([&](const ModelItem& i) {
            return std::find(chosen.begin(), chosen.end(), &i) == chosen.end();
          });
          if (item != nullptr) chosen.push_back(item);
        }
        if (chosen.empty()) return false;
        for (ModelItem* item : chosen)
          apply(history, std::make_unique<VDXItemDeletionAction>(*item));
        return true;
      }
      case ItemAttributes: {
        // Standing alone only on whole contours: a point set's attributes
        // change through the selection attributes action.
        ModelItem* item = pickItem([](const ModelItem& i) { return i.isConnected(); });
        if (item == nullptr) return false;
        auto action = std::make_unique<VDXItemAttributesAction>(*item);
        action->setProperties(randomProperties());
        apply(history, std::move(action));
        return true;
      }
      case ConvertItem: {
        ModelItem* item = pickItem(any);
        Model* destination = item ? otherModel(item->getModel()) : nullptr;
        if (destination == nullptr) return false;
        auto action = std::make_unique<VDXItemConversionAction>(*item);
        action->setModel(*destination);
        apply(history, std::move(action));
        return true;
      }
      case FilterSelection: {
        ModelItem* item = pickItem(any);
        if (item == nullptr) return false;
        auto selection = std::make_unique<VDXSelectionAction>(*item);
        selection->setSelection(randomSelection(*item));
        apply(history, std::move(selection));
        auto removal = std::make_unique<VDXRemoveSelectionAction>(*item);
        if (chance(0.5)) removal->setReverseMode();
        apply(history, std::move(removal));
        return true;
      }
      case RemoveSelection: {
        ModelItem* item = pickItem(any);
        if (item == nullptr) return false;
        auto removal = std::make_unique<VDXRemoveSelectionAction>(*item);
        if (chance(0.3)) removal->setReverseMode();
        apply(history, std::move(removal));
        return true;
      }
      case SelectionAttributes: {
        ModelItem* item = pickItem(any);
        if (item == nullptr) return false;
        auto action = std::make_unique<VDXItemSelectionAttributesAction>(*item);
        action->setProperties(randomProperties());
        apply(history, std::move(action));
        return true;
      }
      case ConvertSelection: {
        // One action per item with selected vertices outside the
        // destination, all in one step, as the selection tool does.
        Model& destination = pickModel();
        std::vector<ModelItem*> chosen;
        for (ModelItem* item : items())
          if (item->getModel() != &destination && !item->getSelection().isEmpty() && chance(0.5))
            chosen.push_back(item);
        if (chosen.empty()) return false;
        for (ModelItem* item : chosen) {
          auto action = std::make_unique<VDXItemSelectionConversionAction>(*item);
          action->setModel(destination);
          apply(history, std::move(action));
        }
        return true;
      }
      case DeleteModel: {
        if (stack_.getNumModels() < 3) return false;
        apply(history, std::make_unique<VDXModelDeletionAction>(stack_, pickModel()));
        return true;
      }
      case InsertSlices: {
        const int position = below(stack_.getNumSlices() + 1);
        for (int k = 0, n = 1 + below(3); k < n; ++k) {
          auto action = std::make_unique<VDXSliceInsertionDeletionAction>(newSlice());
          action->setSlicePosition(position + k);
          apply(history, std::move(action));
        }
        return true;
      }
      case DeleteSlice: {
        if (stack_.getNumSlices() < 2) return false;
        const int position = below(stack_.getNumSlices());
        auto action = std::make_unique<VDXSliceInsertionDeletionAction>(*stack_.getSlice(position));
        action->setDeletionMode();
        action->setSlicePosition(position);
        apply(history, std::move(action));
        return true;
      }
      case EditCount:
        break;
    }
    return false;
  }

  VDXStack& stack_;
  const ImageSource& source_;
  std::mt19937 random_;
  int slicesMade_ = 0;
  bool pushed_ = false;
};

class UndoHistory : public ::testing::Test {
 protected:
  UndoHistory() : source(imageSource(dir / "section.tif", 64, 64)) {
    stack.setName("undo");
    stack.setDefaultSliceSpacing(2.0f);
    for (const char* name : {"a", "b", "c"}) appendSlice(stack, &source).setName(name);
    stack.getSlice(1)->setAbsolutePosition(5.0f);
    Model& contours = appendModel(stack, MPrimitive::Polygon, "contours");
    Model& lines = appendModel(stack, MPrimitive::Polyline, "lines");
    Model& points = appendModel(stack, MPrimitive::Polypoint, "points");
    Model& spots = appendModel(stack, MPrimitive::Polypoint, "spots");
    addItem(contours, *stack.getSlice(0), circlePixels(8, 10.0, 32.0, 32.0));
    addItem(contours, *stack.getSlice(1), circlePixels(6, 12.0, 30.0, 30.0));
    addItem(lines, *stack.getSlice(2), Pixels{{1, 1}, {20, 5}, {40, 9}});
    addItem(points, *stack.getSlice(0), Pixels{{3, 3}, {4, 9}, {8, 2}, {60, 60}, {7, 7}});
    addItem(spots, *stack.getSlice(2), Pixels{{10, 10}, {11, 12}});
  }

  // The description file of the stack as it stands, but for the last
  // segmented section: every item that enters a section makes it the one
  // where the user last worked, undo and redo included, so that the stack
  // opens again where the work stood.
  std::string described() {
    StackWriter().write(stack, dir / "stack.sdf");
    std::ifstream in(dir / "stack.sdf", std::ios::binary);
    std::string text;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("LASTSEGMENTEDSLICE ", 0) != 0) text += line + '\n';
    return text;
  }

  // Starts a new timeline at the stack as it stands.
  void restart() {
    texts.assign(1, described());
    edits.assign(1, EditCount);
    depth = 0;
  }

  // A step was recorded on top of the present depth: what was undone
  // before it is gone.
  void recorded(Edit edit) {
    texts.resize(depth + 1);
    edits.resize(depth + 1);
    texts.push_back(described());
    edits.push_back(edit);
    ++depth;
  }

  void undoOne() {
    stack.history()->undo();
    --depth;
    ASSERT_EQ(described(), texts[depth])
        << "undoing step " << depth + 1 << " (" << kEditNames[edits[depth + 1]] << ")";
  }

  void redoOne() {
    stack.history()->redo();
    ++depth;
    ASSERT_EQ(described(), texts[depth])
        << "redoing step " << depth << " (" << kEditNames[edits[depth]] << ")";
  }

  bool canRedo() const { return depth + 1 < static_cast<int>(texts.size()); }

  TempDir dir;
  ImageSourceFile source;
  VDXStack stack;
  // texts[d] is the file written after the d-th step of the undo list was
  // recorded, edits[d] the edit of that step; the history stands at depth.
  std::vector<std::string> texts;
  std::vector<Edit> edits;
  int depth = 0;
};

TEST_F(UndoHistory, RandomEditsUndoToTheStartAndRedoToTheEnd) {
  std::array<int, EditCount> made{};
  VDXActionHistory& history = *stack.history();
  for (const unsigned int seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    history.clear();
    restart();
    RandomEditor editor(stack, source, seed);
    for (int step = 0; step < 30; ++step) {
      if (editor.chance(0.5)) editor.selectUnrecorded();
      if (editor.chance(0.03) && editor.discardModel()) {
        EXPECT_FALSE(history.isUndoable() || history.isRedoable());
        restart();
      } else if (depth > 0 && editor.chance(0.15)) {
        for (int n = 1 + editor.below(std::min(depth, 3)); n > 0; --n)
          ASSERT_NO_FATAL_FAILURE(undoOne());
        while (canRedo() && editor.chance(0.5)) ASSERT_NO_FATAL_FAILURE(redoOne());
      } else {
        const Edit edit = editor.recordStep();
        if (edit == EditCount) continue;
        ++made[edit];
        recorded(edit);
        ASSERT_FALSE(history.isRedoable());
      }
    }
    while (depth > 0) ASSERT_NO_FATAL_FAILURE(undoOne());
    EXPECT_FALSE(history.isUndoable());
    while (canRedo()) ASSERT_NO_FATAL_FAILURE(redoOne());
    EXPECT_FALSE(history.isRedoable());
  }
  for (int edit = 0; edit < EditCount; ++edit)
    EXPECT_GT(made[edit], 0) << kEditNames[edit] << " was never recorded";
}

}  // namespace
