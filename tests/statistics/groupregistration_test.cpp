// The group registrations: the pairwise registration error of a group, and
// the global and target registrations with their records and progress; and
// every registration of the normalisation in single precision against
// double, near the origin and far from it.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/sizeerror.h"
#include "foundation/usageerror.h"
#include "geometry/shape.h"
#include "meshbuilders.h"
#include "statistics/globalshapesetgroupregistration.h"
#include "statistics/leastsquaresrigidshaperegistration.h"
#include "statistics/principalaxesshaperegistration.h"
#include "statistics/shapesetregistration.h"
#include "statistics/targetshapesetgroupregistration.h"
#include "support/expecterror.h"

namespace {

// Set s holds two reference shapes of one vertex, at (s, 0, 0) and (0, 10 s,
// 0), and a carried shape; distances between sets i < j are j - i and
// 10 (j - i).
struct ErrorSets {
  ErrorSets() {
    for (int s = 0; s < 3; ++s) {
      first.push_back(pointList<double>({{double(s), 0, 0}}));
      second.push_back(pointList<double>({{0, 10.0 * s, 0}}));
      carried.push_back(pointList<double>({{100, 100, 100}}));
    }
    for (int s = 0; s < 3; ++s) {
      sets[s].addShape(&first[s], true);
      sets[s].addShape(&carried[s], false);
      sets[s].addShape(&second[s], true);
    }
  }
  std::vector<Vertices<double>> first;
  std::vector<Vertices<double>> second;
  std::vector<Vertices<double>> carried;
  ShapeSet<double> sets[3];
};

TEST(ShapeSetGroupRegistration, ErrorType1PairsTheSetsInOrder) {
  ErrorSets data;
  ShapeSetGroup<double> group;
  EXPECT_EQ(ShapeSetGroupRegistration<double>::errorType1(group).getSize(), 0);
  group.addShapeSet(data.sets[0]);
  EXPECT_EQ(ShapeSetGroupRegistration<double>::errorType1(group).getSize(), 0);
  group.addShapeSet(data.sets[1]);
  group.addShapeSet(data.sets[2]);
  EXPECT_EQ(ShapeSetGroupRegistration<double>::errorType1(group),
            (Vector<double>{1, 10, 2, 20, 1, 10}));

  ShapeSetGroup<double> twins;
  twins.addShapeSet(data.sets[1]);
  ShapeSet<double> copy;
  Vertices<double> a = pointList<double>({{1, 0, 0}});
  Vertices<double> b = pointList<double>({{0, 10, 0}});
  copy.addShape(&a, true);
  copy.addShape(&b, true);
  twins.addShapeSet(copy);
  EXPECT_EQ(ShapeSetGroupRegistration<double>::errorType1(twins), (Vector<double>{0, 0}));
}

TEST(ShapeSetGroupRegistration, ALaterSetWithFewerReferencesIsRefused) {
  ErrorSets data;
  ShapeSet<double> lone;
  lone.addShape(&data.first[2], true);
  ShapeSetGroup<double> group;
  group.addShapeSet(data.sets[0]);
  group.addShapeSet(lone);
  expectErrorWhat<SizeError>([&] { ShapeSetGroupRegistration<double>::errorType1(group); },
                             "The other set has fewer entries than this set");
}

// Copies of one specimen, copy i turned by its own rotation and shifted by
// (i, -i / 2, 2 i) after its meshes took their own noise of up to `noise`,
// the whole group then moved by (offset, offset, offset). By default four
// copies with noise of up to 0.02 near the origin.
template <class T = double>
struct MovedCopies {
  explicit MovedCopies(int count = 4, double noise = 0.02, double offset = 0) {
    const std::vector<std::vector<double>> axes{{0, 0, 1}, {0.6, 0.8, 0}, {0, 0.6, 0.8}, {1, 0, 0}};
    for (int i = 0; i < count; ++i) {
      const auto& a = axes[static_cast<std::size_t>(i % 4)];
      specimens.push_back(std::make_unique<Specimen<T>>(
          rotation<T>(a[0], a[1], a[2], 0.1 * i),
          std::vector<double>{offset + i * 1.0, offset - i * 0.5, offset + 2.0 * i}, 0, noise,
          10u * i));
      group.addShapeSet(specimens.back()->set);
      marks.push_back(coordinates(specimens.back()->marks));
    }
  }
  std::vector<std::unique_ptr<Specimen<T>>> specimens;
  std::vector<Rows> marks;
  ShapeSetGroup<T> group;
};

// Each record (R_i, t_i) carries the set's old positions onto its new ones.
template <class T>
void expectRecordsMoved(const ShapeSetGroupRegistration<T>& registration,
                        const MovedCopies<T>& copies, double tolerance) {
  for (std::size_t i = 0; i < copies.specimens.size(); ++i) {
    SCOPED_TRACE("set " + std::to_string(i));
    const Vector<T>& t = registration.getTranslationVectors()[i];
    expectRowsNear(moved(copies.marks[i], registration.getRotationMatrices()[i],
                         std::vector<double>(t.data(), t.data() + 3)),
                   coordinates(copies.specimens[i]->marks), tolerance);
  }
}

TEST(GlobalShapeSetGroupRegistration, CopiesOfOneShapeComeTogether) {
  MovedCopies<> copies;
  GlobalShapeSetGroupRegistration<double> registration;
  ProgressLog log;
  registration.addMonitor(log);
  registration.apply(copies.group);
  EXPECT_TRUE(registration.converged());
  const std::vector<double>& dynamics = registration.getDynamics();
  ASSERT_GE(dynamics.size(), 2u);
  EXPECT_GT(dynamics.front(), 1.0);
  EXPECT_LT(dynamics.back(), 0.03);
  for (int i = 1; i < 4; ++i)
    expectRowsNear(coordinates(copies.specimens[static_cast<std::size_t>(i)]->marks),
                   coordinates(copies.specimens[0]->marks), 0.02);
  expectRecordsMoved(registration, copies, 1e-9);

  // Progress: s n + j out of limit n, one step per set; the limit starts at
  // ceil(sqrt(4)) + 3 = 5 sweeps and becomes 5 + s when sweep s reaches it.
  ASSERT_EQ(log.lines.front(), "started ");
  ASSERT_EQ(log.lines.back(), "finished ");
  const int sweeps = static_cast<int>(dynamics.size()) - 1;
  ASSERT_EQ(log.lines.size(), 2u + 4u * sweeps);
  int limit = 5;
  for (int s = 0; s < sweeps; ++s) {
    if (s == limit) limit = 5 + s;
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(log.lines[static_cast<std::size_t>(1 + 4 * s + j)],
                std::to_string(4 * s + j) + "/" + std::to_string(4 * limit));
  }

  std::vector<double> means;
  std::vector<double> errors{42};
  registration.getDynamics(means, errors);
  EXPECT_EQ(means, dynamics);
  EXPECT_EQ(errors.size(), dynamics.size());
  // A second run records only itself: it starts where the first ended.
  // The first ended at rest, not at the first sweep that raised the error
  // (these copies' sweeps raise it and then lower it again): the second
  // run changes the error by rounding only.
  const double settled = dynamics.back();
  registration.apply(copies.group);
  EXPECT_TRUE(registration.converged());
  EXPECT_NEAR(registration.getDynamics().front(), settled, 1e-9);
  for (const double error : registration.getDynamics()) EXPECT_NEAR(error, settled, 1e-12);
}

// Copies without noise in single precision, as the normalisation runs,
// near the origin and as far from it as positions in micrometres reach:
// identical copies (distinct shapes, equal coordinates) end at once with
// error 0 and never move; rigidly moved ones come together in a few sweeps
// and end below where they started, however small the error gets against
// the coordinates.
TEST(GroupRegistrations, ExactCopiesSettleWithoutDrifting) {
  // (Turns well below half a ring step, so that the first matching pairs
  // the vertices of one point.)
  const struct {
    const char* name;
    std::vector<double> angles;
    double offset;
  } cases[] = {
      {"identical", {0, 0, 0}, 0},
      {"moved", {0, 0.15, -0.12}, 0},
      {"identical far", {0, 0, 0}, 30000},
      {"moved far", {0, 0.15, -0.12}, 30000},
  };
  for (const auto& c : cases) {
    const bool identical = c.angles[1] == 0;
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<Specimen<float>>> specimens;
    ShapeSetGroup<float> group;
    for (int i = 0; i < 3; ++i) {
      const double o = c.offset;
      specimens.push_back(std::make_unique<Specimen<float>>(
          rotation<float>(0.6, 0, 0.8, c.angles[static_cast<std::size_t>(i)]),
          identical ? std::vector<double>{o, o, o}
                    : std::vector<double>{o + 30.0 * i, o - 20.0 * i, o + 10.0}));
      group.addShapeSet(specimens.back()->set);
    }
    const Rows before = coordinates(specimens[1]->body);

    GlobalShapeSetGroupRegistration<float> global;
    global.apply(group);
    EXPECT_TRUE(global.converged());
    const std::vector<float>& dynamics = global.getDynamics();
    ASSERT_FALSE(dynamics.empty());
    EXPECT_LT(dynamics.size(), 20u);
    EXPECT_LE(dynamics.back(), dynamics.front());
    if (identical) {
      EXPECT_EQ(dynamics, std::vector<float>{0.0f});
      EXPECT_EQ(coordinates(specimens[1]->body), before);
      EXPECT_EQ(global.getRotationMatrices()[1], identity3<float>());
      EXPECT_EQ(global.getTranslationVectors()[1], (Vector<float>{0, 0, 0}));
    } else {
      // Far out, the copies differ by the rounding of their coordinates.
      EXPECT_LT(dynamics.back(), 1e-3 + c.offset * Vector<float>::epsilon());
    }

    // Every set onto one of them: identical sets stay where they are.
    TargetShapeSetGroupRegistration<float> target;
    target.setTargetShapeSet(specimens[0]->set);
    const Rows registered = coordinates(specimens[2]->body);
    target.apply(group);
    EXPECT_LE(target.getDynamics()[1], target.getDynamics()[0]);
    if (identical) {
      EXPECT_EQ(coordinates(specimens[2]->body), registered);
    }
  }
}

TEST(GlobalShapeSetGroupRegistration, ReferencesMustBeClosedQuadMeshes) {
  MovedCopies<> copies;
  ShapeSet<double> pointsOnly;
  pointsOnly.addShape(&copies.specimens[0]->marks, true);
  QuadMesh<double> open(3, 2, 4, 0, 0, true);
  ShapeSet<double> openMesh;
  openMesh.addShape(&open, true);
  ShapeSet<double> none;
  for (ShapeSet<double>* bad : {&pointsOnly, &openMesh, &none}) {
    ShapeSetGroup<double> group(copies.group);
    group.addShapeSet(*bad);
    GlobalShapeSetGroupRegistration<double> registration;
    expectError<UsageError>([&] { registration.apply(group); },
                            "void GlobalShapeSetGroupRegistration<T>::apply(ShapeSetGroup<T>&)",
                            "At least some references are not quadrangular surfaces");
    EXPECT_EQ(coordinates(copies.specimens[1]->marks), copies.marks[1]);
  }
  ShapeSetGroup<double> single;
  single.addShapeSet(copies.specimens[0]->set);
  GlobalShapeSetGroupRegistration<double> registration;
  expectErrorWhat<SizeError>([&] { registration.apply(single); }, "This vector is empty.");
}

// One reference each: a single error value, whose plain standard error is 0.
TEST(GlobalShapeSetGroupRegistration, OneReferenceEachAndCancellation) {
  Specimen<double> a(identity3<double>(), {0, 0, 0}, 0, 0.02, 1);
  Specimen<double> b(rotation<double>(0, 0, 1, 0.2), {1, 0, 0}, 0, 0.02, 3);
  ShapeSet<double> first;
  first.addShape(&a.body, true);
  ShapeSet<double> second;
  second.addShape(&b.body, true);
  ShapeSetGroup<double> group;
  group.addShapeSet(first);
  group.addShapeSet(second);
  GlobalShapeSetGroupRegistration<double> registration;
  registration.apply(group);
  std::vector<double> means;
  std::vector<double> errors;
  registration.getDynamics(means, errors);
  EXPECT_EQ(errors.front(), 0.0);

  MovedCopies<> copies;
  GlobalShapeSetGroupRegistration<double> cancelled;
  CancelAtStep monitor(cancelled, 0);
  cancelled.addMonitor(monitor);
  cancelled.apply(copies.group);
  EXPECT_EQ(monitor.lines, (std::vector<std::string>{"started ", "0/20", "canceled "}));
  EXPECT_EQ(coordinates(copies.specimens[1]->marks), copies.marks[1]);
}

TEST(TargetShapeSetGroupRegistration, EverySetLandsOnTheTarget) {
  MovedCopies<> copies;
  const Rows target = coordinates(copies.specimens[2]->marks);
  TargetShapeSetGroupRegistration<double> registration;
  registration.setTargetShapeSet(copies.specimens[2]->set);
  ProgressLog log;
  registration.addMonitor(log);
  registration.apply(copies.group);
  for (const auto& s : copies.specimens) expectRowsNear(coordinates(s->marks), target, 0.03);
  EXPECT_EQ(registration.getRotationMatrices()[2], identity3<double>());
  EXPECT_EQ(registration.getTranslationVectors()[2], (Vector<double>{0, 0, 0}));
  expectRecordsMoved(registration, copies, 1e-9);
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"started ", "1/4", "2/4", "3/4", "4/4", "finished "}));
  ASSERT_EQ(registration.getDynamics().size(), 2u);
  EXPECT_LT(registration.getDynamics()[1], 0.03);
  registration.apply(copies.group);
  EXPECT_EQ(registration.getDynamics().size(), 4u);
}

