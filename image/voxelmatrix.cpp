// The typed volume: storage, comparison, blocks and filling, arithmetic and
// reductions, histograms, range and printing, type conversion and the
// voxel-matrix file.
#include "image/voxelmatrix.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/atomicfilewriter.h"
#include "foundation/elementtypes.h"
#include "foundation/filereaderror.h"
#include "foundation/filewriteerror.h"
#include "foundation/sizeerror.h"
#include "foundation/valueerror.h"
#include "image/voxelfileheader.h"
#include "image/voxelplane.h"
#include "numex/borrowedvector.h"
#include "numex/elementarithmetic.h"

// With a 64-bit mantissa a long double is the 80-bit extended value, whose 10 bytes are what
// RowCodec copies for each voxel; a build with another long double format stops here.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double voxels are stored as the 80-bit x87 format");

namespace {

// These where texts are shared by load, its stream overload, the filename constructor and
// readVoxelPlane, which reports its errors under the load and constructor names.
const char* const kLoadWhere = "void VoxelMatrix<T>::load(const string&)";
const char* const kStreamLoadWhere = "void VoxelMatrix<T>::load(ifstream&)";
const char* const kConstructorCall = "VoxelMatrix<T>::VoxelMatrix(const string&)";
const char* const kCannotRead = "Cannot read voxel-matrix file";
const char* const kCannotWriteFile = "Cannot write file";

// The type id that a format-1 header stores and that loading demands. Types without an id get 0,
// so their files are told apart only by element width (kFileWidth).
template <class T>
constexpr int kTypeId = std::is_same_v<T, int>            ? 2
                        : std::is_same_v<T, unsigned int> ? 3
                        : std::is_same_v<T, float>        ? 5
                        : std::is_same_v<T, double>       ? 6
                        : std::is_same_v<T, long double>  ? 7
                                                          : 0;

// The bytes one voxel takes in the file.
template <class T>
constexpr int kFileWidth = std::is_same_v<T, long double> ? 12 : static_cast<int>(sizeof(T));

// Moves rows between a file and row storage: straight for every type but
// long double, whose 10 value bytes go through a row buffer.
template <class T>
class RowCodec {
 public:
  // The buffer exists only for long double and holds one file row at 12 bytes per column. For
  // example, 256 columns take 3072 bytes, allocated once and reused for every row.
  explicit RowCodec(int columns)
      : columns_(columns), buffer_(std::is_same_v<T, long double> ? 12 * columns : 0) {}

  // Returns false when the stream cannot deliver a whole row, and the row may then hold part of
  // the data. The callers shown throw at once in that case.
  bool read(std::istream& in, T* row) {
    if constexpr (!std::is_same_v<T, long double>) {
      // Other types are read straight into the row's storage as sizeof(T) x columns bytes in one
      // call: 100 float columns take 400 bytes.
      return static_cast<bool>(
          in.read(reinterpret_cast<char*>(row), std::streamsize(sizeof(T)) * columns_));
    } else {
      // The whole row comes in first; each 12-byte slot then gives its first 10 bytes.
      if (!in.read(buffer_.data(), std::streamsize(buffer_.size()))) return false;
      for (int j = 0; j < columns_; ++j) {
        // Zeroed so that the padding bytes of a 12- or 16-byte long double hold no leftover data;
        // only the 10 value bytes come from the file.
        unsigned char value[sizeof(long double)] = {};
        std::memcpy(value, buffer_.data() + 12 * j, 10);
        std::memcpy(&row[j], value, sizeof(long double));
      }
      return true;
    }
  }

  void write(std::ostream& out, const T* row) {
    if constexpr (!std::is_same_v<T, long double>) {
      out.write(reinterpret_cast<const char*>(row), std::streamsize(sizeof(T)) * columns_);
    } else {
      // Each voxel fills its 12-byte slot with 10 value bytes, then the two zero bytes the format
      // asks for, whatever the value's padding held in memory.
      for (int j = 0; j < columns_; ++j) {
        char* element = buffer_.data() + 12 * j;
        std::memcpy(element, &row[j], 10);
        element[10] = element[11] = 0;
      }
      // One write per row, made after every slot of the buffer is filled.
      out.write(buffer_.data(), std::streamsize(buffer_.size()));
    }
  }

