// Who holds and who deletes model items: the item lists of models and
// sections, and the stack's model and section operations. Leaks, double
// deletions and stale pointers are caught by the sanitizers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "support/stackfixtures.h"

namespace {

// Keeps list order, so comparisons check both membership and order.
std::vector<const ModelItem*> itemsOf(const ModelItemOwner& owner) {
  std::vector<const ModelItem*> items;
  for (int i = 0; i < owner.getNumItems(); ++i) items.push_back(owner.getItem(i));
  return items;
}

TEST(ModelItemOwner, AddAndRemove) {
  Stack stack;
  StackSlice& slice = appendSlice(stack);
  Model& model = appendModel(stack, MPrimitive::Polygon);
  ModelItem& a = addItem(model, slice, Pixels{{0, 0}});
  ModelItem& b = addItem(model, slice, Pixels{{1, 1}});
  ModelItem& c = addItem(model, slice, Pixels{{2, 2}});
  // Adding an item the model already lists does not add it twice.
  model.addItem(b);
  EXPECT_EQ(model.getNumItems(), 3);
  // Removal touches only the model's list. Removing b a second time is a no-op, and the section
  // still lists a, b and c.
  model.removeItem(b);
  EXPECT_EQ(itemsOf(model), (std::vector<const ModelItem*>{&a, &c}));
  model.removeItem(b);
  EXPECT_EQ(model.getNumItems(), 2);
  EXPECT_EQ(itemsOf(slice), (std::vector<const ModelItem*>{&a, &b, &c}));
  // b stays owned by the section's list.
}

TEST(ModelItemOwner, SelectedItemAndBuddies) {
  Stack stack;
  StackSlice& slice = appendSlice(stack);
  Model& model = appendModel(stack, MPrimitive::Polygon);
  Model& other = appendModel(stack, MPrimitive::Polygon);
  ModelItem& a = addItem(model, slice, Pixels{{0, 0}, {1, 1}});
  ModelItem& b = addItem(model, slice, Pixels{{2, 2}});
  ModelItem& c = addItem(other, slice, Pixels{{3, 3}});
  EXPECT_EQ(slice.getSelectedItem(), nullptr);
  b.getSelection().set(true);
  c.getSelection().set(true);
  // With b and c both selected, b is returned: the earlier of the two in the section's list.
  EXPECT_EQ(slice.getSelectedItem(), &b);

  // Two items of one model without own attributes are buddies; an item of
  // another model with equal attributes is not, and an item never is its
  // own.
  EXPECT_EQ(slice.buddyItem(a), &b);
  EXPECT_EQ(slice.buddyItem(b), &a);
  EXPECT_EQ(slice.buddyItem(c), nullptr);
  ModelItemProperties red;
  red.setColor(Vector<int>{255, 0, 0});
  // Once a has its own colour, the pairing fails in both directions.
  a.setProperties(red);
  EXPECT_EQ(slice.buddyItem(b), nullptr);
  EXPECT_EQ(slice.buddyItem(a), nullptr);
}

TEST(ModelItemOwner, Intersection) {
  Stack stack;
  StackSlice& first = appendSlice(stack);
  StackSlice& second = appendSlice(stack);
  Model& model = appendModel(stack, MPrimitive::Polygon);
  Model& other = appendModel(stack, MPrimitive::Polyline);
  ModelItem& a = addItem(model, first, Pixels{});
  addItem(model, second, Pixels{});
  addItem(other, first, Pixels{});
  ModelItem& d = addItem(model, first, Pixels{});
  // Both directions give the items common to the model and the section, in list order. The item of
  // the other model on the same section and the item on the second section are left out.
  EXPECT_EQ(first.intersection(model), (std::vector<ModelItem*>{&a, &d}));
  EXPECT_EQ(model.intersection(first), (std::vector<ModelItem*>{&a, &d}));
  EXPECT_TRUE(second.intersection(other).empty());
}

// Either owner may go first: the other keeps its remaining items and loses
// the deleted ones.
TEST(ModelItemOwnership, DestroyingEitherOwnerFirst) {
  for (const bool sectionFirst : {true, false}) {
    SCOPED_TRACE(sectionFirst ? "section first" : "model first");
    auto section = std::make_unique<StackSlice>();
    auto keptSection = std::make_unique<StackSlice>();
    auto model = std::make_unique<Model>();
    auto keptModel = std::make_unique<Model>();
    ModelItem& gone = addItem(*model, *section, Pixels{{0, 0}});
    ModelItem& alsoGone = addItem(*keptModel, *section, Pixels{{1, 1}});
    ModelItem& kept = addItem(*model, *keptSection, Pixels{{2, 2}});
    (void)gone;
    (void)alsoGone;
    // The section goes first and deletes gone and alsoGone. The model keeps kept, and keptModel is
    // emptied. Destroying the model then deletes kept, which empties keptSection.
    if (sectionFirst) {
      section.reset();
      EXPECT_EQ(itemsOf(*model), (std::vector<const ModelItem*>{&kept}));
      EXPECT_EQ(keptModel->getNumItems(), 0);
      model.reset();
      EXPECT_EQ(keptSection->getNumItems(), 0);
    } else {
      // The model goes first and deletes gone and kept, which empties keptSection. The section
      // still holds alsoGone until it is destroyed, which empties keptModel.
      model.reset();
      EXPECT_EQ(keptSection->getNumItems(), 0);
      EXPECT_EQ(itemsOf(*section), (std::vector<const ModelItem*>{&alsoGone}));
      section.reset();
      EXPECT_EQ(keptModel->getNumItems(), 0);
    }
  }
}

// An item moved to another section by setSlice alone stays in the old
// section's list. Whichever section goes first deletes it once and leaves
// no pointer to it behind.
TEST(ModelItemOwnership, ItemMovedWithoutDetaching) {
  for (const bool oldFirst : {true, false}) {
    for (const bool enteredNew : {true, false}) {
      SCOPED_TRACE(std::string(oldFirst ? "old section first" : "new section first") +
                   (enteredNew ? ", entered in the new list" : ", in the old list only"));
      Model model;
      auto oldSection = std::make_unique<StackSlice>();
      auto newSection = std::make_unique<StackSlice>();
      ModelItem& item = addItem(model, *oldSection, Pixels{{0, 0}});
      item.setSlice(*newSection);
      if (enteredNew) item.attachToSlice();
      // The section destroyed first deletes the item when its list holds it.
      const int left = oldFirst || enteredNew ? 0 : 1;
      (oldFirst ? oldSection : newSection).reset();
      EXPECT_EQ(model.getNumItems(), left);
      StackSlice& survivor = oldFirst ? *newSection : *oldSection;
      EXPECT_EQ(survivor.getNumItems(), left);
      (oldFirst ? newSection : oldSection).reset();
      EXPECT_EQ(model.getNumItems(), 0);
    }
  }
}

TEST(ModelItemOwnership, DetachedItemCanBeAttachedAgain) {
  Stack stack;
  StackSlice& slice = appendSlice(stack);
  Model& model = appendModel(stack, MPrimitive::Polygon);
  // Taking ownership here is what lets the detached item be destroyed at all.
  std::unique_ptr<ModelItem> held(&addItem(model, slice, Pixels{{0, 0}}));
  // Detaching empties both lists, but the item keeps its model and slice pointers. That lets
  // attach() put it back into both lists.
  held->detach();
  EXPECT_EQ(model.getNumItems(), 0);
  EXPECT_EQ(slice.getNumItems(), 0);
  EXPECT_EQ(held->getModel(), &model);
  EXPECT_EQ(held->getSlice(), &slice);
  held->attach();
  EXPECT_EQ(model.getNumItems(), 1);
  EXPECT_EQ(slice.getNumItems(), 1);
  // Ownership goes back to the lists, so the item is not deleted twice.
  held.release();

  // A detached item that outlives its owners is deleted by its holder.
  std::unique_ptr<ModelItem> orphan(slice.getItem(0));
  orphan->detach();
  // The model is deleted while its item is detached. The item must then be destroyable by its
  // holder alone, with no pointer into the deleted model used.
  stack.deleteModel(0);
  EXPECT_EQ(stack.getNumModels(), 0);
  orphan.reset();
}

TEST(ModelItemOwnership, SetModelLeavesTheFormerModel) {
  Stack stack;
  StackSlice& slice = appendSlice(stack);
  Model& first = appendModel(stack, MPrimitive::Polygon);
  Model& second = appendModel(stack, MPrimitive::Polygon);
  ModelItem& item = addItem(first, slice, Pixels{});
  // setModel leaves the former model's list but does not enter the new one. Only attachToModel
  // adds the item there.
  item.setModel(second);
  EXPECT_EQ(first.getNumItems(), 0);
  EXPECT_EQ(second.getNumItems(), 0);
  item.attachToModel();
  EXPECT_EQ(itemsOf(second), (std::vector<const ModelItem*>{&item}));
}

TEST(StackModels, RemoveThenAddPutsItemsBack) {
  Stack stack;
  StackSlice& first = appendSlice(stack);
  StackSlice& second = appendSlice(stack);
  Model& model = appendModel(stack, MPrimitive::Polygon, "m");
  Model& other = appendModel(stack, MPrimitive::Polygon, "o");
  ModelItem& a = addItem(model, second, Pixels{});
  ModelItem& b = addItem(other, first, Pixels{});
  ModelItem& c = addItem(model, first, Pixels{});

  // The stack gives up the model and takes its items out of the section lists. The model keeps its
  // own list of a and c.
  std::unique_ptr<Model> removed = stack.removeModel(model);
  ASSERT_EQ(removed.get(), &model);
  EXPECT_EQ(stack.getNumModels(), 1);
  EXPECT_EQ(itemsOf(first), (std::vector<const ModelItem*>{&b}));
  EXPECT_EQ(second.getNumItems(), 0);
  EXPECT_EQ(itemsOf(model), (std::vector<const ModelItem*>{&a, &c}));
  // A model no longer in the stack is not found a second time.
  EXPECT_EQ(stack.removeModel(model), nullptr);

  // Re-adding appends the model, so it now sits at index 1. Its items are entered into the
  // sections again, with c after b on the first section.
  stack.addModel(std::move(removed));
  EXPECT_EQ(stack.findModel("m"), 1);
  EXPECT_EQ(itemsOf(first), (std::vector<const ModelItem*>{&b, &c}));
  EXPECT_EQ(itemsOf(second), (std::vector<const ModelItem*>{&a}));
}

TEST(StackModels, DeleteAndLookUp) {
  Stack stack;
  StackSlice& slice = appendSlice(stack);
  Model& contours = appendModel(stack, MPrimitive::Polygon, "cells");
  appendModel(stack, MPrimitive::Polypoint, "spots");
  appendModel(stack, MPrimitive::Polygon, "cells");
  addItem(contours, slice, Pixels{{0, 0}});
  // The name lookup is case-sensitive and returns the first of the two models called "cells".
  // Lookup by reference returns the model's own index.
  EXPECT_EQ(stack.findModel("cells"), 0);
  EXPECT_EQ(stack.findModel("Cells"), -1);
  EXPECT_EQ(stack.findModel(*stack.getModel(2)), 2);
  // A primitive counts only when a model of that kind holds items. "spots" has none, and the
  // second "cells" has none either.
  EXPECT_TRUE(stack.hasGeometryModelItems(MPrimitive::Polygon));
  EXPECT_FALSE(stack.hasGeometryModelItems(MPrimitive::Polypoint));
  EXPECT_FALSE(stack.hasGeometryModelItems(MPrimitive::Polyline));
  stack.deleteModel(0);
  EXPECT_EQ(slice.getNumItems(), 0);
  EXPECT_EQ(stack.getNumModels(), 2);
  EXPECT_EQ(stack.getModel(0)->getName(), "spots");
  // Deleting the model also deleted its item from the section. The remaining polygon model has no
  // items.
  EXPECT_FALSE(stack.hasGeometryModelItems(MPrimitive::Polygon));
  Model stranger;
  EXPECT_EQ(stack.findModel(stranger), -1);
}

// A removed section keeps its items (and they their models' lists), so
// the section can be put back; destroying it deletes them.
TEST(StackSections, RemovedSectionKeepsItsItems) {
  Stack stack;
  appendSlice(stack);
  StackSlice& middle = appendSlice(stack);
  Model& model = appendModel(stack, MPrimitive::Polygon);
  ModelItem& item = addItem(model, middle, Pixels{{0, 0}});
  // The removed section still lists its item, and the model still lists it too. Both are needed
  // for addSlice to restore the section at index 1.
  std::unique_ptr<StackSlice> removed = stack.removeSlice(1);
  EXPECT_EQ(removed.get(), &middle);
  EXPECT_EQ(itemsOf(*removed), (std::vector<const ModelItem*>{&item}));
  EXPECT_EQ(model.getNumItems(), 1);
  stack.addSlice(std::move(removed), 1);
  EXPECT_EQ(stack.findSlice(middle), 1);
  std::unique_ptr<StackSlice> again = stack.removeSlice(1);
  // Destroying the section deletes the item, which also takes it out of the model's list.
  again.reset();
  EXPECT_EQ(model.getNumItems(), 0);
}

TEST(StandardImages, OwnCurvesAndSamples) {
  Stack stack;
  auto image = std::make_unique<StandardImage>();
  image->setStack(stack);
  auto curve = std::make_unique<CalibrationCurve>(*image);
  EXPECT_EQ(curve->getFit(), 0);
  EXPECT_EQ(curve->getName(), "");
  EXPECT_EQ(curve->getNumSamples(), 0);
  EXPECT_TRUE(curve->isRefitPending());
  EXPECT_EQ(&curve->getStandardImage(), image.get());
  curve->setName("od");
  for (int k = 0; k < 3; ++k) curve->addSample(std::make_unique<StandardSample>());
  const StandardSample& sample = *curve->getSample(0);
  EXPECT_EQ(sample.name, "<?>");
  EXPECT_EQ(sample.greyLevel, 0.0);
  EXPECT_EQ(sample.value, 0.0);
  EXPECT_FALSE(sample.box.isValid());
  image->setCalibrationCurve(std::move(curve));
  stack.addStandardImage(std::make_unique<StandardImage>());
  // The image holding "od" is added second, so it sits at index 1. Curve lookup by name is
  // case-sensitive.
  stack.addStandardImage(std::move(image));
  EXPECT_EQ(stack.getNumStandardImages(), 2);
  EXPECT_EQ(stack.getCalibration("od"), stack.getStandardImage(1)->getCalibrationCurve());
  EXPECT_EQ(stack.getCalibration("OD"), nullptr);
  // A second curve replaces (and destroys) the first.
  StandardImage& holder = *stack.getStandardImage(1);
  // The new curve is unnamed, so "od" is no longer found.
  holder.setCalibrationCurve(std::make_unique<CalibrationCurve>(holder));
  EXPECT_EQ(stack.getCalibration("od"), nullptr);
  EXPECT_EQ(holder.getStack(), &stack);
}

}  // namespace