TEST(TargetShapeSetGroupRegistration, CancellingStopsAfterTheCurrentSet) {
  MovedCopies<> copies;
  TargetShapeSetGroupRegistration<double> registration;
  registration.setTargetShapeSet(copies.specimens[3]->set);
  CancelAtStep monitor(registration, 2);
  registration.addMonitor(monitor);
  registration.apply(copies.group);
  EXPECT_EQ(monitor.lines, (std::vector<std::string>{"started ", "1/4", "2/4", "canceled "}));
  EXPECT_EQ(registration.getDynamics().size(), 1u);
  EXPECT_EQ(coordinates(copies.specimens[2]->marks), copies.marks[2]);
  expectRowsNear(coordinates(copies.specimens[1]->marks), coordinates(copies.specimens[3]->marks),
                 0.03);
}

TEST(TargetShapeSetGroupRegistration, RefusalsAndASingleErrorValue) {
  MovedCopies<> copies;
  TargetShapeSetGroupRegistration<double> registration;
  const char* const where = "void TargetShapeSetGroupRegistration<T>::apply(ShapeSetGroup<T>&)";
  expectError<UsageError>([&] { registration.apply(copies.group); }, where, "No target shape set");
  expectErrorWhat<UsageError>([&] { registration.getTargetShapeSet(); }, "No target shape set");
  registration.setTargetShapeSet(copies.specimens[0]->set);
  ShapeSetGroup<double> single;
  single.addShapeSet(copies.specimens[1]->set);
  expectErrorWhat<SizeError>([&] { registration.apply(single); }, "This vector is empty.");
  EXPECT_EQ(coordinates(copies.specimens[1]->marks), copies.marks[1]);

  // Two sets of one reference shape each: a valid run, not a failure.
  ShapeSet<double> first;
  first.addShape(&copies.specimens[0]->body, true);
  ShapeSet<double> second;
  second.addShape(&copies.specimens[1]->body, true);
  ShapeSetGroup<double> pair;
  pair.addShapeSet(first);
  pair.addShapeSet(second);
  TargetShapeSetGroupRegistration<double> onto;
  onto.setTargetShapeSet(first);
  onto.apply(pair);
  std::vector<double> means;
  std::vector<double> errors;
  onto.getDynamics(means, errors);
  EXPECT_EQ(errors, (std::vector<double>{0, 0}));
}

