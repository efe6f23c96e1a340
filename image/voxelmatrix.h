// VoxelMatrix<T>: the typed three-dimensional raster (a volume) of size1
// rows by size2 columns by size3 planes, with its voxel calibration, its
// blocks, arithmetic, plane reductions, histograms and type conversions,
// and its voxel-matrix (.vm) file.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "image/pixelmatrix.h"
#include "image/voxelcalibration.h"

// Element (i, j, k) is row i, column j of plane k; every plane is a
// PixelMatrix<T> of size1 x size2 held on its own (a plane can be handed
// out as a 2-D raster). Exists for the nine element types of
// VELDRA_VOXEL_TYPES (no bool). Sizes are stored unchecked: a size of zero
// or less leaves the volume without elements, and a volume whose header
// alone was read (loadHeader) reports its sizes while holding no plane.
// Every walk over the planes counts the planes held. Elements are not
// initialised. Copies are deep; moves and swap take the planes in O(1).
// Element access is unchecked; contains() tests a position first.
template <class T>
class VoxelMatrix {
 public:
  // 0 x 0 x 0, the default calibration (metre, 1, 1, 1).
  VoxelMatrix();
  VoxelMatrix(int size1, int size2, int size3);
  // A volume loaded from a voxel-matrix file: load(filename), its errors
  // passed on as a plain Exception with this constructor in the call list.
  explicit VoxelMatrix(const std::string& filename);
  VoxelMatrix(const VoxelMatrix<T>& other);
  VoxelMatrix(VoxelMatrix<T>&& other) noexcept;
  VoxelMatrix<T>& operator=(const VoxelMatrix<T>& other);
  VoxelMatrix<T>& operator=(VoxelMatrix<T>&& other) noexcept;
  ~VoxelMatrix();

  // The current sizes keep everything; any other sizes release every plane
  // first and make new ones (also when only size3 changes). The calibration
  // stays. A failed allocation leaves 0 x 0 x 0 without planes.
  void setSize(int size1, int size2, int size3);
  // setSize(s[0], s[1], s[2]); fewer than three values raise SizeError
  // "Size vector does not contain three values as expected".
  void setSize(const Vector<int>& size);
  int getSize1() const { return size1_; }
  int getSize2() const { return size2_; }
  int getSize3() const { return size3_; }
  // The size along axis n = 1, 2 or 3; another n raises ValueError
  // "Invalid argument value (neither 1, 2 or 3)".
  int getSize(int n) const;
  // (size1, size2, size3).
  Vector<int> getSize() const;
  bool sameSizeAs(const VoxelMatrix<T>& other) const;
  // The planes held: size3 (none for a size of 0 or less), or none after
  // loadHeader.
  std::size_t heldPlanes() const { return planes_.size(); }

  void setVoxelCalibration(const VoxelCalibration& calibration) { calibration_ = calibration; }
  const VoxelCalibration& getVoxelCalibration() const { return calibration_; }

  PixelMatrix<T>& operator[](int k) { return planes_[k]; }
  const PixelMatrix<T>& operator[](int k) const { return planes_[k]; }
  T& operator()(int i, int j, int k) { return planes_[k][i][j]; }
  const T& operator()(int i, int j, int k) const { return planes_[k][i][j]; }
  bool contains(int i, int j, int k) const;

  // Same sizes and values (a NaN equals nothing, but a volume equals
  // itself); calibrations are not compared.
  bool operator==(const VoxelMatrix<T>& other) const;
  bool operator!=(const VoxelMatrix<T>& other) const;
  void swap(VoxelMatrix<T>& other);

  // --- Blocks and filling ---
  // Positions and bounds are given as (row, column, plane); bounds are
  // inclusive. Voxel order: planes, then rows, then columns fastest.

