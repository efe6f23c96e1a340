// Model and item attributes: definedness, the set operations, the texts of
// the enumerations, and the refusal of every getter of an undefined
// attribute.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/programerror.h"
#include "stack/model.h"
#include "stack/modelitemproperties.h"
#include "stack/modelproperties.h"
#include "support/expecterror.h"

namespace {

// How many of the nine model attributes are defined.
int definedCount(const ModelProperties& p) {
  // Sums the nine definedness flags as integers, each bool counting 0 or 1; the two cap flags are
  // probed with has… rather than defines… but count the same way.
  return p.definesGeometry() + p.definesRenderingMode() + p.definesSurfaceOpacity() +
         p.definesSurfaceShininess() + p.definesQuadMeshWidth() + p.definesQuadMeshHeight() +
         p.definesEconomicRendering() + p.hasBeginCapFlag() + p.hasEndCapFlag();
}

// The same count for the six item attributes, so 6 means fully defined and 0 means nothing is set.
int definedCount(const ModelItemProperties& p) {
  return p.definesColor() + p.definesLineWidth() + p.definesPointSize() + p.definesVertexSymbol() +
         p.definesVertexSymbolFilling() + p.definesRenderingVisibility();
}

TEST(ModelProperties, DefaultsDefineAllNine) {
  ModelProperties p;
  // A default-constructed set defines nothing; setDefaults fills all nine and clear empties them
  // again, as the counts 0, 9, 0 check.
  EXPECT_EQ(definedCount(p), 0);
  p.setDefaults();
  EXPECT_EQ(definedCount(p), 9);
  EXPECT_EQ(p.getGeometry(), MPrimitive::Polygon);
  EXPECT_EQ(p.getRenderingMode(), RenderingMode::Surface);
  EXPECT_EQ(p.getSurfaceOpacity(), 255.0f);
  EXPECT_EQ(p.getSurfaceShininess(), 32.0f);
  EXPECT_EQ(p.getQuadMeshWidth(), 100u);
  EXPECT_EQ(p.getQuadMeshHeight(), 100u);
  EXPECT_FALSE(p.getEconomicRendering());
  EXPECT_FALSE(p.getBeginCapFlag());
  EXPECT_FALSE(p.getEndCapFlag());
  p.clear();
  EXPECT_EQ(definedCount(p), 0);
}

TEST(ModelProperties, UpdateTakesOnlyWhatTheOtherDefines) {
  ModelProperties p;
  p.setDefaults();
  ModelProperties edit;
  edit.setSurfaceOpacity(100.0f);
  // The edit defines only opacity, so update overwrites opacity (255 to 100) and leaves shininess
  // at its default 32, with all nine still defined.
  p.update(edit);
  EXPECT_EQ(p.getSurfaceOpacity(), 100.0f);
  EXPECT_EQ(p.getSurfaceShininess(), 32.0f);
  EXPECT_EQ(definedCount(p), 9);
  // Updating from an empty set changes nothing: an undefined attribute of the argument does not
  // erase a defined one.
  p.update(ModelProperties());
  EXPECT_EQ(definedCount(p), 9);
}

TEST(ModelProperties, AssignmentAndCopyCarryDefinedness) {
  ModelProperties full;
  full.setDefaults();
  ModelProperties noCaps;
  noCaps.setGeometry(MPrimitive::Polyline);
  // Assignment replaces definedness as well as values: the caps defined by setDefaults become
  // undefined, leaving only geometry.
  full = noCaps;
  EXPECT_FALSE(full.hasBeginCapFlag());
  EXPECT_FALSE(full.hasEndCapFlag());
  EXPECT_EQ(definedCount(full), 1);
  // Copy construction keeps that single defined attribute and its value.
  const ModelProperties copy(full);
  EXPECT_EQ(definedCount(copy), 1);
  EXPECT_EQ(copy.getGeometry(), MPrimitive::Polyline);
}

TEST(ModelProperties, IntersectionKeepsEqualValuesOnly) {
  ModelProperties a;
  a.setDefaults();
  ModelProperties b;
  b.setDefaults();
  b.setGeometry(MPrimitive::Polyline);
  // 255.0001f rounds to a float distinct from 255.0f, so opacity differs by the smallest step and
  // is still dropped; the comparison uses no tolerance.
  b.setSurfaceOpacity(255.0001f);
  const ModelProperties common = a.intersection(b);
  EXPECT_FALSE(common.definesGeometry());
  EXPECT_FALSE(common.definesSurfaceOpacity());
  // Of the nine attributes, geometry and opacity differ, so 7 remain, each with its shared value.
  EXPECT_EQ(definedCount(common), 7);
  EXPECT_EQ(common.getSurfaceShininess(), 32.0f);
  // Intersecting with an empty set keeps nothing, since an attribute must be defined on both
  // sides.
  EXPECT_EQ(definedCount(a.intersection(ModelProperties())), 0);

  // A NaN equals nothing, itself included.
  ModelProperties n;
  n.setSurfaceShininess(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(n.intersection(n).definesSurfaceShininess());
}

TEST(ModelProperties, Texts) {
  EXPECT_EQ(ModelProperties::toPrimitive("Polygon"), MPrimitive::Polygon);
  EXPECT_EQ(ModelProperties::toPrimitive("Polypoint"), MPrimitive::Polypoint);
  // Text lookup is case-sensitive: lower-case polygon matches no name and yields Unknown.
  EXPECT_EQ(ModelProperties::toPrimitive("polygon"), MPrimitive::Unknown);
  // Pins the numeric value of Unknown, as returned for an unmatched text, at 3.
  EXPECT_EQ(static_cast<int>(ModelProperties::toPrimitive("polygon")), 3);
  EXPECT_EQ(ModelProperties::toString(MPrimitive::Polyline), "Polyline");
  EXPECT_EQ(ModelProperties::toString(MPrimitive::Unknown), "Unknown");
  // Out-of-range values, negative ones included, print as Unknown rather than failing.
  EXPECT_EQ(ModelProperties::toString(static_cast<MPrimitive>(-1)), "Unknown");
  EXPECT_EQ(ModelProperties::toRenderingMode("Surface"), RenderingMode::Surface);
  // An empty text matches no mode name, and the test pins the numeric value of the result at 4.
  EXPECT_EQ(static_cast<int>(ModelProperties::toRenderingMode("")), 4);
  EXPECT_EQ(ModelProperties::toString(RenderingMode::Wireframe), "Wireframe");
  // A rendering mode value beyond the named ones, such as 9, also prints as Unknown.
  EXPECT_EQ(ModelProperties::toString(static_cast<RenderingMode>(9)), "Unknown");
}

TEST(ModelItemProperties, DefaultsDefineAllSix) {
  ModelItemProperties p;
  EXPECT_EQ(definedCount(p), 0);
  p.setDefaults();
  // setDefaults defines all six item attributes: red colour, line width and point size of 1, and a
  // filled, visible sphere symbol.
  EXPECT_EQ(definedCount(p), 6);
  EXPECT_EQ(p.getColor(), (Vector<int>{255, 0, 0}));
  EXPECT_EQ(p.getLineWidth(), 1.0f);
  EXPECT_EQ(p.getPointSize(), 1.0f);
  EXPECT_EQ(p.getVertexSymbol(), VertexSymbol::Sphere);
  EXPECT_TRUE(p.getVertexSymbolFilling());
  EXPECT_TRUE(p.getRenderingVisibility());
}

TEST(ModelItemProperties, EqualityComparesDefinednessAndValues) {
  ModelItemProperties a;
  ModelItemProperties b;
  EXPECT_TRUE(a == b);
  a.setColor(Vector<int>{255, 0, 0});
  // Equality compares definedness first: a defined colour against an undefined one is unequal.
  EXPECT_TRUE(a != b);
  b.setColor(Vector<int>{255, 0, 0, 0});
  // A four-component colour is unequal to a three-component one with the same leading values, so
  // vector length counts.
  EXPECT_TRUE(a != b);
  b.setColor(Vector<int>{255, 0, 0});
  EXPECT_TRUE(a == b);
  a.setLineWidth(std::numeric_limits<float>::quiet_NaN());
  b.setLineWidth(std::numeric_limits<float>::quiet_NaN());
  // Values are compared with ==, so NaN line widths make the sets unequal, even a set compared
  // with itself.
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(a == a);
}

TEST(ModelItemProperties, SetOperations) {
  ModelItemProperties full;
  full.setDefaults();
  ModelItemProperties own;
  own.setLineWidth(2.0f);
  own.setVertexSymbol(VertexSymbol::Cube);

  // Completion by the model's defaults: the item's own values win.
  const ModelItemProperties effective = own + full;
  // The sum takes line width and symbol from the left operand and the other four attributes from
  // the right, giving 6 defined.
  EXPECT_EQ(definedCount(effective), 6);
  EXPECT_EQ(effective.getLineWidth(), 2.0f);
  EXPECT_EQ(effective.getVertexSymbol(), VertexSymbol::Cube);
  EXPECT_EQ(effective.getPointSize(), 1.0f);
  // An empty left side adds nothing to the right, and an empty right side leaves the left
  // unchanged.
  EXPECT_TRUE(ModelItemProperties() + full == full);
  EXPECT_TRUE(own + ModelItemProperties() == own);

  // What the edit changes relative to the defaults.
  EXPECT_TRUE(effective - full == own);
  // A set minus itself is empty; minus an empty set it is unchanged.
  EXPECT_EQ(definedCount(full - full), 0);
  EXPECT_TRUE(full - ModelItemProperties() == full);

  // Intersection keeps only the four attributes both sets hold with equal values, losing the two
  // own ones.
  const ModelItemProperties common = effective.intersection(full);
  EXPECT_FALSE(common.definesLineWidth());
  EXPECT_FALSE(common.definesVertexSymbol());
  EXPECT_EQ(definedCount(common), 4);
}

TEST(ModelItemProperties, AssignmentAndUpdate) {
  ModelItemProperties full;
  full.setDefaults();
  // As for model attributes, updating from an empty set keeps all six, while assigning an empty
  // set erases them.
  full.update(ModelItemProperties());
  EXPECT_EQ(definedCount(full), 6);
  full = ModelItemProperties();
  EXPECT_EQ(definedCount(full), 0);
}

TEST(ModelItemProperties, Texts) {
  EXPECT_EQ(ModelItemProperties::toVertexSymbol("Tetrahedron"), VertexSymbol::Tetrahedron);
  EXPECT_EQ(ModelItemProperties::toVertexSymbol("Cube"), VertexSymbol::Cube);
  // Vertex symbol names are case-sensitive too; lower-case sphere yields the value 5.
  EXPECT_EQ(static_cast<int>(ModelItemProperties::toVertexSymbol("sphere")), 5);
  EXPECT_EQ(ModelItemProperties::toString(VertexSymbol::Diamond), "Diamond");
  // A symbol value of 7 has no name and prints as Unknown.
  EXPECT_EQ(ModelItemProperties::toString(static_cast<VertexSymbol>(7)), "Unknown");
}

// Every getter of an undefined attribute refuses with the attribute's name,
// rather than reading a value nobody set.
TEST(AttributeRefusals, UndefinedAttributes) {
  // Both sets are default-constructed, so every attribute is undefined.
  const ModelProperties m;
  const ModelItemProperties i;
  const auto refusal = [](const char* label, std::function<void()> call, const char* where,
                          const char* what) {
    return ErrorCase{label, std::move(call), typeid(ProgramError), where, what};
  };
  // expectErrors runs every case: nine model getters and six item getters, fifteen in all.
  expectErrors({
      refusal(
          "geometry", [&] { m.getGeometry(); }, "MPrimitive ModelProperties::getGeometry() const",
          "Geometry: undefined attribute"),
      refusal(
          "rendering mode", [&] { m.getRenderingMode(); },
          "RenderingMode ModelProperties::getRenderingMode() const",
          "Rendering mode: undefined attribute"),
      refusal(
          "opacity", [&] { m.getSurfaceOpacity(); },
          "float ModelProperties::getSurfaceOpacity() const",
          "Surface opacity: undefined attribute"),
      refusal(
          "shininess", [&] { m.getSurfaceShininess(); },
          "float ModelProperties::getSurfaceShininess() const",
          "Surface shininess: undefined attribute"),
      refusal(
          "mesh width", [&] { m.getQuadMeshWidth(); },
          "unsigned int ModelProperties::getQuadMeshWidth() const",
          "Quad mesh width: undefined attribute"),
      refusal(
          "mesh height", [&] { m.getQuadMeshHeight(); },
          "unsigned int ModelProperties::getQuadMeshHeight() const",
          "Quad mesh height: undefined attribute"),
      refusal(
          "economic", [&] { m.getEconomicRendering(); },
          "bool ModelProperties::getEconomicRendering() const",
          "Economic rendering: undefined attribute"),
      refusal(
          "begin cap", [&] { m.getBeginCapFlag(); },
          "bool ModelProperties::getBeginCapFlag() const", "Begin cap flag: undefined attribute"),
      refusal(
          "end cap", [&] { m.getEndCapFlag(); }, "bool ModelProperties::getEndCapFlag() const",
          "End cap flag: undefined attribute"),
      refusal(
          "colour", [&] { i.getColor(); },
          "const Vector<int>& ModelItemProperties::getColor() const", "Color: undefined attribute"),
      refusal(
          "line width", [&] { i.getLineWidth(); },
          "float ModelItemProperties::getLineWidth() const", "Line width: undefined attribute"),
      refusal(
          "point size", [&] { i.getPointSize(); },
          "float ModelItemProperties::getPointSize() const", "Point size: undefined attribute"),
      refusal(
          "symbol", [&] { i.getVertexSymbol(); },
          "VertexSymbol ModelItemProperties::getVertexSymbol() const",
          "Vertex symbol: undefined attribute"),
      refusal(
          "filling", [&] { i.getVertexSymbolFilling(); },
          "bool ModelItemProperties::getVertexSymbolFilling() const",
          "Vertex symbol filling: undefined attribute"),
      refusal(
          "visibility", [&] { i.getRenderingVisibility(); },
          "bool ModelItemProperties::getRenderingVisibility() const",
          "Rendering visibility: undefined attribute"),
  });
}

TEST(Model, NewModel) {
  const Model m;
  // A new model is named <model>, with no items and no snake configuration.
  EXPECT_EQ(m.getName(), "<model>");
  EXPECT_EQ(m.getNumItems(), 0);
  EXPECT_FALSE(m.hasSnakeConfig());
  EXPECT_EQ(m.getSnakeConfig(), nullptr);
  const ModelProperties& p = m.getProperties();
  // Its constructor sets seven model attributes, all but the two cap flags, including polygon
  // geometry and a quad mesh height of 100.
  EXPECT_EQ(definedCount(p), 7);
  EXPECT_FALSE(p.hasBeginCapFlag());
  EXPECT_FALSE(p.hasEndCapFlag());
  EXPECT_EQ(p.getGeometry(), MPrimitive::Polygon);
  EXPECT_EQ(p.getQuadMeshHeight(), 100u);
  const ModelItemProperties& items = m.getItemProperties();
  EXPECT_EQ(definedCount(items), 6);
  // Its item defaults differ from setDefaults in point size, 3 instead of 1, while the colour is
  // the same red.
  EXPECT_EQ(items.getPointSize(), 3.0f);
  EXPECT_EQ(items.getColor(), (Vector<int>{255, 0, 0}));
}

}  // namespace
