/*
 * Tests SquareMatrix: forms built from quaternions, banded setters and pastes, Hilbert matrices,
 * symmetry, handedness and trace, and the rule that rows and columns stay equal in number. Typed
 * tests run over ShapeElementTypes, and the rest use fixed types. Each resizing path is expected
 * to refuse a non-square size from setSize and to leave the matrix unchanged. Each paste is
 * checked against the vector length its diagonal needs at orders 0 to 2.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "foundation/sizeerror.h"
#include "foundation/typeerror.h"
#include "matrixtesting.h"
#include "support/typelists.h"

namespace {

using Rows = std::vector<std::vector<double>>;

template <class T>
class SquareMatrixForms : public ::testing::Test {};
TYPED_TEST_SUITE(SquareMatrixForms, ShapeElementTypes);

TYPED_TEST(SquareMatrixForms, QuaternionsWithExactRotations) {
  using T = TypeParam;
  using TRows = std::vector<std::vector<T>>;
  // The quaternion (1, 0, 0, 0) gives the identity: 3 x 3 with false, 4 x 4 with true.
  EXPECT_EQ(entries(SquareMatrix<T>(Quaternion<T>{1, 0, 0, 0}, false)),
            (TRows{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  EXPECT_EQ(entries(SquareMatrix<T>(Quaternion<T>{1, 0, 0, 0}, true)),
            (TRows{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}));
  // Not normalised: the norm squared scales the rotation block only.
  EXPECT_EQ(entries(SquareMatrix<T>(Quaternion<T>{2, 0, 0, 0}, true)),
            (TRows{{4, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}}));
  // (0, 1, 0, 0) is a half turn about x, so y and z change sign.
  EXPECT_EQ(entries(SquareMatrix<T>(Quaternion<T>{0, 1, 0, 0}, false)),
            (TRows{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}));
}

TYPED_TEST(SquareMatrixForms, ShapeRuleHoldsThroughEveryResizingPath) {
  using T = TypeParam;
  SquareMatrix<T> m;
  m.setZeros(2);
  const SquareMatrix<T> before = m;
  // All four resizing paths report the same location, setSize.
  const std::string where = "void SquareMatrix<T>::setSize(const int, const int)";
  const std::string what = "Arguments n and p have distinct values.";
  expectError<SizeError>([&] { m.setZeros(2, 3); }, where, what);
  expectError<SizeError>([&] { m.setOnes(3, 2); }, where, what);
  expectError<SizeError>([&] { m.setSize(Vector<int>{1, 2}); }, where, what);
  // Assigning through a Matrix reference still reaches the square check.
  expectError<SizeError>([&] { static_cast<Matrix<T>&>(m) = Matrix<T>(2, 3); }, where, what);
  // None of the refused calls changed the matrix.
  EXPECT_EQ(m, before);
  m.setZeros(3, 3);
  EXPECT_EQ(m.getSize(), 3);
  EXPECT_EQ(m.getSize(1), 3);

  // Building from a non-square matrix is refused, also when one side is 0.
  expectError<SizeError>([] { SquareMatrix<T> s{Matrix<T>(2, 3)}; },
                         "SquareMatrix<T>::SquareMatrix(const Matrix<T>&)",
                         "Undocumented size error");
  expectError<SizeError>([] { SquareMatrix<T> s{Matrix<T>(0, 3)}; },
                         "SquareMatrix<T>::SquareMatrix(const Matrix<T>&)",
                         "Undocumented size error");
  // A 0 x 0 Matrix converts to an empty SquareMatrix.
  EXPECT_EQ(SquareMatrix<T>(Matrix<T>()).getSize(), 0);

  // setIdentity and setZeros both accept order 0.
  m.setIdentity(0);
  EXPECT_EQ(m.getSize(), 0);
  m.setOnes(2);
  m.setZeros(0);
  EXPECT_EQ(m.getSize(), 0);
}

TYPED_TEST(SquareMatrixForms, BandedSettersAndPastes) {
  using T = TypeParam;
  using TRows = std::vector<std::vector<T>>;
  SquareMatrix<T> m(3u);
  // The arguments are the diagonal, then the superdiagonal, then the subdiagonal: {4, 5} lands
  // above and {6, 7} below.
  m.setTridiagonal(Vector<T>{1, 2, 3}, Vector<T>{4, 5}, Vector<T>{6, 7});
  EXPECT_EQ(entries(m), (TRows{{1, 4, 0}, {6, 2, 5}, {0, 7, 3}}));
  m.setUpperBidiagonal(Vector<T>{1, 2, 3}, Vector<T>{4, 5});
  EXPECT_EQ(entries(m), (TRows{{1, 4, 0}, {0, 2, 5}, {0, 0, 3}}));
  m.setLowerBidiagonal(Vector<T>{1, 2, 3}, Vector<T>{4, 5});
  EXPECT_EQ(entries(m), (TRows{{1, 0, 0}, {4, 2, 0}, {0, 5, 3}}));
  // A scalar setDiagonal zeroes every entry off the diagonal.
  m.setDiagonal(T(9));
  EXPECT_EQ(entries(m), (TRows{{9, 0, 0}, {0, 9, 0}, {0, 0, 9}}));
  m.setDiagonal(Vector<T>{1, 2, 3});
  EXPECT_EQ(elements(m.diagonal()), (std::vector<T>{1, 2, 3}));
  expectError<SizeError>(
      [&] {
        m.setDiagonal(Vector<T>{1, 2});
      },
      "void SquareMatrix<T>::setDiagonal(const Vector<T>&)", "Undocumented size error");
  expectError<SizeError>(
      [&] {
        m.setTridiagonal(Vector<T>{1, 2, 3}, Vector<T>{4}, Vector<T>{6, 7});
      },
      "void SquareMatrix<T>::setTridiagonal(...)", "Undocumented size error");

  SquareMatrix<T> one(1u);
  // At order 1 the off-diagonals are empty, so an empty vector has the right length.
  one.setUpperBidiagonal(Vector<T>{7}, Vector<T>());
  EXPECT_EQ(entries(one), (TRows{{7}}));
  EXPECT_EQ(one.upperDiagonal().getSize(), 0);
  EXPECT_EQ(one.lowerDiagonal().getSize(), 0);
  SquareMatrix<T> none;
  // Order 0 refuses setUpperBidiagonal, yet all its diagonals read back empty.
  EXPECT_THROW(none.setUpperBidiagonal(Vector<T>(), Vector<T>()), SizeError);
  EXPECT_EQ(none.diagonal().getSize(), 0);
  EXPECT_EQ(none.upperDiagonal().getSize(), 0);
  EXPECT_EQ(none.lowerDiagonal().getSize(), 0);

  SquareMatrix<T> four;
  four.setOnes(4);
  // pasteUpperDiagonal2 writes only (0, 2) and (1, 3) and leaves the other ones in place.
  four.pasteUpperDiagonal2(Vector<T>{8, 9});
  EXPECT_EQ(entries(four), (TRows{{1, 1, 8, 1}, {1, 1, 1, 9}, {1, 1, 1, 1}, {1, 1, 1, 1}}));
  four.pasteLowerDiagonal(Vector<T>{5, 6, 7});
  EXPECT_EQ(elements(four.lowerDiagonal()), (std::vector<T>{5, 6, 7}));
  four.pasteUpperDiagonal(Vector<T>{2, 3, 4});
  EXPECT_EQ(elements(four.upperDiagonal()), (std::vector<T>{2, 3, 4}));
  // pasteLowerDiagonal2 writes (2, 0) and (3, 1).
  four.pasteLowerDiagonal2(Vector<T>{0, 0});
  EXPECT_EQ(four(2, 0), T(0));
  EXPECT_EQ(four(3, 1), T(0));
}

// Which paste accepts which vector length, for orders 0, 1 and 2.
TEST(SquareMatrixPastes, LengthsByOrder) {
  using Paste = std::function<void(SquareMatrix<double>&, const Vector<double>&)>;
  const std::vector<std::pair<std::string, Paste>> pastes = {
      {"pasteDiagonal", [](auto& m, const auto& v) { m.pasteDiagonal(v); }},
      {"pasteUpperDiagonal", [](auto& m, const auto& v) { m.pasteUpperDiagonal(v); }},
      {"pasteLowerDiagonal", [](auto& m, const auto& v) { m.pasteLowerDiagonal(v); }},
      {"pasteUpperDiagonal2", [](auto& m, const auto& v) { m.pasteUpperDiagonal2(v); }},
      {"pasteLowerDiagonal2", [](auto& m, const auto& v) { m.pasteLowerDiagonal2(v); }},
  };
  // Each paste's offset from the main diagonal; the length it accepts is n minus this. At order 0
  // even pasteUpperDiagonal refuses every length, since 0 - 1 = -1.
  const int offsets[] = {0, 1, 1, 2, 2};
  for (int n = 0; n <= 2; ++n) {
    for (std::size_t k = 0; k < pastes.size(); ++k) {
      SCOPED_TRACE(pastes[k].first + " on order " + std::to_string(n));
      SquareMatrix<double> m;
      m.setOnes(n);
      for (int length = 0; length <= 2; ++length) {
        Vector<double> v(static_cast<unsigned int>(length));
        // v is zeroed so an accepted paste writes known values.
        v.setZeros();
        const SquareMatrix<double> before = m;
        if (length == n - offsets[k]) {
          pastes[k].second(m, v);
        } else {
          expectError<SizeError>([&] { pastes[k].second(m, v); },
                                 "void SquareMatrix<T>::" + pastes[k].first + "(...)",
                                 "Incompatible matrix and vector dimensions");
          // A refused paste leaves the matrix unchanged.
          EXPECT_EQ(m, before);
        }
      }
    }
  }
}

TEST(SquareMatrixForms, QuarterTurnAndUnitQuaternionsAreRotations) {
  // (h, 0, 0, h) with h = sqrt(1/2) is a quarter turn about z: x goes to y.
  const double h = std::sqrt(0.5);
  const SquareMatrix<double> turn(Quaternion<double>{h, 0, 0, h}, false);
  const Rows expected{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(turn(i, j), expected[i][j], 1e-15);
  }
  std::mt19937 engine(1234);
  std::normal_distribution<double> normal;
  // Twenty unit quaternions, normalised from Gaussian samples, must each give an orthogonal matrix
  // with determinant 1.
  for (int trial = 0; trial < 20; ++trial) {
    double q[4];
    double norm = 0;
    for (double& x : q) {
      x = normal(engine);
      norm += x * x;
    }
    for (double& x : q) x /= std::sqrt(norm);
    const SquareMatrix<double> r(Quaternion<double>{q[0], q[1], q[2], q[3]}, false);
    EXPECT_LT(orthogonalityError(r), 1e-14);
    EXPECT_NEAR(cofactorDeterminant(r), 1.0L, 1e-14L);
    // The rotation axis (q1, q2, q3) is left in place.
    const Vector<double> axis{q[1], q[2], q[3]};
    const Vector<double> image = r * axis;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(image[k], axis[k], 1e-14);
  }
}

TEST(SquareMatrixForms, HilbertMatrices) {
  SquareMatrix<double> m;
  m.setHilbert(3);
  EXPECT_EQ(
      entries(m),
      (Rows{{1, 1.0 / 2, 1.0 / 3}, {1.0 / 2, 1.0 / 3, 1.0 / 4}, {1.0 / 3, 1.0 / 4, 1.0 / 5}}));
  for (const int n : {0, -1}) {
    SquareMatrix<double> keeps;
    keeps.setZeros(2);
    // With 0 or -1 the current order 2 is kept and filled with Hilbert entries.
    keeps.setHilbert(n);
    EXPECT_EQ(entries(keeps), (Rows{{1, 1.0 / 2}, {1.0 / 2, 1.0 / 3}}));
  }
  SquareMatrix<int> ints;
  ints.setZeros(2);
  // Integer elements refuse and keep their size.
  expectError<TypeError>([&] { ints.setHilbert(3); },
                         "void SquareMatrix<int>::setHilbert(const int)",
                         "Method not available for type 'int'");
  EXPECT_EQ(ints.getSize(), 2);
}

TEST(SquareMatrixTests, SymmetryHandednessAndTrace) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The empty matrix is both symmetric and antisymmetric.
  EXPECT_TRUE(SquareMatrix<double>().isSymmetrical());
  EXPECT_TRUE(SquareMatrix<double>().isAntiSymmetrical());
  // The diagonal is not compared: a lone NaN is symmetric and [[5]] is antisymmetric. Two
  // off-diagonal NaNs compare unequal, so that matrix is not symmetric.
  EXPECT_TRUE(squareOf<double>({{nan}}).isSymmetrical());
  EXPECT_TRUE(squareOf<double>({{5}}).isAntiSymmetrical());
  EXPECT_TRUE(squareOf<double>({{1, 2}, {2, 5}}).isSymmetrical());
  EXPECT_FALSE(squareOf<double>({{1, 2}, {-2, 5}}).isSymmetrical());
  EXPECT_TRUE(squareOf<double>({{1, 2}, {-2, 5}}).isAntiSymmetrical());
  EXPECT_FALSE(squareOf<double>({{0, nan}, {nan, 0}}).isSymmetrical());
  EXPECT_TRUE(squareOf<int>({{0, INT_MIN}, {INT_MIN, 0}}).isAntiSymmetrical());

  SquareMatrix<float> m;
  m.setIdentity(3);
  // isRHSystem goes through a vector product of rows, which needs order 3; swapping two rows flips
  // the handedness.
  EXPECT_TRUE(m.isRHSystem());
  m.swapRows(0, 1);
  EXPECT_FALSE(m.isRHSystem());
  m.setIdentity();
  // Zeroing a column makes the triple product 0, which still passes, while a NaN makes the check
  // fail.
  m.setColumn(1, Vector<float>{0, 0, 0});
  EXPECT_TRUE(m.isRHSystem());
  m(0, 0) = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(m.isRHSystem());
  EXPECT_TRUE(squareOf<int>({{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}).isRHSystem());
  // Any order other than 3 fails inside vectorProduct.
  for (const int n : {0, 2, 4}) {
    SquareMatrix<float> other;
    other.setIdentity(n);
    expectError<SizeError>([&] { other.isRHSystem(); }, "Vector vectorProduct(const Vector&) const",
                           "At least one vector have a size different from 3");
  }

  // The trace of the empty matrix is 0.
  EXPECT_EQ(SquareMatrix<double>().trace(), 0.0);
  EXPECT_EQ(squareOf<int>({{1, 9}, {9, 2}}).trace(), 3);
}

// Bool, char, unsigned char, short, unsigned short and unsigned int have
// the empty square matrix and its shape rule only.
TEST(SquareMatrixForms, OtherElementTypesKeepTheShapeRule) {
  // These element types can still be sized, and a non-square size is refused with the size left as
  // it was.
  SquareMatrix<bool> b;
  b.setSize(2, 2);
  EXPECT_EQ(b.getSize1(), 2);
  EXPECT_THROW(b.setSize(2, 3), SizeError);
  SquareMatrix<unsigned char> u;
  EXPECT_THROW(u.setSize(1, 0), SizeError);
  EXPECT_EQ(u.getSize1(), 0);
}

}  // namespace