  // Writes `block` so that its voxel (0, 0, 0) lands on voxel (i, j, k); the
  // block's calibration is not used. A block without planes writes nothing
  // and is not tested. SizeError "Cannot paste block at specified position"
  // (where "void Matrix<T>::paste(...)") for a negative position or a block
  // that sticks out along any axis, before any voxel changes.
  void paste(int i, int j, int k, const VoxelMatrix<T>& block);
  // Rows i1 .. i2, columns j1 .. j2 and planes k1 .. k2 as a new volume with
  // this volume's calibration. Each axis needs 0 <= first <= last + 1 and
  // last < its size (last = first - 1 gives extent 0): SizeError "Invalid
  // block bounds" otherwise. O(voxels copied).
  VoxelMatrix<T> copy(int i1, int i2, int j1, int j2, int k1, int k2) const;
  // Every voxel in voxel order: voxel (i, j, k) is element
  // (k size1 + i) size2 + j. SizeError "Volume too large to concatenate"
  // beyond INT_MAX voxels.
  Vector<T> cat() const;
  void fill(const T& value);
  void setZeros();
  void setOnes();
  // Every voxel x becomes f(x), in voxel order, f called once per voxel; an
  // exception from f passes out with the voxels before it already changed.
  void apply(T (*f)(T));
  // Plane k takes what plane size3 - 1 - k held. Exchanges plane storage
  // without copying a voxel: O(planes).
  void reverse();

  // --- Arithmetic and reductions ---
  // In place, in T's own arithmetic: the integer types wrap around
  // (unsigned char 200 + 100 gives 44, short 30000 + 30000 gives -5536),
  // integer quotients truncate toward zero (char -128 / -1 gives -128, int
  // INT_MIN / -1 gives INT_MIN), the floating types follow IEEE 754. Nothing
  // saturates. Sizes and calibration stay; m may be this volume.

  // Voxel by voxel with m. SizeError "This matrix and matrix argument
  // differ in size" when a size differs (also between volumes without
  // voxels) or m holds other planes, before any voxel changes. A plane or
  // row that was resized through operator[] against its counterpart raises
  // SizeError "The dimensions of the two matrices differ" or "Incompatible
  // vector dimensions" when it is reached, the planes and rows before it
  // already combined.
  void operator+=(const VoxelMatrix<T>& m);
  void operator-=(const VoxelMatrix<T>& m);
  // The element-by-element product (not a matrix product).
  void operator*=(const VoxelMatrix<T>& m);
  void operator+=(const T& value);
  void operator-=(const T& value);
  void operator*=(const T& value);
  // A zero divisor raises ValueError "Division by zero" for the integer
  // types, before anything changes; floating division by 0 gives IEEE
  // infinities and NaN.
  void operator/=(const T& value);

  // The planes folded into one size1 x size2 plane: element (i, j) is the
  // sum, the smallest or the largest of the voxels (i, j, k), folded in
  // increasing k from plane 0's value. The sum is rounded (or wrapped) in T
  // after each plane. min and max replace the running value only on a
  // strict comparison: of equal values the lower plane's stays, a NaN in
  // plane 0 stays to the end and a later NaN never enters. SizeError "This
  // matrix is empty" for a volume without voxels (a size of 0 or less, or
  // no plane held). One pass over the volume, row by row.
  PixelMatrix<T> sum() const;
  PixelMatrix<T> min() const;
  PixelMatrix<T> max() const;

  // --- Histograms, range and printing ---

  // Counts every voxel in n bins by the rule of Vector<T>::histogram: bin k
  // holds s + k w <= x < s + (k + 1) w, values below s land in bin 0, values
  // from the last lower edge on (and NaN) in bin n - 1; edges are formed in
  // T for the integer types (wrapping) and in long double for the floating
  // types. The counts are those of the planes added up. A volume without
  // voxels gives n zeros. ValueError "Histogram needs at least one bin" for
  // n = 0 with voxels to count, "Too many histogram bins" beyond INT_MAX.
  Vector<unsigned int> histogram(T s, T w, unsigned int n) const;
  // The same over the voxels whose mask voxel is not zero (NaN counts as
  // not zero). SizeError "Incompatible mask size" unless the mask has the
  // same three sizes and planes (calibrations are not compared), before
  // anything is counted.
  Vector<unsigned int> histogram(T s, T w, unsigned int n, const VoxelMatrix<T>& mask) const;
  // (smallest, largest) voxel value. A plane's NaN is passed over unless it
  // opens a row (the rule of Matrix<T>::range). SizeError "This matrix is
  // empty." for a volume without voxels.
  Vector<T> range() const;
  // Writes the name line (none for an empty name), then for each plane k
  // the line "-- Plane k" and the plane's rows as Matrix<T>::print writes
  // them, all to standard output.
  void print(const std::string& name) const;

  // --- Element-type conversion ---

