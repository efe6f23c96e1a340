// ShapeSet<T>: entries and flags, ownership, set comparisons, the set as
// one stack, set-wide transforms, the mean shape and saving.
#include <gtest/gtest.h>

#include <filesystem>
#include <typeinfo>

#include "foundation/fileexistserror.h"
#include "foundation/filewriteerror.h"
#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "numex/numexsquarematrix.h"
#include "shapetesting.h"
#include "support/tempdir.h"
#include "support/typelists.h"

namespace {

// A stateless typed fixture: each TYPED_TEST of Sets runs once for every element type in
// ShapeElementTypes.
template <class T>
class Sets : public ::testing::Test {};
TYPED_TEST_SUITE(Sets, ShapeElementTypes);

// Runs only over the floating element types, for the transforms and registrations whose results
// are checked against a tolerance.
template <class T>
class FloatingSets : public ::testing::Test {};
TYPED_TEST_SUITE(FloatingSets, FloatingElementTypes);

// A stack that reports the quad-mesh type code, standing in for a mesh.
template <class T>
class MeshLike : public VertexStack<T> {
 public:
  explicit MeshLike(const VertexStack<T>& levels) : VertexStack<T>(levels) {}
  // Only the type code changes; the levels are the copied stack's. sdistance therefore treats this
  // entry as a mesh, while a plain Vertices entry is not treated as one.
  ShapeType getShapeType() const override { return ShapeType::ClosedQuadMesh; }
};

TYPED_TEST(Sets, AnEmptySet) {
  const ShapeSet<TypeParam> set;
  EXPECT_EQ(set.getSize(), 0);
  EXPECT_EQ(set.getName(), "");
  // Both predicates are false on an empty set, so each needs at least one entry before it can
  // report true.
  EXPECT_FALSE(set.onlyReference());
  EXPECT_FALSE(set.onlyShapeType(ShapeType::PointList));
  EXPECT_EQ(set.numVertices(), 0u);
  // Averaging no entries yields a null pointer rather than throwing.
  EXPECT_EQ(set.average(), nullptr);
  EXPECT_EQ(set.asVertexStack().getHeight(), 0);
  EXPECT_EQ(set.referenceShapeSet().getSize(), 0);
}

TYPED_TEST(Sets, EntriesFlagsAndRemoval) {
  Vertices<TypeParam> a = makeList<TypeParam>({{1}, {2}}, 1);
  Vertices<TypeParam> b = makeList<TypeParam>({{3}}, 1);
  ShapeSet<TypeParam> set;
  set.setName("specimen");
  set.addShape(&a, true);
  set.addShape(nullptr, true);
  set.addShape(&b, false);
  set.addShape(&a, true);
  EXPECT_EQ(set.getNumShapes(), 4);
  // Vertex counts add per entry: 2 for a, 0 for the null entry, 1 for b, and 2 again for the
  // second a, giving 5. A shape held twice is counted twice.
  EXPECT_EQ(set.numVertices(), 5u);
  EXPECT_FALSE(set.onlyReference());
  EXPECT_FALSE(set.onlyShapeType(ShapeType::PointList));

  // Only entries flagged true are kept: a, null and a. The null entry survives the filter, and the
  // set's name is not carried over.
  const ShapeSet<TypeParam> references = set.referenceShapeSet();
  ASSERT_EQ(references.getSize(), 3);
  EXPECT_EQ(references[0], &a);
  EXPECT_EQ(references[1], nullptr);
  EXPECT_TRUE(references.onlyReference());
  EXPECT_EQ(references.getName(), "");

  // Only the first a is removed. The set becomes null, b, a, and each flag moves with its entry,
  // so index 1 now reports b's false flag.
  set.removeShape(&a);
  ASSERT_EQ(set.getSize(), 3);
  EXPECT_EQ(set[0], nullptr);
  EXPECT_EQ(set[2], &a);
  EXPECT_FALSE(set.isReference(1));
  set.removeShape(&b);
  // Removing a shape that is no longer present leaves the set as it was.
  set.removeShape(&b);
  EXPECT_EQ(set.getSize(), 2);

  // The copy keeps the name and the same shape pointers, not copies of the shapes.
  const ShapeSet<TypeParam> copy(set);
  EXPECT_EQ(copy.getName(), "specimen");
  EXPECT_EQ(copy[1], &a);
}

TYPED_TEST(Sets, ClearDeletesEachShapeOnceAndCloneCopiesShapes) {
  ShapeSet<TypeParam> set;
  auto* shape = new Vertices<TypeParam>(makeList<TypeParam>({{1, 2}}));
  set.addShape(shape, true);
  set.addShape(nullptr, false);
  set.addShape(shape, false);
  // Cloning copies the shapes themselves: entry 0 is a new object with the same points, the null
  // entry stays null, and the flag of entry 2 stays false.
  std::unique_ptr<ShapeSet<TypeParam>> clone = set.clone();
  ASSERT_EQ(clone->getSize(), 3);
  EXPECT_NE((*clone)[0], shape);
  EXPECT_EQ((*clone)[1], nullptr);
  EXPECT_FALSE(clone->isReference(2));
  EXPECT_EQ(walk(*(*clone)[0]), (Points<TypeParam>{{1, 2}}));
  clone->clear();
  // ASan reports a double free or a leak if a shape is deleted twice or not.
  set.setName("kept");
  // One heap shape is held twice, flagged true and then false. clear must delete it exactly once,
  // and it empties the entries but keeps the name.
  set.clear();
  EXPECT_EQ(set.getSize(), 0);
  EXPECT_EQ(set.getName(), "kept");
}

TYPED_TEST(Sets, ComparisonsPairEntriesByIndex) {
  Vertices<TypeParam> a = makeList<TypeParam>({{0, 0}, {1, 1}});
  Vertices<TypeParam> b = makeList<TypeParam>({{0, 2}, {1, 1}});
  ShapeSet<TypeParam> left, right, shortSet, withNull;
  left.addShape(&a, true);
  right.addShape(&b, true);
  right.addShape(&a, true);
  withNull.addShape(nullptr, true);
  // Entries pair by index and vertices pair by position. (0,0) against (0,2) gives 4, and (1,1)
  // against (1,1) gives 0.
  EXPECT_EQ(elements(left.squareDistances(right)[0]), (std::vector<TypeParam>{4, 0}));
  // For a's vertex (0,0), b's vertex (1,1) at distance √2 is nearer than (0,2) at distance 2, so
  // the neighbour index is 1.
  EXPECT_EQ(elements(left.nearestNeighbors(right)[0][0]), (std::vector<unsigned int>{1}));
  // nearestNeighbors gives an empty result for a null entry, while squareDistances below throws on
  // the same entry.
  EXPECT_TRUE(withNull.nearestNeighbors(right)[0].empty());

  const std::string shortPartner = "The other set has fewer entries than this set";
  // A partner with more entries is accepted, as left against right shows above. A partner with
  // fewer entries is refused by every comparison.
  expectErrorWhat<SizeError>([&] { right.squareDistances(left); }, shortPartner);
  expectErrorWhat<SizeError>([&] { right.rmsDistances(left); }, shortPartner);
  expectErrorWhat<SizeError>([&] { right.nearestNeighbors(shortSet); }, shortPartner);
  expectErrorWhat<SizeError>([&] { right.sdistance(left); }, shortPartner);
  expectErrorWhat<UsageError>([&] { withNull.squareDistances(right); }, "Null entry in shape set");
}

TYPED_TEST(Sets, SdistanceOnlyForMeshes) {
  MeshLike<TypeParam> mesh(makeStack<TypeParam>({{{0}, {1}}, {{2}, {3}}}, 1));
  MeshLike<TypeParam> other(makeStack<TypeParam>({{{1}, {1}}, {{0}, {3}}, {{9}, {9}}}, 1));
  MeshLike<TypeParam> narrow(makeStack<TypeParam>({{{1}}, {{0}}}, 1));
  Vertices<TypeParam> list = makeList<TypeParam>({{0}}, 1);
  ShapeSet<TypeParam> a, b, c;
  a.addShape(&mesh, true);
  a.addShape(&list, false);
  b.addShape(&other, true);
  b.addShape(&list, false);
  const std::vector<Matrix<TypeParam>> distances = a.sdistance(b);
  ASSERT_EQ(distances.size(), 2u);
  // Level l of one mesh pairs with level l of the other. (0-1)² = 1 and (1-1)² = 0, and the third
  // level of the other mesh is ignored.
  EXPECT_EQ(elements(distances[0][0]), (std::vector<TypeParam>{1, 0}));
  EXPECT_EQ(elements(distances[0][1]), (std::vector<TypeParam>{4, 0}));
  // The point-list entry is not a mesh, so its slot holds a 0 by 0 matrix.
  EXPECT_EQ(distances[1].getSize1(), 0);
  EXPECT_EQ(distances[1].getSize2(), 0);
  c.addShape(&narrow, true);
  c.addShape(&list, false);
  // narrow has one vertex per level against two in a, so the level widths differ and sdistance
  // throws.
  expectErrorWhat<SizeError>([&] { a.sdistance(c); }, "Incompatible mesh dimensions");
}

TYPED_TEST(Sets, AsVertexStackFollowsEachEntryWithItsExtensions) {
  Vertices<TypeParam> list = makeList<TypeParam>({{1}, {2}}, 1);
  VertexStack<TypeParam> stack = makeStack<TypeParam>({{{3}}, {{4}, {5}}}, 1);
  VertexStack<TypeParam> beginCap = makeStack<TypeParam>({{{6}}}, 1);
  Vertices<TypeParam> endCap = makeList<TypeParam>({{7}}, 1);
  stack.getExtensions()->addShape(&beginCap, false);
  stack.getExtensions()->addShape(&endCap, false);
  ShapeSet<TypeParam> set;
  set.addShape(&list, true);
  set.addShape(nullptr, true);
  set.addShape(&stack, true);
  VertexStack<TypeParam> all = set.asVertexStack();
  // The list gives one level and the null entry is skipped. The stack gives 2 levels, then its
  // extensions follow in order: the begin cap gives 1 and the end cap gives 1, for 5 levels in
  // all.
  EXPECT_EQ(all.getHeight(), 5);
  EXPECT_EQ(walk(all), (Points<TypeParam>{{1}, {2}, {3}, {4}, {5}, {6}, {7}}));
  // The combined stack holds copies, so writing to it leaves the source list unchanged.
  all[0][0][0] = 0;
  EXPECT_EQ(list[0][0], TypeParam(1));
}

TYPED_TEST(Sets, AverageOfOneTypeDividesExtensionsToo) {
  Vertices<TypeParam> a = makeList<TypeParam>({{0, 0}, {4, 2}});
  Vertices<TypeParam> b = makeList<TypeParam>({{2, 2}, {0, 0}});
  ShapeSet<TypeParam> set;
  set.addShape(&a, true);
  set.addShape(&b, true);
  const std::unique_ptr<Shape<TypeParam>> mean = set.average();
  // The mean is taken vertex by vertex: ((0,0)+(2,2))/2 = (1,1) and ((4,2)+(0,0))/2 = (2,1). The
  // entries themselves stay as they were.
  EXPECT_EQ(walk(*mean), (Points<TypeParam>{{1, 1}, {2, 1}}));
  EXPECT_EQ(walk(a), (Points<TypeParam>{{0, 0}, {4, 2}}));

  VertexStack<TypeParam> stack = makeStack<TypeParam>({{{1, 1}, {1, 1}}}, 2);
  set.addShape(&stack, true);
  // Once a VertexStack joins the two point lists, the entries no longer share one type and average
  // refuses.
  expectError<UsageError>([&] { set.average(); }, "Shape<T>& ShapeSet<T>::average() const",
                          "Shapes in this set are not of the same type");
  ShapeSet<TypeParam> withNull;
  withNull.addShape(&a, true);
  withNull.addShape(nullptr, true);
  expectErrorWhat<UsageError>([&] { withNull.average(); }, "Null entry in shape set");
}

TYPED_TEST(FloatingSets, ApplyPATMovesEntriesWithTheirCaps) {
  using T = TypeParam;
  VertexStack<T> first = makeStack<T>({{{0, 0}, {6, 0}}, {{0, 2}}}, 2);
  VertexStack<T> second = makeStack<T>({{{6, 2}, {3, 1}}}, 2);
  VertexStack<T> cap = makeStack<T>({{{10, 5}, {-1, 3}}}, 2);
  first.getExtensions()->addShape(&cap, false);
  ShapeSet<T> set;
  set.addShape(&first, true);
  set.addShape(nullptr, false);
  set.addShape(&second, true);
  Vector<T> t;
  SquareMatrix<T> r;
  set.computePAT(t, r);
  VertexStack<T> both(first);
  both.append(second);
  Vector<T> expectedT;
  SquareMatrix<T> expectedR;
  // The expected values come from first followed by second as a single stack. The set's PAT must
  // therefore match that of its entries taken together, with the null entry contributing nothing.
  both.computePAT(expectedT, expectedR);
  EXPECT_EQ(elements(t), elements(expectedT));

  const Points<T> capBefore = walk(cap);
  set.applyPAT();
  const Points<T> capAfter = walk(cap);
  for (std::size_t i = 0; i < capBefore.size(); ++i)
    expectNear(capAfter[i], elements(r * (vec(capBefore[i]) + t)), 1e-4);
  // both was never detached, so it sees the moved vertices. Its centre reaching the origin means
  // r·(c + t) = 0, which gives t = −c.
  expectNear(elements(both.cog()), std::vector<T>{0, 0}, 1e-4);

  ShapeSet<T> withList;
  Vertices<T> list = makeList<T>({{1, 1}});
  withList.addShape(&list, true);
  // PAT needs stack entries, so a point-list entry fails in a dynamic cast.
  EXPECT_THROW(withList.computePAT(t, r), std::bad_cast);
}

TYPED_TEST(FloatingSets, RigidRegistrationOfSets) {
  using T = TypeParam;
  VertexStack<T> a = makeStack<T>({{{0, 0, 0}, {4, 0, 0}, {0, 3, 0}}, {{0, 0, 2}, {1, 1, 1}}}, 3);
  VertexStack<T> b = makeStack<T>({{{5, 5, 5}, {1, -2, 3}}}, 3);
  SquareMatrix<T> m(3);
  // m turns (x, y, z) into (−y, x, z), a quarter turn about z.
  m.setZeros();
  m(0, 1) = -1;
  m(1, 0) = 1;
  m(2, 2) = 1;
  const Vector<T> shift = vec<T>({1, 2, 3});
  const auto moveCopy = [&](const VertexStack<T>& s) {
    VertexStack<T> copy(s);
    copy.detach();
    copy.multiply(m);
    // Each target vertex is m·p + shift. The rotation is applied before the translation.
    copy.translate(shift);
    return copy;
  };
  VertexStack<T> a2 = moveCopy(a);
  VertexStack<T> b2 = moveCopy(b);
  ShapeSet<T> source, target;
  source.addShape(&a, true);
  source.addShape(&b, true);
  target.addShape(&a2, true);
  target.addShape(&b2, true);
  Vector<T> t;
  SquareMatrix<T> r;
  // The registration recovers r = m and t = shift. It maps source onto target as r·p + t.
  source.computeLSRegistration(target, t, r);
  for (int i = 0; i < 3; ++i) expectNear(elements(r[i]), elements(m[i]), 1e-4);
  expectNear(elements(t), elements(shift), 1e-4);

  // A closest-point step pairs every vertex with its nearest partner; with
  // shuffled partners and a point-list entry the pairs still come right.
  b2.reverse();
  Vertices<T> listEntry = makeList<T>({{20, 0, 0}, {0, 20, 0}});
  Vertices<T> listTarget(listEntry);
  listTarget.detach();
  listTarget.multiply(m);
  listTarget.translate(shift);
  listTarget.reverse();
  source.addShape(&listEntry, true);
  target.addShape(&listTarget, true);
  SquareMatrix<T> identity(3);
  identity.setIdentity();
  ShapeSet<T> sourceMoved;
  // The moved source duplicates the target's vertices, reversed order included. Closest points
  // then pair each vertex with its twin, and the result is the identity with zero translation.
  VertexStack<T> a3(a2), b3(b2);
  sourceMoved.addShape(&a3, true);
  sourceMoved.addShape(&b3, true);
  Vertices<T> l3(listTarget);
  sourceMoved.addShape(&l3, true);
  sourceMoved.computeICPLSRegistration(target, t, r);
  for (int i = 0; i < 3; ++i) expectNear(elements(r[i]), elements(identity[i]), 1e-4);
  expectNear(elements(t), std::vector<T>{0, 0, 0}, 1e-4);

  ShapeSet<T> withNull;
  withNull.addShape(nullptr, true);
  // A null entry is refused before any pairing is tried.
  expectErrorWhat<UsageError>([&] { withNull.computeICPLSRegistration(target, t, r); },
                              "Null entry in shape set");
}

TEST(SetsSave, NamesBecomeOneComponentInsideTheDirectory) {
  TempDir dir;
  Vertices<float> list = makeList<float>({{1, 2}});
  list.setName("../../x");
  VertexStack<float> stack(2, 1, 1, 0, 0);
  stack.setName("levels");
  ShapeSet<float> set;
  set.setName("s");
  set.addShape(&list, true);
  set.addShape(nullptr, true);
  set.addShape(&stack, false);
  // Each file is named from the set's name, a hyphen and the shape's name. A shape name holding
  // path separators becomes one component, so the file stays inside dir. The extension follows the
  // type (.vx for a list, .vs for a stack), and the null entry writes nothing.
  set.save(dir.path(), false);
  EXPECT_TRUE(std::filesystem::exists(dir / "s-___.._x.vx"));
  EXPECT_TRUE(std::filesystem::exists(dir / "s-levels.vs"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);

  // A trailing slash is accepted. With the flag true, the existing files are overwritten and no
  // new files appear.
  set.save(dir.path() + "/", true);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
  // With the flag false, the existing files make save throw.
  expectErrorWhat<FileExistsError>([&] { set.save(dir.path() + "/", false); },
                                  "File already exists");
}

}  // namespace
