// MatrixPrincipalAxesAnalysis<T>: the moments and the closed-form angle.
#include "processing/matrixprincipalaxesanalysis.h"

#include <cmath>
#include <vector>

#include "foundation/elementtypes.h"
#include "foundation/usageerror.h"
#include "foundation/valueerror.h"

template <class T>
MatrixPrincipalAxesAnalysis<T>::MatrixPrincipalAxesAnalysis() = default;

template <class T>
void MatrixPrincipalAxesAnalysis<T>::apply(const PixelMatrix<T>& m) {
  const int rows = m.getSize1();
  const int columns = m.getSize2();
  // One pass over the pixels builds the row and column marginals; every moment below is computed
  // from these and from one more pass, never from a per-pixel loop over all five sums.
  std::vector<T> rowSums(static_cast<std::size_t>(rows), T(0));
  std::vector<T> columnSums(static_cast<std::size_t>(columns), T(0));
  for (int i = 0; i < rows; ++i) {
    const T* row = m[i].data();
    for (int j = 0; j < columns; ++j) {
      rowSums[i] += row[j];
      columnSums[j] += row[j];
    }
  }
  T total = T(0);
  for (const T s : rowSums) total += s;
  // A NaN or infinite total fails isfinite. The throw comes before any member is written, so the
  // centre, matrix, angle and analysed state stay as they were.
  if (total == T(0) || !std::isfinite(total)) {
    throwError<ValueError>("void MatrixPrincipalAxesAnalysis<T>::apply(const PixelMatrix<T>&)",
                           "The image intensities sum to zero.");
  }

  T c0 = T(0);
  T c1 = T(0);
  T i00 = T(0);
  T i11 = T(0);
  T i01 = T(0);
  // After the division each marginal sums to 1, so c0 and c1 are weighted mean indexes. Example: a
  // 1 x 2 raster [1, 3] has total 4, column weights 0.25 and 0.75, and c1 = 0.75.
  for (int i = 0; i < rows; ++i) rowSums[i] /= total;
  for (int j = 0; j < columns; ++j) columnSums[j] /= total;
  for (int i = 0; i < rows; ++i) c0 += static_cast<T>(i) * rowSums[i];
  for (int j = 0; j < columns; ++j) c1 += static_cast<T>(j) * columnSums[j];
  for (int i = 0; i < rows; ++i) {
    const T d = static_cast<T>(i) - c0;
    i00 += d * d * rowSums[i];
  }
  // s_j sums (i - c0) m(i, j) over the rows, i ascending; the rows are
  // walked in storage order with one running sum per column, and the
  // division by the total waits for the column sums, out of the pixel loop.
  std::vector<T> s(static_cast<std::size_t>(columns), T(0));
  for (int i = 0; i < rows; ++i) {
    const T d = static_cast<T>(i) - c0;
    const T* row = m[i].data();
    for (int j = 0; j < columns; ++j) s[j] += d * row[j];
  }
  for (int j = 0; j < columns; ++j) {
    const T d = static_cast<T>(j) - c1;
    i11 += d * d * columnSums[j];
    // Dividing s_j by the total gives the normalised covariance I01 = sum over i, j of (i - c0)(j
    // - c1) m(i, j) / total.
    i01 += d * (s[j] / total);
  }

  // The members are written only after every value is ready, so the getters never see a
  // half-updated result.
  centre_.setSize(2);
  centre_[0] = c0;
  centre_[1] = c1;
  inertia_.setSize(2, 2);
  inertia_(0, 0) = i00;
  inertia_(0, 1) = i01;
  inertia_(1, 0) = i01;
  inertia_(1, 1) = i11;
  computeAngle();
  analysed_ = true;
}

template <class T>
void MatrixPrincipalAxesAnalysis<T>::computeAngle() {
  const T i00 = inertia_(0, 0);
  const T i01 = inertia_(0, 1);
  const T i11 = inertia_(1, 1);
  if (std::abs(i01) > Vector<T>::epsilon()) {
    // y + sqrt(y^2 + 1) is always positive, so atan2(tan, 1) lies strictly between 0 and pi/2.
    // Example: I00 = I11 with I01 != 0 gives y = 0, tan = 1 and an angle of pi/4.
    const T y = (i11 - i00) / (T(2) * i01);
    angle_ = std::atan2(y + std::sqrt(y * y + T(1)), T(1));
  } else {
    // The constant is a quarter turn, the column axis.
    angle_ = i00 >= i11 ? T(0) : static_cast<T>(1.5707963267948966);
  }
}

template <class T>
void MatrixPrincipalAxesAnalysis<T>::requireAnalysed(const char* where) const {
  if (!analysed_) throwError<UsageError>(where, "No image was analyzed yet");
}

template <class T>
const Vector<T>& MatrixPrincipalAxesAnalysis<T>::getInertiaCenter() const {
  requireAnalysed("const Vector<T>& MatrixPrincipalAxesAnalysis<T>::getInertiaCenter() const");
  return centre_;
}

template <class T>
const SquareMatrix<T>& MatrixPrincipalAxesAnalysis<T>::getInertiaMatrix() const {
  requireAnalysed(
      "const SquareMatrix<T>& MatrixPrincipalAxesAnalysis<T>::getInertiaMatrix() const");
  return inertia_;
}

template <class T>
T MatrixPrincipalAxesAnalysis<T>::getAngle() const {
  requireAnalysed("T MatrixPrincipalAxesAnalysis<T>::getAngle() const");
  return angle_;
}

#define VELDRA_INSTANTIATE(T) template class MatrixPrincipalAxesAnalysis<T>;
VELDRA_FLOATING_TYPES(VELDRA_INSTANTIATE)
#undef VELDRA_INSTANTIATE
