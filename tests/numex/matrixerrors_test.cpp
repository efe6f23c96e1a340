// Refusals that cut across the matrix members: rows that a caller resized,
// and indices and bounds outside the matrix.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/rangeerror.h"
#include "foundation/sizeerror.h"
#include "matrixtesting.h"

namespace {

// One refusal case: a label for SCOPED_TRACE, the call to make on a fresh 3 x 3 identity matrix,
// and which error it must raise.
struct RefusalCase {
  std::string member;
  std::function<void(SquareMatrix<double>&)> call;
  // Only the paste case expects Size; every other case expects Range.
  enum { Range, Size } expected;
};

// Every member below reads or writes outside a 3 x 3 matrix when its
// indices are not checked; each must refuse before anything changes.
TEST(MatrixRefusals, IndicesOutsideTheMatrix) {
  using M = SquareMatrix<double>;
  // v3 matches the row and column length of a 3 x 3 matrix, so in the setRow and setColumn cases
  // only the index is at fault; v2 is one element short.
  Vector<double> v3(3u);
  v3.setOnes();
  const Vector<double> v2{1.0, 1.0};
  // The copy bounds cases: copy(2, 1, ...) gives zero rows elsewhere, but copy(2, 0, ...) would
  // give -1 rows and is refused. Likewise index 3 is one past the end, and -1 is one before the
  // start.
  const std::vector<RefusalCase> cases = {
      {"getRow", [](M& m) { m.getRow(3); }, RefusalCase::Range},
      {"getRow negative", [](M& m) { m.getRow(-1); }, RefusalCase::Range},
      {"getColumn", [](M& m) { m.getColumn(3); }, RefusalCase::Range},
      {"getColumn into", [&](M& m) { m.getColumn(v3, -1); }, RefusalCase::Range},
      {"setRow", [&](M& m) { m.setRow(3, v3); }, RefusalCase::Range},
      {"setColumn", [&](M& m) { m.setColumn(-1, v3); }, RefusalCase::Range},
      {"swapRows", [](M& m) { m.swapRows(0, 3); }, RefusalCase::Range},
      {"copy past the end", [](M& m) { m.copy(0, 3, 0, 0); }, RefusalCase::Range},
      {"copy negative count", [](M& m) { m.copy(2, 0, 0, 0); }, RefusalCase::Range},
      {"copy negative column", [](M& m) { m.copy(0, 0, -1, 0); }, RefusalCase::Range},
      {"paste negative origin", [&](M& m) { m.paste(-1, 0, Matrix<double>(1, 1)); },
       RefusalCase::Size},
      {"left block", [&](M& m) { m.leftHouseholderTransform(v2, 1.0, 2, 3, 0, 0); },
       RefusalCase::Range},
      {"right block", [&](M& m) { m.rightHouseholderTransform(v2, 1.0, 0, 0, -1, 0); },
       RefusalCase::Range},
      {"left rotation", [](M& m) { m.leftGivensRotate(1.0, 0.0, 0, 3); }, RefusalCase::Range},
      {"right rotation", [](M& m) { m.rightGivensRotate(1.0, 0.0, -1, 0); }, RefusalCase::Range},
      {"luSolve short b",
       [&](M& m) {
         // The pivots {0, 1, 2} are a valid permutation, so only b's length of 2 is wrong.
         Vector<double> b = v2;
         m.luSolve(b, Vector<int>{0, 1, 2});
       },
       RefusalCase::Range},
      {"luSolve bad pivot",
       [&](M& m) {
         // b has the right length, and the pivot 7 lies outside 0..2.
         Vector<double> b = v3;
         m.luSolve(b, Vector<int>{0, 7, 2});
       },
       RefusalCase::Range},
      {"eigenSort",
       [&](M& m) {
         // Two eigenvalues against three eigenvector columns.
         Vector<double> values = v2;
         M::eigenSort(values, m);
       },
       RefusalCase::Range},
      {"sortRows bound", [](M& m) { m.sortRows(0, 3, 0); }, RefusalCase::Range},
      {"sortRows column", [](M& m) { m.sortRows(3); }, RefusalCase::Range},
  };
  // Each case gets its own identity matrix, so a case that does change the matrix cannot affect
  // the next one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    M m;
    m.setIdentity(3);
    const M before = m;
    if (c.expected == RefusalCase::Range) {
      EXPECT_THROW(c.call(m), RangeError);
    } else {
      EXPECT_THROW(c.call(m), SizeError);
    }
    // Equality with the snapshot shows that the refusal came before any write.
    EXPECT_EQ(m, before);
  }
}

