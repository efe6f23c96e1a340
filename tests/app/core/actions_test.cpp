// The item, vertex, selection, model and section actions: what apply and
// revert do to the stack, what they post, and what they own.
#include <gtest/gtest.h>

#include <memory>

#include "support/recordingclient.h"
#include "app/core/vdxactionhistory.h"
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
#include "foundation/programerror.h"
#include "support/expecterror.h"
#include "support/stackfixtures.h"

namespace {

using Log = std::vector<std::string>;

// The (x, y) pixels of an item, in order.
Pixels pixelsOf(const ModelItem& item) {
  // Only the first two coordinates of each vertex are read, so further coordinates never take part
  // in a comparison.
  Pixels p;
  for (int k = 0; k < item.getSize(); ++k)
    p.emplace_back(item.getVertices()[k][0], item.getVertices()[k][1]);
  return p;
}

// One flag per selection entry in index order, so a selection can be compared before and after an
// undo.
std::vector<bool> flagsOf(const ModelItem& item) {
  std::vector<bool> flags;
  for (int k = 0; k < item.getSelection().getLength(); ++k)
    flags.push_back(item.getSelection().isSelected(k));
  return flags;
}

// Members are built in declaration order: stack exists before slice, contours and points are
// appended to it, and log exists before client is given it; reordering the fields would bind these
// to unbuilt objects.
class Actions : public ::testing::Test {
 protected:
  Actions()
      : source(64, 64),
        slice(appendSlice(stack, &source)),
        contours(appendModel(stack, MPrimitive::Polygon, "contours")),
        points(appendModel(stack, MPrimitive::Polypoint, "points")),
        client("c", log) {}