  // A new volume of element type U with this volume's sizes and planes and
  // the default calibration (a caller that needs the voxel size copies it).
  // Exists for the 20 ordered pairs of distinct types among unsigned char,
  // int, float, double and long double. Widening is exact; int to unsigned
  // char keeps the low 8 bits (300 gives 44, -1 gives 255); a floating value
  // to int or unsigned char is truncated toward zero and clamped to the
  // target's range, NaN giving 0 (-5.5 and NaN give 0, 300.2 gives 255 for
  // unsigned char); a narrower floating type takes the nearest value.
  template <class U>
  VoxelMatrix<U> toType() const;

  // --- The voxel-matrix file ---
  // Little-endian. Format 1 (written by save): three zero words, version 1,
  // type id, the three sizes, the unit's scale and the three voxel sizes
  // as float32 (48 bytes). Format 0: the three sizes (12 bytes). Then the
  // voxels, plane by plane, row by row; long double takes 12 bytes (the
  // 10 bytes of the x87 value, then 2 zero bytes).

  // 0 for char, unsigned char, short and unsigned short; 2 int, 3 unsigned
  // int, 5 float, 6 double, 7 long double.
  int dataTypeId() const;
  // Writes a format-1 file through a temporary file, so an existing file is
  // either replaced whole or kept. FileWriteError "File already exists"
  // without overwrite (also for a file that appears meanwhile), "Cannot
  // open file for writing", "Cannot write file".
  void save(const std::string& filename, bool overwrite) const;
  // The header and voxels of format 1 (0) on the caller's stream; a failed
  // stream raises FileWriteError "Cannot write file".
  void saveUnderFormat1(std::ostream& out) const;
  void saveUnderFormat0(std::ostream& out) const;
  // Replaces sizes, voxels and, for format 1, the calibration by the
  // file's. The whole file is validated first and read into a new volume
  // that is swapped in, so every failure leaves this volume unchanged:
  // FileReadError "Cannot open file for reading", "Cannot read
  // voxel-matrix file", "Not enough memory for the volume" (never
  // std::bad_alloc); FileFormatError "Truncated voxel-matrix header",
  // "Invalid voxel-matrix sizes", "Truncated voxel-matrix file"; TypeError
  // "Type mismatch between template instantiation and file contents" for
  // another type id, or a type-0 file of another element width.
  void load(const std::string& filename);
  // The rest of a format-1 file from a stream standing just after its three
  // zero marks; the same checks.
  void load(std::istream& in);
  // Reads the header only: releases any planes, takes the file's sizes and,
  // for format 1, its calibration. The open and format errors of load; on a
  // type mismatch the sizes are taken and the calibration kept.
  void loadHeader(const std::string& filename);
  // Checks a file as load checks it before reading a voxel, reading its
  // header only: every error of load but the read errors of the voxels, so
  // FileFormatError "Truncated voxel-matrix file" when the file is shorter
  // than the voxels its header claims. For callers that act on the sizes
  // of a header (a section per plane) before any voxel is read. O(1).
  static void checkFile(const std::string& filename);

 private:
  // Validates the file open in `in` and swaps its volume in; `where` is the
  // where text of the public entry.
  void loadFrom(std::istream& in, bool marksRead, const std::string& filename, const char* where);
  // True when some voxel exists: every size above 0 and the planes held.
  bool holdsVoxels() const;
  // SizeError "This matrix and matrix argument differ in size" from `where`
  // unless m has this volume's sizes and planes.
  void requireSameSize(const VoxelMatrix<T>& m, const char* where) const;
  // The where texts of a voxelwise operation's size errors: volume sizes,
  // then a plane's and a row's sizes.
  struct CombineWhere {
    const char* volume;
    const char* plane;
    const char* row;
  };
  // Every voxel x becomes op(x, y): y the voxel of m at the same place
  // (after requireSameSize), or the value.
  template <class Op>
  void combineRows(const VoxelMatrix<T>& m, const CombineWhere& where, Op op);
  template <class Op>
  void combineRows(T value, Op op);
  // Plane 0 with every further plane folded in, element by element, by
  // fold(running, voxel); SizeError "This matrix is empty" from `where`
  // without voxels.
  template <class Fold>
  PixelMatrix<T> folded(const char* where, Fold fold) const;
  void writeVoxels(std::ostream& out) const;
  void writeFormat1(std::ostream& out) const;
  void checkStream(const std::ostream& out, const char* where) const;

  template <class U>
  friend class VoxelMatrix;

  int size1_ = 0;
  int size2_ = 0;
  int size3_ = 0;
  std::vector<PixelMatrix<T>> planes_;
  VoxelCalibration calibration_;
};