 private:
  const int columns_;
  std::vector<char> buffer_;
};

// The int32 goes out in the host's byte order, four bytes per word; writeFloat does the same for a
// float32.
void writeWord(std::ostream& out, std::int32_t word) {
  out.write(reinterpret_cast<const char*>(&word), sizeof word);
}

void writeFloat(std::ostream& out, float value) {
  out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

// Turns a stored size of zero or less into an extent of 0. Sizes are kept as given, but storage
// cannot be negative.
int nonNegative(int size) { return size > 0 ? size : 0; }

// The voxel conversion of toType: a floating value bound for an integer
// type is truncated toward zero and clamped to the target's range (NaN
// gives 0); an int bound for unsigned char keeps its low 8 bits; every
// other pair converts as C++ does (exactly, or to the nearest value).
template <class U, class T>
U converted(T x) {
  if constexpr (std::is_integral_v<U> && std::is_floating_point_v<T>) {
    // Comparing in long double keeps the bounds exact, and a float or double source widens
    // exactly. Example: 300.2 to unsigned char meets value >= 255 and gives 255; -5.5 meets value
    // <= 0 and gives 0; 2.7 passes both tests and truncates to 2.
    const long double value = x;
    if (std::isnan(value)) return U(0);
    if (value <= std::numeric_limits<U>::lowest()) return std::numeric_limits<U>::lowest();
    if (value >= std::numeric_limits<U>::max()) return std::numeric_limits<U>::max();
    // Reached only with the value strictly inside the target's range, so the cast is defined.
    return static_cast<U>(x);
  } else {
    // For int to unsigned char this is the modular conversion: 300 gives 44 and -1 gives 255.
    return static_cast<U>(x);
  }
}

// Rows are small reads: a large stream buffer keeps the system calls few.
// It holds at most the whole file, so that a small volume does not pay for
// setting up a buffer larger than itself (a file of unknown size gets the
// largest). The buffer must outlive the stream's use.
void openForRows(std::ifstream& in, std::vector<char>& buffer, const std::string& filename) {
  // Example: a 2000-byte file gets a 4096-byte buffer, a 10 MB file gets 1 MiB, and a file whose
  // size cannot be read also gets 1 MiB.
  constexpr std::uintmax_t kLargest = 1 << 20;
  constexpr std::uintmax_t kSmallest = 1 << 12;
  std::error_code unknown;
  // The error_code overload reports failure without throwing; the open below then decides whether
  // the file can be read.
  const std::uintmax_t size = std::filesystem::file_size(filename, unknown);
  buffer.resize(unknown ? kLargest : std::clamp(size, kSmallest, kLargest));
  // The buffer is installed before open, the point at which a file buffer accepts one.
  in.rdbuf()->pubsetbuf(buffer.data(), std::streamsize(buffer.size()));
  in.open(filename, std::ios::binary);
}

// The calibration a format-1 header holds.
VoxelCalibration fileCalibration(const detail::VoxelFileHeader& header) {
  // Only the header's unit scale and its three voxel sizes are taken; every other calibration
  // field keeps its default.
  LengthUnit unit;
  unit.setScale(header.unitScale);
  VoxelCalibration calibration;
  calibration.setLengthUnit(unit);
  calibration.setVoxelSize(
      Vector<float>{header.voxelSize[0], header.voxelSize[1], header.voxelSize[2]});
  return calibration;
}

}  // namespace

// --- Storage ---

template <class T>
VoxelMatrix<T>::VoxelMatrix() = default;

template <class T>
VoxelMatrix<T>::VoxelMatrix(int size1, int size2, int size3) {
  // Goes through setSize, so a failed allocation throws with the volume left at 0 x 0 x 0.
  setSize(size1, size2, size3);
}

template <class T>
VoxelMatrix<T>::VoxelMatrix(const std::string& filename) {
  // Any Exception from load is relayed with this constructor added, so callers see one call list
  // whatever step failed.
  try {
    load(filename);
  } catch (Exception& e) {
    relayError(e, kConstructorCall);
  }
}

// Member by member: the planes vector copies every plane, and the calibration comes along.
template <class T>
VoxelMatrix<T>::VoxelMatrix(const VoxelMatrix<T>& other)
    : size1_(other.size1_),
      size2_(other.size2_),
      size3_(other.size3_),
      planes_(other.planes_),
      calibration_(other.calibration_) {}

template <class T>
VoxelMatrix<T>::VoxelMatrix(VoxelMatrix<T>&& other) noexcept {
  // Members start at their defaults (0 x 0 x 0, no planes, default calibration) and swap trades
  // them. The source is therefore left as a default-constructed volume.
  swap(other);
}

template <class T>
VoxelMatrix<T>& VoxelMatrix<T>::operator=(const VoxelMatrix<T>& other) {
  if (&other == this) return *this;
  // Planes are assigned before any size changes. If that assignment throws, the volume is reset to
  // 0 x 0 x 0 with no planes, so the sizes never claim planes that are not held; the calibration
  // stays as it was.
  try {
    // Planes of equal sizes are assigned in place, reusing their rows.
    planes_ = other.planes_;
  } catch (...) {
    planes_.clear();
    size1_ = size2_ = size3_ = 0;
    throw;
  }
  // Sizes and calibration are taken only after the planes were copied.
  size1_ = other.size1_;
  size2_ = other.size2_;
  size3_ = other.size3_;
  calibration_ = other.calibration_;
  return *this;
}

template <class T>
VoxelMatrix<T>& VoxelMatrix<T>::operator=(VoxelMatrix<T>&& other) noexcept {
  if (&other == this) return *this;
  // The old planes go to `taken` and are released when it leaves scope. `other` ends as a default
  // volume, since the move constructor swapped with it.
  VoxelMatrix<T> taken(std::move(other));
  swap(taken);
  return *this;
}

template <class T>
VoxelMatrix<T>::~VoxelMatrix() = default;

template <class T>
void VoxelMatrix<T>::setSize(int size1, int size2, int size3) {
  // A negative size3 gives no planes, but size3_ still stores the value as given.
  const std::size_t planes = static_cast<std::size_t>(nonNegative(size3));
  // Held planes are compared too. After loadHeader the sizes can match while no plane is held, so
  // setSize(4, 5, 6) on a header-only 4 x 5 x 6 volume still allocates 6 planes.
  if (size1 == size1_ && size2 == size2_ && size3 == size3_ && heldPlanes() == planes) return;
  // Releases the old planes and their capacity before new ones are made, so the old and new
  // volumes are never held together.
  planes_.clear();
  planes_.shrink_to_fit();
  // Sizes drop to zero first, so a throw in the allocation below leaves an empty volume whose
  // sizes agree with its planes.
  size1_ = size2_ = size3_ = 0;
  try {
    planes_.resize(planes);
    for (PixelMatrix<T>& plane : planes_) plane.setSize(nonNegative(size1), nonNegative(size2));
  } catch (...) {
    planes_.clear();
    throw;
  }
  size1_ = size1;
  size2_ = size2;
  size3_ = size3;
}

template <class T>
void VoxelMatrix<T>::setSize(const Vector<int>& size) {
  // Only the first three values are used; any further ones are ignored.
  if (size.getSize() < 3)
    throwError<SizeError>("void VoxelMatrix<T>::setSize(const Vector<int>&)",
                          "Size vector does not contain three values as expected");
  setSize(size[0], size[1], size[2]);
}

template <class T>
int VoxelMatrix<T>::getSize(int n) const {
  switch (n) {
    case 1:
      return size1_;
    case 2:
      return size2_;
    case 3:
      return size3_;
    default:
      throwError<ValueError>("unsigned int VoxelMatrix<T>::getSize(...) const",
                             "Invalid argument value (neither 1, 2 or 3)");
  }
}

template <class T>
Vector<int> VoxelMatrix<T>::getSize() const {
  return Vector<int>{size1_, size2_, size3_};
}

template <class T>
bool VoxelMatrix<T>::sameSizeAs(const VoxelMatrix<T>& other) const {
  return size1_ == other.size1_ && size2_ == other.size2_ && size3_ == other.size3_;
}

template <class T>
bool VoxelMatrix<T>::contains(int i, int j, int k) const {
  // k is bounded by the planes held rather than by size3_, so a header-only volume contains no
  // position.
  return i >= 0 && i < size1_ && j >= 0 && j < size2_ && k >= 0 &&
         static_cast<std::size_t>(k) < heldPlanes();
}

template <class T>
bool VoxelMatrix<T>::operator==(const VoxelMatrix<T>& other) const {
  // The identity test lets a volume with NaN voxels equal itself, though comparing its elements
  // would fail.
  if (&other == this) return true;
  if (!sameSizeAs(other)) return false;
  // Equal sizes with size3 of zero or less mean neither side holds a plane, so the volumes are
  // equal without further checks.
  if (size3_ < 1) return true;
  // A header-only volume and a loaded one of equal sizes differ here.
  if (heldPlanes() != other.heldPlanes()) return false;
  for (std::size_t k = 0; k < heldPlanes(); ++k)
    if (planes_[k] != other.planes_[k]) return false;
  return true;
}

template <class T>
bool VoxelMatrix<T>::operator!=(const VoxelMatrix<T>& other) const {
  return !(*this == other);
}

template <class T>
void VoxelMatrix<T>::swap(VoxelMatrix<T>& other) {
  // All five members are exchanged; the vector swap trades plane storage in O(1).
  std::swap(size1_, other.size1_);
  std::swap(size2_, other.size2_);
  std::swap(size3_, other.size3_);
  planes_.swap(other.planes_);
  std::swap(calibration_, other.calibration_);
}

// --- Blocks and filling ---

template <class T>
void VoxelMatrix<T>::paste(int i, int j, int k, const VoxelMatrix<T>& block) {
  // A block without planes returns before the bounds test, so even a negative position passes.
  const std::int64_t planes = static_cast<std::int64_t>(block.heldPlanes());
  if (planes == 0) return;
  const int rows = nonNegative(block.size1_);
  const int columns = nonNegative(block.size2_);
  // Bounds are summed in 64 bits so that i + rows cannot overflow int. Example: a 2 x 3 x 1 block
  // at (1, 2, 0) in a 4 x 5 x 2 volume needs 3 <= 4, 5 <= 5 and 1 <= 2, and covers rows 1..2 and
  // columns 2..4 of plane 0.
  if (i < 0 || j < 0 || k < 0 || std::int64_t(i) + rows > size1_ ||
      std::int64_t(j) + columns > size2_ || k + planes > static_cast<std::int64_t>(heldPlanes()))
    throwError<SizeError>("void Matrix<T>::paste(...)", "Cannot paste block at specified position");
  // Only (0, 0, 0) takes a volume into itself, which changes nothing.
  if (&block == this) return;
  // Block row r goes to row i + r starting at column j, so only the block's own columns are
  // written.
  for (std::int64_t q = 0; q < planes; ++q) {
    PixelMatrix<T>& target = planes_[k + q];
    const PixelMatrix<T>& source = block.planes_[q];
    for (int r = 0; r < rows; ++r) std::copy_n(source[r].data(), columns, target[i + r].data() + j);
  }
}

template <class T>
VoxelMatrix<T> VoxelMatrix<T>::copy(int i1, int i2, int j1, int j2, int k1, int k2) const {
  // The 1LL keeps last + 1 from overflowing when last is INT_MAX. Example: i1 = 3, i2 = 2 passes
  // and gives 0 rows, while i1 = 4, i2 = 2 fails.
  const auto fits = [](int first, int last, std::int64_t size) {
    return first >= 0 && first <= last + 1LL && last < size;
  };
  if (!fits(i1, i2, size1_) || !fits(j1, j2, size2_) ||
      !fits(k1, k2, static_cast<std::int64_t>(heldPlanes())))
    throwError<SizeError>("VoxelMatrix<T> VoxelMatrix<T>::copy(...) const", "Invalid block bounds");
  const int rows = i2 - i1 + 1;
  const int columns = j2 - j1 + 1;
  // The constructor allocates through setSize, so the result's storage exists before the copy. The
  // plane range was checked against heldPlanes above.
  VoxelMatrix<T> result(rows, columns, k2 - k1 + 1);
  result.calibration_ = calibration_;
  // For each plane k in k1..k2 and each row, columns j1..j2 go to row r of plane k - k1.
  for (int k = k1; k <= k2; ++k)
    for (int r = 0; r < rows; ++r)
      std::copy_n(planes_[k][i1 + r].data() + j1, columns, result.planes_[k - k1][r].data());
  return result;
}

template <class T>
Vector<T> VoxelMatrix<T>::cat() const {
  const std::int64_t rows = nonNegative(size1_);
  const std::int64_t columns = nonNegative(size2_);
  // Counted in 64 bits so the product cannot wrap before the INT_MAX check. Example: voxel (1, 2,
  // 1) of a 2 x 3 x 2 volume lands at (1 * 2 + 1) * 3 + 2 = 11.
  const std::int64_t count = rows * columns * static_cast<std::int64_t>(heldPlanes());
  if (count > INT_MAX)
    throwError<SizeError>("Vector<T> VoxelMatrix<T>::cat() const",
                          "Volume too large to concatenate");
  Vector<T> result(static_cast<unsigned int>(count));
  T* next = result.data();
  for (const PixelMatrix<T>& plane : planes_) {
    // A plane resized through operator[] must not write past its share.
    for (int r = 0; r < plane.getSize1(); ++r)
      if (r >= rows || plane[r].getSize() > columns)
        throwError<SizeError>("Vector Vector<T>::paste(...)",
                              "Vector to large to be pasted at specified position");
    // Row r of a plane starts at r x columns within that plane's slot; the check above keeps every
    // row inside it.
    for (int r = 0; r < plane.getSize1(); ++r)
      std::copy_n(plane[r].data(), plane[r].getSize(), next + r * columns);
    // Each plane takes exactly rows x columns slots whatever rows it holds, so plane k always
    // starts at k x rows x columns.
    next += rows * columns;
  }
  return result;
}

template <class T>
void VoxelMatrix<T>::fill(const T& value) {
  // Walks only the planes held, so a header-only volume is left unchanged.
  for (PixelMatrix<T>& plane : planes_) plane.fill(value);
}

template <class T>
void VoxelMatrix<T>::setZeros() {
  fill(T(0));
}

template <class T>
void VoxelMatrix<T>::setOnes() {
  fill(T(1));
}

template <class T>
void VoxelMatrix<T>::apply(T (*f)(T)) {
  // Plane by plane in increasing k, each plane applying f in its own row order.
  for (PixelMatrix<T>& plane : planes_) plane.apply(f);
}

template <class T>
void VoxelMatrix<T>::reverse() {
  // Guards the size() - 1 below, which would wrap around on an empty vector.
  if (planes_.empty()) return;
  // The pairs move in from both ends and meet in the middle. With 5 planes, 0 swaps with 4 and 1
  // with 3, while plane 2 stays.
  for (std::size_t a = 0, b = planes_.size() - 1; a < b; ++a, --b) planes_[a].swap(planes_[b]);
}

// --- Arithmetic and reductions ---

template <class T>
void VoxelMatrix<T>::requireSameSize(const VoxelMatrix<T>& m, const char* where) const {
  // Planes held are compared too, so a header-only volume and a loaded one of equal sizes are
  // refused.
  if (!sameSizeAs(m) || heldPlanes() != m.heldPlanes())
    throwError<SizeError>(where, "This matrix and matrix argument differ in size");
}

// Row by row through ElementArithmetic, whose wrap-around helpers inline,
// so that the loops vectorise. Each loop runs over its row's own length,
// read into a local first (a store through an 8-bit element could alias it
// otherwise). A plane or row of one volume that was resized through
// operator[] to differ from its counterpart raises the SizeError of the
// plane or row level, with the planes and rows before it already combined.
template <class T>
template <class Op>
void VoxelMatrix<T>::combineRows(const VoxelMatrix<T>& m, const CombineWhere& where, Op op) {
  // The whole-volume check comes first, so a size mismatch raises before any voxel changes.
  requireSameSize(m, where.volume);
  for (std::size_t k = 0; k < planes_.size(); ++k) {
    PixelMatrix<T>& plane = planes_[k];
    const PixelMatrix<T>& operand = m.planes_[k];
    // A plane resized through operator[] is caught here, after the earlier planes were already
    // combined.
    if (plane.getSize1() != operand.getSize1() || plane.getSize2() != operand.getSize2())
      throwError<SizeError>(where.plane, "The dimensions of the two matrices differ");
    for (int i = 0; i < plane.getSize1(); ++i) {
      const int columns = plane[i].getSize();
      if (operand[i].getSize() != columns)
        throwError<SizeError>(where.row, "Incompatible vector dimensions");
      T* row = plane[i].data();
      const T* operandRow = operand[i].data();
      // When m is this volume the two pointers coincide. Each element is read before it is
      // written, so each voxel x becomes op(x, x): += doubles every voxel.
      for (int j = 0; j < columns; ++j) row[j] = op(row[j], operandRow[j]);
    }
  }
}

template <class T>
template <class Op>
void VoxelMatrix<T>::combineRows(T value, Op op) {
  for (PixelMatrix<T>& plane : planes_)
    for (int i = 0; i < plane.getSize1(); ++i) {
      const int columns = plane[i].getSize();
      T* row = plane[i].data();
      // The value arrives by copy, so it stays fixed even when the caller passed a voxel of this
      // very volume.
      for (int j = 0; j < columns; ++j) row[j] = op(row[j], value);
    }
}

template <class T>
void VoxelMatrix<T>::operator+=(const VoxelMatrix<T>& m) {
  combineRows(
      m,
      {"void VoxelMatrix<T>::operator+=(const VoxelMatrix&)",
       "void Matrix<T>::operator+=(const Matrix&)", "void Vector<T>::operator+=(const Vector&)"},
      [](T a, T b) { return ElementArithmetic<T>::add(a, b); });
}

template <class T>
void VoxelMatrix<T>::operator-=(const VoxelMatrix<T>& m) {
  combineRows(
      m,
      {"void VoxelMatrix<T>::operator-=(const VoxelMatrix&)",
       "void Matrix<T>::operator-=(const Matrix&)", "void Vector<T>::operator-=(const Vector&)"},
      [](T a, T b) { return ElementArithmetic<T>::sub(a, b); });
}

template <class T>
void VoxelMatrix<T>::operator*=(const VoxelMatrix<T>& m) {
  const char* const where = "void VoxelMatrix<T>::operator*=(const VoxelMatrix&)";
  // One where text serves the volume, plane and row checks alike.
  combineRows(m, {where, where, where}, [](T a, T b) { return ElementArithmetic<T>::mul(a, b); });
}

template <class T>
void VoxelMatrix<T>::operator+=(const T& value) {
  combineRows(value, [](T a, T b) { return ElementArithmetic<T>::add(a, b); });
}

template <class T>
void VoxelMatrix<T>::operator-=(const T& value) {
  combineRows(value, [](T a, T b) { return ElementArithmetic<T>::sub(a, b); });
}

template <class T>
void VoxelMatrix<T>::operator*=(const T& value) {
  combineRows(value, [](T a, T b) { return ElementArithmetic<T>::mul(a, b); });
}

template <class T>
void VoxelMatrix<T>::operator/=(const T& value) {
  // The divisor is checked once, before the first row, so a zero integer divisor leaves every
  // voxel unchanged.
  ElementArithmetic<T>::requireDivisor(value, "void VoxelMatrix<T>::operator/=(const T&)");
  combineRows(value, [](T a, T b) { return ElementArithmetic<T>::div(a, b); });
}

template <class T>
bool VoxelMatrix<T>::holdsVoxels() const {
  // planes_ must be non-empty too, which rules out header-only volumes.
  return size1_ > 0 && size2_ > 0 && size3_ > 0 && !planes_.empty();
}

// Plane by plane into a copy of plane 0, row by row: each element still
// folds the planes in the order 0, 1, 2, ..., so the result is that of a
// fold over k per element, rounding included.
template <class T>
template <class Fold>
PixelMatrix<T> VoxelMatrix<T>::folded(const char* where, Fold fold) const {
  if (!holdsVoxels()) throwError<SizeError>(where, "This matrix is empty");
  const int rows = size1_;
  const int columns = size2_;
  // Plane 0 is copied as the starting value; with a single plane the result is that copy.
  PixelMatrix<T> result(planes_[0]);
  for (std::size_t k = 1; k < planes_.size(); ++k)
    for (int i = 0; i < rows; ++i) {
      T* running = result[i].data();
      const T* voxels = planes_[k][i].data();
      for (int j = 0; j < columns; ++j) running[j] = fold(running[j], voxels[j]);
    }
  return result;
}

template <class T>
PixelMatrix<T> VoxelMatrix<T>::sum() const {
  return folded("PixelMatrix<T> VoxelMatrix<T>::sum() const",
                [](T running, T voxel) { return ElementArithmetic<T>::add(running, voxel); });
}

template <class T>
PixelMatrix<T> VoxelMatrix<T>::min() const {
  // On a strict comparison a NaN running value fails and stays, and a NaN voxel fails and never
  // enters.
  return folded("PixelMatrix<T> VoxelMatrix<T>::min() const",
                [](T running, T voxel) { return running > voxel ? voxel : running; });
}

template <class T>
PixelMatrix<T> VoxelMatrix<T>::max() const {
  return folded("PixelMatrix<T> VoxelMatrix<T>::max() const",
                [](T running, T voxel) { return voxel > running ? voxel : running; });
}

// --- Histograms, range and printing ---

namespace {

// The where text of every histogram error, masked or not.
const char* const kHistogramWhere = "Vectorui VoxelMatrix<T>::histogram(...)";

// The voxels a histogram gathers before it counts them.
constexpr std::int64_t kChunkVoxels = 1 << 18;

// n zero counts, after refusing a bin count that cannot serve.
Vector<unsigned int> zeroCounts(unsigned int n, bool anythingToCount) {
  // n = 0 is let through only when there is nothing to count, and it gives an empty vector.
  if (n == 0 && anythingToCount)
    throwError<ValueError>(kHistogramWhere, "Histogram needs at least one bin");
  // The vector histogram takes the bin count as int, so a larger n is refused.
  if (n > INT_MAX) throwError<ValueError>(kHistogramWhere, "Too many histogram bins");
  Vector<unsigned int> counts(n);
  counts.setZeros();
  return counts;
}

}  // namespace

// The rows are gathered into chunks of at least kChunkVoxels and counted
// by one vector histogram each, so that the cost of each call (its counts,
// its table of bins) stays small beside the counting, whatever the row
// length and the bin count. Counts add up, so the result is the sum of the
// planes' histograms.
template <class T>
Vector<unsigned int> VoxelMatrix<T>::histogram(T s, T w, unsigned int n) const {
  // The bin check comes before the emptiness return, so n = 0 on an empty volume gives an empty
  // vector without error.
  Vector<unsigned int> counts = zeroCounts(n, holdsVoxels());
  if (!holdsVoxels()) return counts;
  // holdsVoxels guarantees columns > 0 here, so the divisions below are defined.
  const int columns = size2_;
  const std::int64_t allRows = std::int64_t(size1_) * std::int64_t(planes_.size());
  // A chunk holds at least 4 n voxels, so each call's bin setup stays small beside its counting.
  const std::int64_t wanted = std::max<std::int64_t>(kChunkVoxels, 4 * std::int64_t(n));
  // Clamped to at least one row, at most every row and at most INT_MAX / columns rows, so that
  // rows x columns fits BorrowedVector's int length. Example: 512 columns and n = 256 give 262144
  // / 512 = 512 rows per chunk, while a volume of only 100 rows gets 100.
  const int rowsPerChunk = static_cast<int>(std::clamp<std::int64_t>(
      wanted / columns, 1, std::min<std::int64_t>(allRows, INT_MAX / columns)));
  const std::unique_ptr<T[]> chunk(new T[std::size_t(rowsPerChunk) * columns]);
  int rows = 0;
  const auto count = [&] {
    // Counts only the rows gathered so far, then starts a new chunk.
    counts += BorrowedVector<T>(chunk.get(), rows * columns).histogram(s, w, static_cast<int>(n));
    rows = 0;
  };
  // Rows go in voxel order, plane after plane, and one chunk may span planes.
  for (const PixelMatrix<T>& plane : planes_)
    for (int i = 0; i < size1_; ++i) {
      std::copy_n(plane[i].data(), columns, chunk.get() + std::size_t(rows) * columns);
      if (++rows == rowsPerChunk) count();
    }
  // The last, partial chunk is counted here.
  if (rows > 0) count();
  return counts;
}

template <class T>
Vector<unsigned int> VoxelMatrix<T>::histogram(T s, T w, unsigned int n,
                                               const VoxelMatrix<T>& mask) const {
  // The mask is checked before the bin count, so a wrong mask raises SizeError even for n = 0.
  if (!mask.sameSizeAs(*this) || mask.heldPlanes() != heldPlanes())
    throwError<SizeError>(kHistogramWhere, "Incompatible mask size");
  Vector<unsigned int> counts = zeroCounts(n, holdsVoxels());
  if (!holdsVoxels()) return counts;
  for (std::size_t k = 0; k < planes_.size(); ++k)
    counts += planes_[k].histogram(s, w, n, mask.planes_[k]);
  return counts;
}

template <class T>
Vector<T> VoxelMatrix<T>::range() const {
  if (!holdsVoxels())
    throwError<SizeError>("Vector<T> VoxelMatrix<T>::range() const", "This matrix is empty.");
  // result[0] holds the smallest value and result[1] the largest. Each further plane's range
  // replaces them only on a strict comparison.
  Vector<T> result = planes_[0].range();
  for (std::size_t k = 1; k < planes_.size(); ++k) {
    const Vector<T> r = planes_[k].range();
    if (r[1] > result[1]) result[1] = r[1];
    if (r[0] < result[0]) result[0] = r[0];
  }
  return result;
}

template <class T>
void VoxelMatrix<T>::print(const std::string& name) const {
  if (!name.empty()) std::cout << name << std::endl;
  // Only the planes held are printed, so a header-only volume prints just its name.
  for (std::size_t k = 0; k < planes_.size(); ++k) {
    std::cout << "-- Plane " << k << std::endl;
    planes_[k].print("", std::cout);
  }
}

// --- Element-type conversion ---

template <class T>
template <class U>
VoxelMatrix<U> VoxelMatrix<T>::toType() const {
  // The raw sizes go to the result unchanged below, while the planes use extents of zero or more.
  const int rows = nonNegative(size1_);
  const int columns = nonNegative(size2_);
  VoxelMatrix<U> result;
  // Friend access lets the result's planes and sizes be set directly; its calibration keeps the
  // default.
  result.planes_.resize(planes_.size());
  for (std::size_t k = 0; k < planes_.size(); ++k) {
    PixelMatrix<U>& target = result.planes_[k];
    target.setSize(rows, columns);
    for (int i = 0; i < rows; ++i) {
      const T* from = planes_[k][i].data();
      U* to = target[i].data();
      for (int j = 0; j < columns; ++j) to[j] = converted<U>(from[j]);
    }
  }
  result.size1_ = size1_;
  result.size2_ = size2_;
  result.size3_ = size3_;
  return result;
}

// --- The voxel-matrix file ---

template <class T>
int VoxelMatrix<T>::dataTypeId() const {
  return kTypeId<T>;
}

template <class T>
void VoxelMatrix<T>::writeVoxels(std::ostream& out) const {
  // The codec is built before the early return; with no rows or no columns nothing is written.
  RowCodec<T> codec(size2_ > 0 ? size2_ : 0);
  if (size1_ < 1 || size2_ < 1) return;
  // Only the planes held are written, so the voxel bytes follow the planes actually stored.
  for (const PixelMatrix<T>& plane : planes_)
    for (int i = 0; i < size1_; ++i) codec.write(out, plane[i].data());
}

template <class T>
void VoxelMatrix<T>::writeFormat1(std::ostream& out) const {
  // Nine words and three floats of 4 bytes each make the 48-byte format-1 header.
  for (int mark = 0; mark < 3; ++mark) writeWord(out, 0);
  writeWord(out, 1);
  writeWord(out, dataTypeId());
  writeWord(out, size1_);
  writeWord(out, size2_);
  writeWord(out, size3_);
  // The scale goes out through writeWord as a 32-bit word.
  writeWord(out, calibration_.getLengthUnit().getScale());
  for (int a = 0; a < 3; ++a) writeFloat(out, calibration_.getVoxelSize()[a]);
  writeVoxels(out);
}

template <class T>
void VoxelMatrix<T>::checkStream(const std::ostream& out, const char* where) const {
  // The stream is tested once, after everything was written; a failure at any earlier write leaves
  // it failed.
  if (!out) throwFileError<FileWriteError>(where, kCannotWriteFile, "");
}

template <class T>
void VoxelMatrix<T>::save(const std::string& filename, bool overwrite) const {
  // The writer holds the temporary file. commit is reached only after writeFormat1 returns, so a
  // throw while writing never commits.
  AtomicFileWriter file(
      filename, "void VoxelMatrix<T>::save(...) const", kCannotWriteFile,
      "Cannot open file for writing",
      overwrite ? AtomicFileWriter::Existing::Replace : AtomicFileWriter::Existing::Keep);
  writeFormat1(file.stream());
  file.commit();
}

template <class T>
void VoxelMatrix<T>::saveUnderFormat1(std::ostream& out) const {
  writeFormat1(out);
  // The caller's stream is checked once, after the header and voxels.
  checkStream(out, "void VoxelMatrix<T>::saveUnderFormat1(ofstream&) const");
}

template <class T>
void VoxelMatrix<T>::saveUnderFormat0(std::ostream& out) const {
  // Format 0 carries no marks, version, type or calibration; loading it keeps the volume's current
  // calibration.
  writeWord(out, size1_);
  writeWord(out, size2_);
  writeWord(out, size3_);
  writeVoxels(out);
  checkStream(out, "void VoxelMatrix<T>::saveUnderFormat0(ofstream&) const");
}

template <class T>
void VoxelMatrix<T>::load(const std::string& filename) {
  // Declared before the stream so that it is destroyed after it, because the stream uses this
  // buffer until its own destruction.
  std::vector<char> buffer;
  std::ifstream in;
  openForRows(in, buffer, filename);
  if (!in) throwFileError<FileReadError>(kLoadWhere, "Cannot open file for reading", filename);
  // With marksRead false, the header reader starts from the file's first byte.
  loadFrom(in, false, filename, kLoadWhere);
}

template <class T>
void VoxelMatrix<T>::load(std::istream& in) {
  // With marksRead true, the caller has already consumed the three zero marks.
  loadFrom(in, true, "", kStreamLoadWhere);
}

template <class T>
void VoxelMatrix<T>::loadFrom(std::istream& in, bool marksRead, const std::string& filename,
                              const char* where) {
  // The header is read and the data checked before any allocation, so a rejected file costs no
  // voxel memory.
  const detail::VoxelFileHeader header =
      detail::readVoxelFileHeader(in, marksRead, where, filename);
  detail::checkVoxelData(header, kTypeId<T>, kFileWidth<T>, kStreamLoadWhere, where, filename);
  VoxelMatrix<T> fresh;
  // A file may hold more voxels than the address space: its reader says
  // so, as the image reader does, instead of letting std::bad_alloc out.
  try {
    // fresh, not this volume, takes the allocation, so a failure leaves this volume unchanged.
    fresh.setSize(header.sizes[0], header.sizes[1], header.sizes[2]);
  } catch (const std::bad_alloc&) {
    throwFileError<FileReadError>(where, "Not enough memory for the volume", filename);
  }
  // Format 0 carries no calibration, so the current one is kept.
  fresh.calibration_ = header.format1 ? fileCalibration(header) : calibration_;
  if (header.voxelCount > 0) {
    // Seeks to where the header says the voxel data begins.
    in.seekg(header.dataOffset);
    // Row by row in voxel order, the order writeVoxels writes.
    RowCodec<T> codec(fresh.size2_);
    for (PixelMatrix<T>& plane : fresh.planes_)
      for (int i = 0; i < fresh.size1_; ++i)
        if (!codec.read(in, plane[i].data()))
          throwFileError<FileReadError>(where, kCannotRead, filename);
  }
  // The swap is the only change to this volume; the old contents leave with fresh.
  swap(fresh);
}

template <class T>
void VoxelMatrix<T>::loadHeader(const std::string& filename) {
  const char* const where = "void VoxelMatrix<T>::loadHeader(const string&)";
  std::ifstream in(filename, std::ios::binary);
  if (!in) throwFileError<FileReadError>(where, "Cannot open file for reading", filename);
  const detail::VoxelFileHeader header = detail::readVoxelFileHeader(in, false, where, filename);
  // Planes are released before the type check, so a type mismatch leaves a header-only volume with
  // the file's sizes.
  planes_.clear();
  planes_.shrink_to_fit();
  size1_ = header.sizes[0];
  size2_ = header.sizes[1];
  size3_ = header.sizes[2];
  // A format-0 header has no type id or calibration, so it is accepted for any T.
  if (!header.format1) return;
  if (header.typeId != kTypeId<T>)
    throwError<TypeError>(where, "Type mismatch between template instantiation and file contents");
  calibration_ = fileCalibration(header);
}

template <class T>
void VoxelMatrix<T>::checkFile(const std::string& filename) {
  const char* const where = "static void VoxelMatrix<T>::checkFile(const string&)";
  std::ifstream in(filename, std::ios::binary);
  if (!in) throwFileError<FileReadError>(where, "Cannot open file for reading", filename);
  const detail::VoxelFileHeader header = detail::readVoxelFileHeader(in, false, where, filename);
  // Makes the same data checks as load without reading a voxel.
  detail::checkVoxelData(header, kTypeId<T>, kFileWidth<T>, where, where, filename);
}

namespace detail {

// Reads a single plane of a float volume file without loading the other planes.
PixelMatrix<float> readVoxelPlane(const std::string& filename, int k, const char* where) {
  PixelMatrix<float> plane;
  try {
    std::ifstream in(filename, std::ios::binary);
    if (!in) throwFileError<FileReadError>(kLoadWhere, "Cannot open file for reading", filename);
    const VoxelFileHeader header = readVoxelFileHeader(in, false, kLoadWhere, filename);
    checkVoxelData(header, kTypeId<float>, kFileWidth<float>, kStreamLoadWhere, kLoadWhere,
                   filename);
    // The plane index is checked against the header's size3 after the file checks.
    if (k < 0 || k >= header.sizes[2])
      throwError<ValueError>(where, "Plane index outside the volume");
    const int rows = header.sizes[0];
    const int columns = header.sizes[1];
    plane.setSize(rows, columns);
    // Computed in 64 bits, and k is widened with it. Example: 100 x 200 floats take 80000 bytes
    // per plane, so plane 3 starts 240000 bytes past the data offset.
    const std::int64_t planeBytes = std::int64_t(rows) * columns * kFileWidth<float>;
    in.seekg(header.dataOffset + k * planeBytes);
    RowCodec<float> codec(columns);
    // A plane without columns has no bytes to read, and its rows stay as setSize made them.
    for (int i = 0; i < rows; ++i)
      if (columns > 0 && !codec.read(in, plane[i].data()))
        throwFileError<FileReadError>(kLoadWhere, kCannotRead, filename);
  } catch (ValueError&) {
    // The plane-index ValueError passes out as it is; any other Exception is relayed under the
    // constructor's where text.
    throw;
  } catch (Exception& e) {
    relayError(e, kConstructorCall);
  }
  return plane;
}

}  // namespace detail

// Explicit instantiation for each element type VELDRA_VOXEL_TYPES lists, so the members defined in
// this file exist for other translation units.
#define INSTANTIATE(T) template class VoxelMatrix<T>;
VELDRA_VOXEL_TYPES(INSTANTIATE)
#undef INSTANTIATE

// The ordered pairs (source, target) of toType.
#define VOLUME_CONVERSION_PAIRS(X) \
  X(unsigned char, int)            \
  X(unsigned char, float)          \
  X(unsigned char, double)         \
  X(unsigned char, long double)    \
  X(int, unsigned char)            \
  X(int, float)                    \
  X(int, double)                   \
  X(int, long double)              \
  X(float, unsigned char)          \
  X(float, int)                    \
  X(float, double)                 \
  X(float, long double)            \
  X(double, unsigned char)         \
  X(double, int)                   \
  X(double, float)                 \
  X(double, long double)           \
  X(long double, unsigned char)    \
  X(long double, int)              \
  X(long double, float)            \
  X(long double, double)

#define INSTANTIATE_TO_TYPE(T, U) template VoxelMatrix<U> VoxelMatrix<T>::toType<U>() const;
VOLUME_CONVERSION_PAIRS(INSTANTIATE_TO_TYPE)
#undef INSTANTIATE_TO_TYPE
#undef VOLUME_CONVERSION_PAIRS