  SizedImageSource source;
  VDXStack stack;
  StackSlice& slice;
  Model& contours;
  Model& points;
  Log log;
  // Every event that reaches this client during a test lands in log, prefixed "c:", which is what
  // the tests compare against.
  RecordingClient client;
};

TEST_F(Actions, InsertingSelectsTheWholeContourOrTheNewPoint) {
  ModelItem& contour = addItem(contours, slice, {{0, 0}, {10, 0}, {10, 10}});
  VDXInsertVertexAction insertion(contour);
  insertion.setIndex(1);
  insertion.setPoint(Vector<int>{5, -1});
  // Inserting at index 1 puts (5, -1) between the first and second vertex, shifting (10, 0) and
  // (10, 10) up by one.
  insertion.apply();
  EXPECT_EQ(pixelsOf(contour), (Pixels{{0, 0}, {5, -1}, {10, 0}, {10, 10}}));
  EXPECT_TRUE(contour.getSelection().isComplete());
  insertion.revert();
  EXPECT_EQ(pixelsOf(contour), (Pixels{{0, 0}, {10, 0}, {10, 10}}));
  EXPECT_TRUE(contour.getSelection().isComplete());
  // Apply and revert each post the same two events, in the same order.
  EXPECT_EQ(log, (Log{"c:4", "c:19", "c:4", "c:19"}));

  ModelItem& set = addItem(points, slice, {{1, 1}, {2, 2}, {3, 3}});
  set.getSelection().set(true, 0, false);
  VDXRemoveVertexAction removal(set);
  removal.setIndex(1);
  removal.apply();
  EXPECT_EQ(pixelsOf(set), (Pixels{{1, 1}, {3, 3}}));
  removal.revert();
  EXPECT_EQ(pixelsOf(set), (Pixels{{1, 1}, {2, 2}, {3, 3}}));
  // After the revert the restored vertex at index 1 comes back selected beside vertex 0, which was
  // selected before the removal, giving true, true, false.
  EXPECT_EQ(flagsOf(set), (std::vector<bool>{true, true, false}));
}

TEST_F(Actions, AMoveBackToItsStartIsNull) {
  ModelItem& item = addItem(contours, slice, {{0, 0}, {10, 0}, {10, 10}});
  VDXMoveVertexAction move(item);
  move.setIndex(2);
  move.setPoint(Vector<int>{12, 11});
  EXPECT_FALSE(move.isNull());
  move.apply();
  EXPECT_EQ(pixelsOf(item)[2], std::make_pair(12, 11));
  move.setPoint(Vector<int>{10, 10});
  // isNull is judged against the vertex's starting position (10, 10), not its position (12, 11)
  // after the apply, so moving the target back there makes the action null.
  EXPECT_TRUE(move.isNull());
  EXPECT_EQ(move.description(false), "Move item vertex");
}

// The Undo and Redo entries name a step by its first action.
TEST_F(Actions, DescribeThemselvesForTheUndoMenu) {
  ModelItem& item = addItem(points, slice, {{1, 1}, {2, 2}});
  VDXSliceInsertionDeletionAction deletion(slice);
  deletion.setDeletionMode();
  VDXItemSelectionConversionAction conversion(item);
  conversion.setModel(contours);
  const std::string none = "(No description available for this action)";
  // Each action type is paired with its expected text; types without their own text share the
  // fallback string none.
  const struct {
    std::unique_ptr<VDXAction> action;
    std::string text;
  } cases[] = {
      {std::make_unique<VDXItemAppendPointsAction>(item), "Append points to item"},
      {std::make_unique<VDXItemCreationAction>(item), "Item creation"},
      {std::make_unique<VDXItemDeletionAction>(item), "Item deletion"},
      {std::make_unique<VDXSelectionAction>(item), "Item selection"},
      {std::make_unique<VDXRemoveSelectionAction>(item), "Remove item selection"},
      {std::make_unique<VDXSliceInsertionDeletionAction>(slice), "Insert slice"},
      {std::make_unique<VDXInsertVertexAction>(item), none},
      {std::make_unique<VDXRemoveVertexAction>(item), none},
      {std::make_unique<VDXItemAttributesAction>(item), none},
      {std::make_unique<VDXItemConversionAction>(item), none},
      {std::make_unique<VDXItemVerticesChangeAction>(item), none},
      {std::make_unique<VDXItemSelectionAttributesAction>(item), none},
      {std::make_unique<VDXModelDeletionAction>(stack, contours), none},
  };
  for (const auto& c : cases) EXPECT_EQ(c.action->description(false).toStdString(), c.text);
  // The slice action reads "Insert slice" in the table above, so setDeletionMode is what turns its
  // text into "Delete slice".
  EXPECT_EQ(deletion.description(false), "Delete slice");
  EXPECT_EQ(conversion.description(false), "Conversion to: contours");

  VDXActionHistory history;
  history.openStep();
  history.push(std::make_unique<VDXItemDeletionAction>(item), true);
  auto created = std::make_unique<ModelItem>();
  created->setModel(points);
  created->setSlice(slice);
  // release hands the item to the action, so the unique_ptr no longer deletes it.
  history.push(std::make_unique<VDXItemCreationAction>(*created.release()), true);
  history.closeStep();
  // The step holds a deletion pushed first and a creation pushed last; its name comes from the
  // deletion.
  EXPECT_EQ(history.getUndoDescription(false), "Item deletion");
  history.undo();
  // After undo the same step moves to the redo side and keeps its name.
  EXPECT_EQ(history.getRedoDescription(false), "Item deletion");
}

TEST_F(Actions, AppendingPointsIsTakenBackFromTheEnd) {
  Pixels ten;
  for (int k = 0; k < 10; ++k) ten.emplace_back(k, k);
  ModelItem& item = addItem(points, slice, ten);
  // An action given no vertices changes nothing: neither apply nor revert posts an event.
  VDXItemAppendPointsAction empty(item);
  empty.apply();
  empty.revert();
  EXPECT_TRUE(log.empty());
  VDXItemAppendPointsAction append(item);
  Vertices<int> five = pixelList({{20, 0}, {21, 0}, {22, 0}, {23, 0}, {24, 0}});
  append.setVertices(five);
  five[0] = Vector<int>{-1, -1};  // the action keeps its own copy
  append.apply();
  EXPECT_EQ(item.getSize(), 15);
  EXPECT_EQ(pixelsOf(item)[10], std::make_pair(20, 0));
  // Revert drops the five appended points from the end, leaving the ten original ones in order.
  append.revert();
  EXPECT_EQ(pixelsOf(item), ten);
}

TEST_F(Actions, AVerticesChangeAlternatesTheTwoLists) {
  ModelItem& item = addItem(contours, slice, {{0, 0}, {10, 0}, {10, 10}});
  VDXItemVerticesChangeAction change(item);
  change.setVertices(pixelList({{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
  // Two rounds show that apply and revert can repeat: the action swaps the new four-vertex list
  // and the original three-vertex one each time.
  for (int round = 0; round < 2; ++round) {
    change.apply();
    EXPECT_EQ(pixelsOf(item), (Pixels{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    EXPECT_TRUE(item.getSelection().isComplete());
    change.revert();
    EXPECT_EQ(pixelsOf(item), (Pixels{{0, 0}, {10, 0}, {10, 10}}));
  }
}

// Deleting and undoing puts the item back where it was in both lists; the
// action owns a deleted item and a creation action an undone one.
TEST_F(Actions, CreationAndDeletionRestorePlacesAndOwnWhatIsOut) {
  ModelItem& a = addItem(contours, slice, {{0, 0}, {5, 0}, {5, 5}});
  ModelItem& b = addItem(contours, slice, {{10, 0}, {15, 0}, {15, 5}});
  ModelItem& c = addItem(contours, slice, {{20, 0}, {25, 0}, {25, 5}});
  {
    // Held in a unique_ptr so the action is destroyed at the end of the block while still applied,
    // with b removed.
    auto deletion = std::make_unique<VDXItemDeletionAction>(b);
    deletion->apply();
    EXPECT_EQ(contours.getNumItems(), 2);
    deletion->revert();
    ASSERT_EQ(contours.getNumItems(), 3);
    // b returns to index 1 in both the model's and the slice's lists, not at the end.
    EXPECT_EQ(contours.getItem(1), &b);
    EXPECT_EQ(slice.getItem(1), &b);
    // Equality needs the same action class and item: another deletion of b is equal, a creation of
    // b is not.
    EXPECT_TRUE(*deletion == VDXItemDeletionAction(b));
    EXPECT_FALSE(*deletion == VDXItemCreationAction(b));
    // Applied again so that at the end of the block the action holds b and deletes it.
    deletion->apply();
  }  // deleted with the applied action (LSan would see a leak)
  EXPECT_EQ(contours.getNumItems(), 2);
  // The slice list closes up after b leaves: a at 0, c at 1.
  EXPECT_EQ(slice.getItem(0), &a);
  EXPECT_EQ(slice.getItem(1), &c);

  auto item = std::make_unique<ModelItem>();
  item->setModel(contours);
  item->setSlice(slice);
  item->setVertices(pixelList({{1, 1}, {2, 1}, {2, 2}}));
  // The creation takes the released item; while the action is applied the item lives in contours.
  VDXItemCreationAction creation(*item.release());
  creation.apply();
  EXPECT_EQ(contours.getNumItems(), 3);
  // Applying a creation records its slice as the stack's last segmented slice.
  EXPECT_EQ(stack.getLastSegmentedSlice(), slice.getName());
  creation.revert();
  EXPECT_EQ(contours.getNumItems(), 2);
  // The revert's last posted event is recorded as c:18.
  EXPECT_EQ(log.back(), "c:18");
}  // the undone creation deletes its item

TEST_F(Actions, AttributesOfAPartlySelectedPointSetAreRefused) {
  ModelItem& set = addItem(points, slice, {{1, 1}, {2, 2}});
  // A partial selection on a point set: only part of the item is selected.
  set.getSelection().set(true, 0, true);
  VDXItemAttributesAction attributes(set);
  // Both apply and revert refuse the partial selection with a ProgramError naming the function and
  // the message.
  expectError<ProgramError>([&] { attributes.apply(); }, "void VDXItemAttributesAction::apply()",
                            "Unexpected incomplete item selection");
  expectError<ProgramError>([&] { attributes.revert(); }, "void VDXItemAttributesAction::revert()",
                            "Unexpected incomplete item selection");
}

TEST_F(Actions, AConversionMovesTheItemAndItsUndoPutsBackPlaceAndAttributes) {
  ModelItem& first = addItem(points, slice, Pixels{{1, 1}});
  ModelItem& second = addItem(points, slice, Pixels{{2, 2}});
  // With no target model set, apply and revert do nothing and post no event.
  VDXItemConversionAction idle(first);
  idle.apply();
  idle.revert();
  EXPECT_TRUE(log.empty());

  ModelItemProperties own;
  own.setLineWidth(3.0f);
  first.setProperties(own);
  VDXItemConversionAction conversion(first);
  conversion.setModel(contours);
  conversion.apply();
  EXPECT_EQ(first.getModel(), &contours);
  EXPECT_EQ(points.getNumItems(), 1);
  // The attributes are wiped after the apply, so the revert must bring back own from what the
  // action stored, not from the item.
  first.setProperties(ModelItemProperties());
  conversion.revert();
  // first goes back to index 0, ahead of second, not to the end of points.
  EXPECT_EQ(points.getItem(0), &first);
  EXPECT_EQ(points.getItem(1), &second);
  EXPECT_EQ(first.getProperties(), own);
  // Apply and revert each post the same pair of events.
  EXPECT_EQ(log, (Log{"c:4", "c:22", "c:4", "c:22"}));
}

TEST_F(Actions, SelectionRemovalAndItsUndo) {
  ModelItem& item = addItem(points, slice, {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  // Selecting indices 1 and 3 means the removal drops (2, 2) and (4, 4).
  item.getSelection().set(true, 1, false);
  item.getSelection().set(true, 3, false);
  const std::vector<bool> flags = flagsOf(item);
  VDXRemoveSelectionAction removal(item);
  removal.apply();
  EXPECT_EQ(pixelsOf(item), (Pixels{{1, 1}, {3, 3}}));
  removal.revert();
  EXPECT_EQ(pixelsOf(item), (Pixels{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
  // Undo restores both the removed vertices at their indices and the selection flags as they were.
  EXPECT_EQ(flagsOf(item), flags);

  item.getSelection().set(true);
  VDXRemoveSelectionAction reverse(item);
  reverse.setReverseMode();
  reverse.apply();
  // In reverse mode, with every vertex selected, nothing is removed and the item keeps all 4
  // vertices.
  EXPECT_EQ(item.getSize(), 4);
}

// Between undo and redo the selection changes unrecorded (the selection
// tool, an undone vertex removal): the redo and the undo of a selection
// edit still take the vertices and attributes of the first application.
TEST_F(Actions, SelectionEditsReplayTheFirstSelectionWhateverItBecame) {
  ModelItem& item = addItem(points, slice, {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
  item.getSelection().set(true, 1, false);
  VDXRemoveSelectionAction removal(item);
  removal.apply();
  removal.revert();
  // The selection changes outside the action between revert and apply.
  item.getSelection().set(true, 0, true);
  removal.apply();
  // The second apply still removes only (2, 2), the vertex selected at the first apply, whatever
  // the selection is now.
  EXPECT_EQ(pixelsOf(item), (Pixels{{1, 1}, {3, 3}, {4, 4}}));
  removal.revert();

  item.getSelection().set(true);
  ModelItemProperties red;
  red.setColor(Vector<int>{255, 0, 0});
  VDXItemSelectionAttributesAction attributes(item);
  attributes.setProperties(red);
  attributes.apply();
  // The selection is narrowed before the revert; the revert still restores the default attributes
  // on the whole item.
  item.getSelection().set(false, 2, false);
  attributes.revert();
  EXPECT_EQ(item.getProperties(), ModelItemProperties());
  item.getSelection().set(true, 3, true);
  attributes.apply();
  // The re-apply still colours the whole item red and makes no split, as the first apply on a full
  // selection did.
  EXPECT_EQ(item.getProperties(), red);
  EXPECT_EQ(points.getNumItems(), 1);
}

// 2 of 5 points get new attributes: they stay in the item, the other 3
// split off with the old ones; undo gives back one item as it was.
TEST_F(Actions, SelectionAttributesSplitAPointSetAndUndoJoinsIt) {
  ModelItem& item = addItem(points, slice, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
  item.getSelection().set(true, 1, false);
  item.getSelection().set(true, 3, false);
  const std::vector<bool> flags = flagsOf(item);
  ModelItemProperties red;
  red.setColor(Vector<int>{255, 0, 0});
  VDXItemSelectionAttributesAction action(item);
  action.setProperties(red);
  // Two rounds show the split and the join repeat identically.
  for (int round = 0; round < 2; ++round) {
    action.apply();
    ASSERT_EQ(points.getNumItems(), 2);
    EXPECT_EQ(pixelsOf(item), (Pixels{{2, 2}, {4, 4}}));
    EXPECT_EQ(item.getProperties(), red);
    // The split-off item, holding the three unselected points with the old attributes, is appended
    // to points at index 1.
    const ModelItem& split = *points.getItem(1);
    EXPECT_EQ(pixelsOf(split), (Pixels{{1, 1}, {3, 3}, {5, 5}}));
    EXPECT_EQ(split.getProperties(), ModelItemProperties());
    action.revert();
    ASSERT_EQ(points.getNumItems(), 1);
    EXPECT_EQ(pixelsOf(item), (Pixels{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}));
    // Undo rejoins the points in their original order and restores the selection flags.
    EXPECT_EQ(flagsOf(item), flags);
    EXPECT_EQ(item.getProperties(), ModelItemProperties());
  }
}

TEST_F(Actions, SelectionConversionAppendsToATargetOrMakesANewItem) {
  Model& spots = appendModel(stack, MPrimitive::Polypoint, "spots");
  ModelItem& item = addItem(points, slice, {{1, 1}, {2, 2}, {3, 3}});
  item.getSelection().set(true, 2, false);

  VDXItemSelectionConversionAction invalid(item);
  // A selection conversion with no target model set describes itself as invalid.
  EXPECT_EQ(invalid.description(false), "<Invalid item selection conversion action>");

  VDXItemSelectionConversionAction fresh(item);
  fresh.setModel(spots);
  EXPECT_EQ(fresh.description(false), "Conversion to: spots");
  // Only the selected (3, 3) moves; with no item in spots a new one is made for it.
  fresh.apply();
  ASSERT_EQ(spots.getNumItems(), 1);
  EXPECT_EQ(pixelsOf(*spots.getItem(0)), (Pixels{{3, 3}}));
  EXPECT_EQ(pixelsOf(item), (Pixels{{1, 1}, {2, 2}}));
  fresh.revert();
  EXPECT_EQ(spots.getNumItems(), 0);
  EXPECT_EQ(pixelsOf(item), (Pixels{{1, 1}, {2, 2}, {3, 3}}));

  // target carries the model's item attributes; here the conversion appends the vertices to it
  // instead of making a new item.
  ModelItem& target = addItem(spots, slice, Pixels{{9, 9}});
  target.setProperties(spots.getItemProperties());
  item.getSelection().set(true);
  VDXItemSelectionConversionAction gather(item);
  gather.setModel(spots);
  gather.apply();
  EXPECT_EQ(pixelsOf(target), (Pixels{{9, 9}, {1, 1}, {2, 2}, {3, 3}}));
  // Converting every vertex leaves no item in points; the revert puts the same item object back at
  // index 0.
  EXPECT_EQ(points.getNumItems(), 0);
  gather.revert();
  EXPECT_EQ(pixelsOf(target), (Pixels{{9, 9}}));
  EXPECT_EQ(points.getItem(0), &item);
}

// The model comes back at its place among the models, and the items of the
// models behind it keep theirs in the section.
TEST_F(Actions, AModelDeletionComesBackInPlaceWithItsItems) {
  ModelItem& a = addItem(contours, slice, {{0, 0}, {5, 0}, {5, 5}});
  ModelItem& p = addItem(points, slice, Pixels{{1, 1}});
  ModelItem& b = addItem(contours, slice, {{10, 0}, {15, 0}, {15, 5}});
  stack.setModified(false);
  // The modified flag and the log are cleared so that only what the deletion posts is recorded.
  log.clear();
  VDXModelDeletionAction deletion(stack, contours);
  deletion.apply();
  EXPECT_EQ(log, (Log{"c:4", "c:15"}));
  EXPECT_EQ(stack.getNumModels(), 1);
  // The slice keeps only p, the item of the model that stays.
  EXPECT_EQ(slice.getNumItems(), 1);
  deletion.revert();
  ASSERT_EQ(stack.getNumModels(), 2);
  EXPECT_EQ(stack.getModel(0), &contours);
  EXPECT_EQ(stack.getModel(1), &points);
  ASSERT_EQ(slice.getNumItems(), 3);
  // The items of the two models come back interleaved as before: a, then p, then b.
  EXPECT_EQ(slice.getItem(0), &a);
  EXPECT_EQ(slice.getItem(1), &p);
  EXPECT_EQ(slice.getItem(2), &b);
  // Applied again so the action owns the model and its items when it is destroyed.
  deletion.apply();
}  // the applied deletion owns the model and its items

TEST_F(Actions, SectionDeletionAndItsUndoRestoreItemsAndDepths) {
  stack.setDefaultSliceSpacing(2.0f);
  StackSlice& second = appendSlice(stack, &source);
  StackSlice& third = appendSlice(stack, &source);
  ModelItem& onFirst = addItem(contours, slice, {{0, 0}, {5, 0}, {5, 5}});
  ModelItem& onSecond = addItem(contours, second, {{1, 0}, {5, 0}, {5, 5}});
  ModelItem& alsoFirst = addItem(contours, slice, {{2, 0}, {5, 0}, {5, 5}});
  VDXSliceInsertionDeletionAction deletion(second);
  deletion.setDeletionMode();
  // Position 1 is the index of second among the three sections.
  deletion.setSlicePosition(1);
  EXPECT_EQ(deletion.description(false), "Delete slice");
  deletion.apply();
  EXPECT_EQ(stack.getNumSlices(), 2);
  EXPECT_EQ(contours.getNumItems(), 2);
  // third keeps its depth of 4 after second is removed.
  EXPECT_EQ(third.getAbsolutePosition(), 4.0f);
  deletion.revert();
  ASSERT_EQ(stack.getNumSlices(), 3);
  EXPECT_EQ(stack.getSlice(1), &second);
  EXPECT_EQ(contours.getItem(0), &onFirst);
  EXPECT_EQ(contours.getItem(1), &onSecond);
  EXPECT_EQ(contours.getItem(2), &alsoFirst);
  EXPECT_EQ(third.getAbsolutePosition(), 4.0f);
  // The revert gives third back a relative spacing of 2, while its absolute depth stays 4.
  EXPECT_EQ(third.getRelativePosition(), 2.0f);
  // The action handler is reached once on apply and once on revert.
  EXPECT_EQ(log, (Log{"c:action", "c:action"}));
  // Applied again so the action owns the section and its item when it is destroyed.
  deletion.apply();
}  // the applied deletion owns the section and its item

// Removing a section gives the next one the spacing that keeps its depth;
// undoing an insertion must give it back the spacing it had instead.
TEST_F(Actions, UndoingASectionInsertionKeepsTheNextSpacing) {
  stack.setDefaultSliceSpacing(2.0f);
  appendSlice(stack, &source);
  StackSlice& last = appendSlice(stack, &source);
  auto fresh = std::make_unique<StackSlice>();
  fresh->setStack(stack);
  fresh->setImageSource(source);
  VDXSliceInsertionDeletionAction insertion(std::move(fresh));
  // Inserting at index 2, before last, pushes last from 4 down to 6.
  insertion.setSlicePosition(2);
  insertion.apply();
  EXPECT_EQ(last.getAbsolutePosition(), 6.0f);
  insertion.revert();
  // Undoing the insertion gives last back its spacing of 2, not one chosen to keep depth 6.
  EXPECT_EQ(last.getRelativePosition(), 2.0f);
  EXPECT_EQ(last.getAbsolutePosition(), 4.0f);
  insertion.apply();
  EXPECT_EQ(last.getAbsolutePosition(), 6.0f);
}

TEST_F(Actions, SectionActionsOnACoreStackFailBeforeChangingAnything) {
  Stack core;
  auto section = std::make_unique<StackSlice>();
  section->setStack(core);
  VDXSliceInsertionDeletionAction insertion(std::move(section));
  // A plain Stack is not the stack type the action needs, so apply throws std::bad_cast and the
  // section count stays 0.
  EXPECT_THROW(insertion.apply(), std::bad_cast);
  EXPECT_EQ(core.getNumSlices(), 0);
}  // the action still owns the section

}  // namespace