// A 3 x 2 matrix whose row 1 a caller resized to one element: the members
// that read every column of every row refuse it instead of reading past
// the row's end.
TEST(MatrixRefusals, RowsShorterThanTheColumnCount) {
  // Row 1 is cut to a single element while the matrix still reports 2 columns.
  Matrix<double> ragged(3, 2);
  ragged.setOnes();
  ragged[1].setOnes(1);
  const Matrix<double> before = ragged;
  Matrix<double> full(3, 2);
  full.setOnes();
  // twoByTwo is 2 x 2, so ragged * twoByTwo (3 x 2 times 2 x 2) and full.transpose() * ragged (2 x
  // 3 times 3 x 2) have matching declared shapes, and only the short row can cause the refusal.
  const Matrix<double> twoByTwo = full.copy(0, 1, 0, 1);
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"pointwiseProduct", [&] { ragged.pointwiseProduct(full); }},
      {"pointwiseProduct of a full one", [&] { full.pointwiseProduct(ragged); }},
      {"transpose", [&] { ragged.transpose(); }},
      {"product", [&] { ragged* twoByTwo; }},
      {"product on the right", [&] { full.transpose() * ragged; }},
      {"getColumn", [&] { ragged.getColumn(1); }},
      {"setColumn",
       [&] {
         // Three values for three rows: the length matches, and only row 1's missing column is at
         // fault.
         ragged.setColumn(1, Vector<double>{1, 2, 3});
       }},
      {"copy", [&] { ragged.copy(0, 2, 0, 1); }},
      {"paste into", [&] { ragged.paste(0, 0, full); }},
      {"paste from", [&] { full.paste(0, 0, ragged); }},
      {"var2", [&] { ragged.var2(); }},
      {"svd", [&] { ragged.svd(nullptr, nullptr); }},
      {"toType", [&] { ragged.toType<int>(); }},
      {"sortRows", [&] { ragged.sortRows(1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    // Every case must fail with the same message, and ragged must stay equal to its snapshot
    // afterwards.
    expectErrorWhat<SizeError>(c.second, "Incompatible vector dimensions");
    EXPECT_EQ(ragged, before);
  }
}

// Row 2 of a 3 x 3 square matrix is cut to one element. Each square member must throw SizeError,
// and row 2 must still hold one element afterwards, so even setIdentity and setDiagonal do not
// resize it.
TEST(MatrixRefusals, SquareMembersRefuseResizedRows) {
  SquareMatrix<float> m;
  m.setZeros(3);
  m[2].setSize(1);
  // Empty outputs for eigenJacobi and luDecomp; the refusal comes before they are filled.
  Vector<float> values;
  SquareMatrix<float> vectors;
  Vector<int> pivots;
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"setIdentity", [&] { m.setIdentity(); }},
      {"setDiagonal", [&] { m.setDiagonal(1.0f); }},
      {"pasteDiagonal",
       [&] {
         m.pasteDiagonal(Vector<float>{1, 1, 1});
       }},
      {"diagonal", [&] { m.diagonal(); }},
      {"trace", [&] { m.trace(); }},
      {"isSymmetrical", [&] { m.isSymmetrical(); }},
      {"eigenJacobi", [&] { m.eigenJacobi(values, vectors, true); }},
      {"luDecomp", [&] { m.luDecomp(pivots, 0.0f); }},
      {"det", [&] { m.det(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_THROW(c.second(), SizeError);
    EXPECT_EQ(m[2].getSize(), 1);
  }
}

}  // namespace