// A fine closed mesh (60 rings of 64 vertices) with three distinct spreads,
// turned about (0.6, 0, 0.8) by 0.2 i, with noise of up to 0.02 from seed
// i, then moved by (offset, offset, offset): copies whose principal axes
// and least-squares fits depend on sums over many vertices.
template <class T>
QuadMesh<T> fineCopy(int i, double offset) {
  QuadMesh<T> mesh = ringMesh<T>(60, 64, 0.5, [](int) { return 10.0; });
  mesh.scale(Vector<T>{T(1.8), T(0.6), T(1)});
  jitter(mesh, 0.02, static_cast<unsigned>(i));
  moveRigidly(mesh, rotation<T>(0.6, 0, 0.8, 0.2 * i), {offset, offset, offset});
  return mesh;
}

const char* const kRegistrations[] = {"global group", "target group", "set onto set",
                                      "principal axes", "least squares"};

// The mean rms distance between the registered copies after each
// registration of kRegistrations, measured on their final coordinates;
// the records of the set registrations checked against the moves.
template <class T>
std::vector<double> registrationErrors(double offset) {
  // Rounding in T of coordinates as large as the offset.
  const double rounding = 8 * static_cast<double>(Vector<T>::epsilon()) * (offset + 100);
  const auto groupError = [](const ShapeSetGroup<T>& group) {
    return static_cast<double>(ShapeSetGroupRegistration<T>::errorType1(group).mean());
  };
  std::vector<double> errors;
  {
    MovedCopies<T> copies(8, 0.3, offset);
    GlobalShapeSetGroupRegistration<T> registration;
    registration.apply(copies.group);
    EXPECT_TRUE(registration.converged());
    expectRecordsMoved(registration, copies, rounding);
    errors.push_back(groupError(copies.group));
  }
  {
    MovedCopies<T> copies(8, 0.3, offset);
    TargetShapeSetGroupRegistration<T> registration;
    registration.setTargetShapeSet(copies.specimens[0]->set);
    registration.apply(copies.group);
    expectRecordsMoved(registration, copies, rounding);
    errors.push_back(groupError(copies.group));
  }
  {
    MovedCopies<T> copies(2, 0.3, offset);
    ShapeSetRegistration<T> registration;
    registration.apply(copies.specimens[1]->set, copies.specimens[0]->set);
    EXPECT_TRUE(registration.converged());
    errors.push_back(groupError(copies.group));
  }
  {
    QuadMesh<T> first = fineCopy<T>(0, offset);
    QuadMesh<T> second = fineCopy<T>(1, offset);
    ShapeSet<T> firstSet;
    firstSet.addShape(&first, true);
    ShapeSet<T> secondSet;
    secondSet.addShape(&second, true);
    PrincipalAxesShapeRegistration<T> own;
    own.fit(firstSet);
    own.apply(firstSet);
    PrincipalAxesShapeRegistration<T>().alignTowards(secondSet, firstSet);
    errors.push_back(static_cast<double>(second.rmsDistance(first)));
  }
  {
    const QuadMesh<T> target = fineCopy<T>(0, offset);
    QuadMesh<T> moving = fineCopy<T>(1, offset);
    LeastSquaresRigidShapeRegistration<T> registration;
    registration.fit(moving, target);
    registration.apply(moving);
    errors.push_back(static_cast<double>(moving.rmsDistance(target)));
  }
  return errors;
}

// The registrations of the normalisation register noisy copies as well in
// single precision as in double, near the origin and as far from it as
// positions in micrometres reach: there the coordinates' rounding is a few
// thousandths, far below the copies' noise.
TEST(Registrations, SinglePrecisionHoldsFarFromTheOrigin) {
  for (const double offset : {0.0, 3000.0, 30000.0}) {
    SCOPED_TRACE("offset " + std::to_string(offset));
    const std::vector<double> single = registrationErrors<float>(offset);
    const std::vector<double> wide = registrationErrors<double>(offset);
    for (std::size_t k = 0; k < single.size(); ++k)
      EXPECT_LE(single[k], 1.1 * wide[k])
          << kRegistrations[k] << ": float " << single[k] << ", double " << wide[k];
  }
}

}  // namespace
